#include "shell/settings_table.h"

#include <strings.h>
#include <vector>

#include "chart/chart_settings.h"
#include "db/maintenance_settings.h"
#include "lists/list_settings.h"
#include "lists/screening_settings.h"
#include "net/download_settings.h"
#include "net/net_settings.h"
#include "platform/diagnostics.h"
#include "platform/program_version.h"
#include "shell/settings.h"
#include "shell/window_placement.h"

// The shell's own settings variables; every other module defines its own beside its rows.

// Window placements (shell/window_placement.h).
WinPlacement WinPos, FunWinPos, PntFgrWinPos, FavoriteWinPos, KensakuWinPos, YutaiWinPos, JuniWinPos,
    ScreWinPos, RirekiWinPos, CrossWinPos;

// Shell (shell/settings.h).
char VersionInfo[33];
int ReplaceTagInterval;
int ReplaceTagNextDate;
int ReplaceTagDoneDate;

namespace {

constexpr const char* kGeneral = "General";

// Screen coordinates of any desktop fit in 16 bits.
constexpr int kCoordMax = 32767;
// Show states a placement can carry (hidden to forced minimised).
constexpr SettingLimit kShowState = {0, 11, SETTING_DEFAULT};
constexpr SettingLimit kCoord = {-kCoordMax, kCoordMax, SETTING_DEFAULT};

// ---- Window placements: nine numbers for a WinPlacement record.

void GetPlacement(const SettingRow& row, int* v) {
  const WinPlacement& p = *static_cast<const WinPlacement*>(row.var);
  const int n[9] = {p.show, p.min_x, p.min_y, p.max_x, p.max_y, p.left, p.top, p.right, p.bottom};
  for (int i = 0; i < 9; ++i) v[i] = n[i];
}

void SetPlacement(const SettingRow& row, const int* v) {
  *static_cast<WinPlacement*>(row.var) = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

const SettingConvert kPlacement = {GetPlacement, SetPlacement};

// A rectangle that no window could have (empty, inverted or larger than any desktop) gives
// the default placement.
bool PlausiblePlacement(const SettingRow& row, const int* v) {
  const int left = v[5], top = v[6], right = v[7], bottom = v[8];
  if (right > left && bottom > top && right - left <= kCoordMax && bottom - top <= kCoordMax) return true;
  PRT("設定 %s の画面配置 %d %d %d %d は使えないので既定の配置にします\n", row.key, left, top, right, bottom);
  return false;
}

constexpr SettingRow PlacementRow(const char* key, WinPlacement* rec, std::initializer_list<int> def) {
  SettingRow r = IntsRow(kGeneral, key, nullptr, 9, def, kCoord)
                     .Limits({kShowState, kCoord})
                     .Convert(&kPlacement)
                     .Valid(PlausiblePlacement);
  r.var = rec;
  return r;
}

constinit const SettingRow kPlacementRows[] = {
    PlacementRow("WinPos", &WinPos, {1, -1, -1, -1, -1, 14, 12, 774, 592}),
    PlacementRow("FunWinPos", &FunWinPos, {1, -1, -1, -1, -1, 419, 66, 930, 636}),
    PlacementRow("PntFgrWinPos", &PntFgrWinPos, {1, -1, -1, -1, -1, 419, 66, 930, 636}),
    PlacementRow("FavoriteWinPos", &FavoriteWinPos, {1, -1, -1, -1, -1, 53, 75, 586, 588}),
    PlacementRow("KensakuWinPos", &KensakuWinPos, {1, -1, -1, -1, -1, 89, 93, 296, 508}),
    PlacementRow("YutaiWinPos", &YutaiWinPos, {1, -1, -1, -1, -1, 53, 75, 586, 588}),
    PlacementRow("JuniWinPos", &JuniWinPos, {1, -1, -1, -1, -1, 168, 138, 424, 714}),
    PlacementRow("ScreWinPos", &ScreWinPos, {1, -1, -1, -1, -1, 153, 171, 591, 417}),
    PlacementRow("RirekiWinPos", &RirekiWinPos, {1, -1, -1, -1, -1, 130, 158, 735, 671}),
    PlacementRow("CrossWinPos", &CrossWinPos, {1, -1, -1, -1, -1, 93, 469, 213, 605}),
};

// The version of the program that last saved the file; a save writes this program's.
constinit const SettingRow kVersionRows[] = {
    TextRow(kGeneral, "VersionInfo", VersionInfo, sizeof VersionInfo, "").WriteText(PROGRAM_VERSION),
};

// Carried through unchanged; nothing reads them.
constinit const SettingRow kReplaceTagRows[] = {
    IntRow("ReplaceTag", "Interval", &ReplaceTagInterval, 4, ANY_INT),
    IntRow("ReplaceTag", "NextDate", &ReplaceTagNextDate, 0, ANY_INT),
    IntRow("ReplaceTag", "DoneDate", &ReplaceTagDoneDate, 0, ANY_INT),
};

// Every variable holds its default from the start, before any settings are loaded.
[[maybe_unused]] const bool kDefaultsSet =
    (ResetSettingRows(kPlacementRows), ResetSettingRows(kVersionRows), ResetSettingRows(kReplaceTagRows), true);

// Every module's rows in file order. A key missing from the file is added after the last
// key of its section, and a missing section at the end, so this order is the order a new
// file is written in; a module's rows are split where another module's keys lie between
// them in the file.
std::vector<SettingRow> TableInFileOrder() {
  const std::span<const SettingRow> parts[] = {
      // [General]
      kPlacementRows,
      ChartBarRows(),
      DownloadChoiceRows(),
      ChartSteppingRows(),
      MaintenanceCsvRows(),
      AutoDownloadRows(),
      kVersionRows,
      ChartCrossFontRows(),
      // [Color]
      ChartColourRows(),
      FavouriteColourRows(),
      // [Chart]
      ChartIndicatorRows(),
      // [Screening] and one section per group in use
      ScreeningGroupRows(),
      // [Ranking]
      RankingRows(),
      // [Proxy], [Https], [WebSource]
      NetConnectionRows(),
      ProbeCodeRows(),
      // [ReplaceTag]
      kReplaceTagRows,
      // [Alarum]
      AlarumRows(),
      // [YahooBlock]
      ThrottleRows(),
  };
  std::vector<SettingRow> rows;
  for (std::span<const SettingRow> part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

const std::vector<SettingRow>& Table() {
  static const std::vector<SettingRow> rows = TableInFileOrder();
  return rows;
}

}  // namespace

std::span<const SettingRow> SettingRows() { return Table(); }

const SettingRow* FindSettingRow(const char* section, const char* key) {
  for (const SettingRow& r : Table())
    if (strcasecmp(r.section, section) == 0 && strcasecmp(r.key, key) == 0) return &r;
  return nullptr;
}
