// Settings of the downloads: the source and back-fill choices, the timed download, the
// resume positions of an interrupted back-fill and the state of the web-access throttling
// (section "YahooBlock"), kept across runs so that a restart inside a rest period keeps it.
// They are defined, with their defaults and ranges as rows of the settings file, in
// download_settings.cpp.
#pragma once

#include <cstdint>
#include <span>

#include "platform/notice_list.h"
#include "platform/setting_row.h"

extern int WebDownSelect;    // source choice of today's-prices download, 0 to WEB_DOWN_CHOICES - 1
extern int WebMillerSelect;  // choice of the back-fill dialog, 0 to WEB_MILLER_CHOICES - 1
extern int AutoDownload;     // the timed download is enabled
constexpr int WEB_DOWN_CHOICES = 1;
// The stock whose quote page tells today's download the trading date of the portal's prices
// (section "WebSource", key "ProbeCode"): a regular stock that is always listed.
extern int WebProbeCode;
constexpr int WEB_PROBE_CODE_DEFAULT = 7203;
constexpr int WEB_MILLER_CHOICES = 6;
// Resume position (a stock number) of each back-fill choice.
extern int Restart[WEB_MILLER_CHOICES];
// Time of the last counted history-page request (seconds since 1970; the file keeps its
// low 32 bits) and the requests counted since the rest window last expired.
extern int64_t LatestTime;
extern int nHttpCount;
// Told when the access count or a back-fill resume position changed: shell writes the
// section "YahooBlock" of the settings file at once, so that a kill keeps them.
extern NoticeList<> DownloadStateChanged;

// The rows of these keys, in the groups the file order keeps apart (the settings table
// places them among the other modules' rows):
std::span<const SettingRow> DownloadChoiceRows();  // [General] "WebDownSelect", "WebMillerSelect"
std::span<const SettingRow> AutoDownloadRows();    // [General] "AutoDownload"
std::span<const SettingRow> ProbeCodeRows();       // [WebSource] "ProbeCode"
std::span<const SettingRow> ThrottleRows();        // [YahooBlock]
