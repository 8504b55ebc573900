#include "net/download_settings.h"

#include <climits>

#include "db/price_model.h"
#include "db/stock_code.h"
#include "net/access_throttle.h"

int WebDownSelect;
int WebMillerSelect;
int AutoDownload;
int WebProbeCode;
int Restart[WEB_MILLER_CHOICES];
int64_t LatestTime;
int nHttpCount;
NoticeList<> DownloadStateChanged;

namespace {

// The file keeps the low 32 bits of the last request's time.
void GetLatestTime(const SettingRow&, int* v) {
  v[0] = static_cast<int32_t>(static_cast<uint32_t>(LatestTime));
}

// Read back as unsigned (the low 32 bits of a time after 2038 look negative as an int).
void SetLatestTime(const SettingRow&, const int* v) { LatestTime = LatestTimeFromFile(static_cast<uint32_t>(v[0])); }

const SettingConvert kLatestTime = {GetLatestTime, SetLatestTime};

constinit const SettingRow kChoiceRows[] = {
    IntRow("General", "WebDownSelect", &WebDownSelect, 0, {0, WEB_DOWN_CHOICES - 1}),
    IntRow("General", "WebMillerSelect", &WebMillerSelect, 0, {0, WEB_MILLER_CHOICES - 1}),
};

constinit const SettingRow kAutoDownloadRows[] = {
    IntRow("General", "AutoDownload", &AutoDownload, 1, SWITCH),
};

constinit const SettingRow kProbeCodeRows[] = {
    IntRow("WebSource", "ProbeCode", &WebProbeCode, WEB_PROBE_CODE_DEFAULT, {1000, CODE_MAX}),
};

// The access throttling and the resume point of each back-fill choice.
constinit const SettingRow kThrottleRows[] = {
    IntRow("YahooBlock", "LatestTime", nullptr, 0, ANY_INT).Convert(&kLatestTime),
    IntRow("YahooBlock", "HttpCount", &nHttpCount, 0, {0, INT_MAX}),
    IntsRow("YahooBlock", "Restart", Restart, WEB_MILLER_CHOICES, {}, {0, MAX_KABU - 1}),
};

// Every variable holds its default from the start, before any settings are loaded.
[[maybe_unused]] const bool kDefaultsSet = (ResetSettingRows(kChoiceRows), ResetSettingRows(kAutoDownloadRows),
                                            ResetSettingRows(kProbeCodeRows), ResetSettingRows(kThrottleRows), true);

}  // namespace

std::span<const SettingRow> DownloadChoiceRows() { return kChoiceRows; }
std::span<const SettingRow> AutoDownloadRows() { return kAutoDownloadRows; }
std::span<const SettingRow> ProbeCodeRows() { return kProbeCodeRows; }
std::span<const SettingRow> ThrottleRows() { return kThrottleRows; }
