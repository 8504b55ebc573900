#include "chart/chart_settings.h"

#include <cstdlib>
#include <type_traits>

#include "chart/indicator_commands.h"
#include "db/stock_code.h"

const ClrEntry ClrTable[CLR_COUNT] = {
#define VURN_COLOUR_ENTRY(name, r0, g0, b0, r1, g1, b1, r2, g2, b2) \
  {&name, #name, {Rgb(r0, g0, b0), Rgb(r1, g1, b1), Rgb(r2, g2, b2)}},
    VURN_CHART_COLOURS(VURN_COLOUR_ENTRY)
#undef VURN_COLOUR_ENTRY
};

int fViewKakakutai, fViewIchimoku, fViewBollinger, fViewParabolic;
int ViewShihyo[VIEW_SHIHYO_MAX];
int nViewShihyo;
int fViewPsycho, fViewRCI, fViewRSI, fViewDMI, fViewVR, fViewStoc, fViewKairi, fViewMACD;

const ViewFlagDef ViewFlags[VIEW_FLAG_COUNT] = {
    {&fViewPsycho, IDM_VIEW_PSYCHO, 1},   {&fViewRCI, IDM_VIEW_RCI, 2},         {&fViewRSI, IDM_VIEW_RSI, 3},
    {&fViewDMI, IDM_VIEW_DMI, 4},         {&fViewVR, IDM_VIEW_VR, 5},           {&fViewStoc, IDM_VIEW_STOC, 6},
    {&fViewKairi, IDM_VIEW_KAIRI, 7},     {&fViewMACD, IDM_VIEW_MACD, 8},       {&fViewKakakutai, IDM_KAKAKUTAI, 0},
    {&fViewIchimoku, IDM_ICHIMOKU, 0},    {&fViewBollinger, IDM_BOLLINGER, 0},  {&fViewParabolic, IDM_PARABOLIC, 0},
};

int NearestHaba(int v) {
  // Distances in 64 bits: v may be anything the settings file held.
  int best = HabaTable[0];
  for (int h : HabaTable)
    if (std::llabs(static_cast<long long>(h) - v) < std::llabs(static_cast<long long>(best) - v)) best = h;
  return best;
}

int* ShihyoFlag(int kind) { return kind >= 1 && kind <= VIEW_SHIHYO_MAX ? ViewFlags[kind - 1].flag : nullptr; }

void SetViewShihyoFromList(const int* kinds, int count) {
  for (int k = 1; k <= VIEW_SHIHYO_MAX; ++k) *ShihyoFlag(k) = 0;
  nViewShihyo = 0;
  for (int i = 0; i < count && nViewShihyo < VIEW_SHIHYO_MAX; ++i) {
    int* flag = ShihyoFlag(kinds[i]);
    if (!flag) break;
    if (*flag) continue;
    *flag = 1;
    ViewShihyo[nViewShihyo++] = kinds[i];
  }
  for (int i = nViewShihyo; i < VIEW_SHIHYO_MAX; ++i) ViewShihyo[i] = 0;
}

// ---- The settings variables and their rows of the settings file.

int AshiFlag;
int DayMoveAve[2], DayMoveAveThird[2];
int WeekMoveAve[2], WeekMoveAveThird[2];
int MonthMoveAve[2], MonthMoveAveThird[2];
int CandleHaba[3];
int ZengoShijou, ZengoDekidaka, ZengoTousan, WheelFavorite;
int DekiHabaRitu;
int CrossView;
int CrossFontSize;
#define VURN_DEFINE_COLOUR(name, ...) int32_t name;
VURN_CHART_COLOURS(VURN_DEFINE_COLOUR)
#undef VURN_DEFINE_COLOUR
int Ichimoku[2];
int RCI[2];
int RSI, Psycological, DMI, VR, Stoc;
int MACD[3];
int MACDHist;
int Bollinger;
int Kairi[3];
int DekiMoveAve;
int DekidakaView;
int PntFgr[2];
int CompareCheck[6];
int CompareCode[3];

namespace {

static_assert(std::is_same_v<int32_t, int>, "colour variables are read as int");

constexpr const char* kGeneral = "General";
constexpr const char* kChart = "Chart";

// A moving-average period or an indicator window: 0 or below gives the default, a longer
// one the longest.
constexpr SettingLimit kMoveAve = {1, MOVE_AVE_MAX, SETTING_PERIOD};
constexpr SettingLimit kWindow = {1, SHIHYO_WINDOW_MAX, SETTING_PERIOD};

// The candle spacing is always one of the table's.
void SnapCandleHaba() {
  for (int& h : CandleHaba) {
    const int nearest = NearestHaba(h);
    if (nearest != h) SettingReplaced("CandleHaba", h, nearest);
    h = nearest;
  }
}

// "DispChart3": switches by position, 1 price-band ratio, 2 Ichimoku, 3 Bollinger, 11
// parabolic; written as twelve positions and twelve zeros.
void GetOverlays(const SettingRow&, int* v) {
  for (int i = 0; i < 24; ++i) v[i] = 0;
  v[0] = fViewKakakutai;
  v[1] = fViewIchimoku;
  v[2] = fViewBollinger;
  v[10] = fViewParabolic;
}

void SetOverlays(const SettingRow&, const int* v) {
  fViewKakakutai = v[0] != 0;
  fViewIchimoku = v[1] != 0;
  fViewBollinger = v[2] != 0;
  fViewParabolic = v[10] != 0;
}

const SettingConvert kOverlays = {GetOverlays, SetOverlays};

// "DispChart4": the lower panes in display order, read as up to twenty kinds (the list
// ends at the first number that is no kind), written as nine numbers.
void GetPanes(const SettingRow&, int* v) {
  for (int i = 0; i <= VIEW_SHIHYO_MAX; ++i) v[i] = i < nViewShihyo && i < VIEW_SHIHYO_MAX ? ViewShihyo[i] : 0;
}

void SetPanes(const SettingRow& row, const int* v) { SetViewShihyoFromList(v, row.count); }

const SettingConvert kPanes = {GetPanes, SetPanes};

// The deviation windows default to the first average period of each bar period (reset
// after the averages: the [Chart] rows come after the [General] ones).
void KairiDefaults(int* def) {
  def[0] = DayMoveAve[0];
  def[1] = WeekMoveAve[0];
  def[2] = MonthMoveAve[0];
}

constinit const SettingRow kBarRows[] = {
    IntsRow(kGeneral, "DayMoveAve", DayMoveAve, 2, {15, 39}, kMoveAve),
    IntsRow(kGeneral, "DayMoveAveThird", DayMoveAveThird, 2, {150, 0}, kMoveAve).Limits({kMoveAve, SWITCH}),
    IntsRow(kGeneral, "WeekMoveAve", WeekMoveAve, 2, {13, 26}, kMoveAve),
    IntsRow(kGeneral, "WeekMoveAveThird", WeekMoveAveThird, 2, {70, 0}, kMoveAve).Limits({kMoveAve, SWITCH}),
    IntsRow(kGeneral, "MonthMoveAve", MonthMoveAve, 2, {13, 26}, kMoveAve),
    IntsRow(kGeneral, "MonthMoveAveThird", MonthMoveAveThird, 2, {52, 0}, kMoveAve).Limits({kMoveAve, SWITCH}),
    IntsRow(kGeneral, "CandleHaba", CandleHaba, 3, {12, 8, 6}, {HabaTable[0], HabaTable[HABA_COUNT - 1], SETTING_CLAMP})
        .Loaded(SnapCandleHaba),
    IntRow(kGeneral, "CandleKind", &AshiFlag, 1, {1, 3}),
};

constinit const SettingRow kSteppingRows[] = {
    IntRow(kGeneral, "ZengoShijou", &ZengoShijou, 0, {0, ZENGO_SHIJOU_MAX}),
    IntRow(kGeneral, "ZengoDekidaka", &ZengoDekidaka, 0, {0, ZENGO_DEKIDAKA_MAX}),
    IntRow(kGeneral, "ZengoTousan", &ZengoTousan, 0, SWITCH),
    IntRow(kGeneral, "WheelFavorite", &WheelFavorite, 0, SWITCH),
    // Read only: the volume pane starts at 20 % every run unless the file is edited by hand.
    IntRow(kGeneral, "DekiHabaRitu", &DekiHabaRitu, 20, {DEKI_HABA_MIN, DEKI_HABA_MAX, SETTING_PERIOD})
        .Flags(SETTING_NOT_WRITTEN),
    IntRow(kGeneral, "CrossView", &CrossView, 1, SWITCH),
};

constinit const SettingRow kCrossFontRows[] = {
    IntRow(kGeneral, "CrossFontSize", &CrossFontSize, 12, {CROSS_FONT_MIN, CROSS_FONT_MAX}),
};

// Scheme 0 is the default.
constinit const SettingRow kColourRows[] = {
#define VURN_COLOUR_ROW(name, r0, g0, b0, ...) IntRow("Color", #name, &name, Rgb(r0, g0, b0), {0, CLR_MAX}),
    VURN_CHART_COLOURS(VURN_COLOUR_ROW)
#undef VURN_COLOUR_ROW
};

constinit const SettingRow kIndicatorRows[] = {
    IntsRow(kChart, "DispChart3", nullptr, 20, {}, SWITCH).Convert(&kOverlays).Written(24),
    IntsRow(kChart, "DispChart4", nullptr, 20, {}, ANY_INT).Convert(&kPanes).Written(VIEW_SHIHYO_MAX + 1),
    IntsRow(kChart, "Ichimoku", Ichimoku, 2, {26, 9}, kWindow),
    IntsRow(kChart, "RCI", RCI, 2, {8, 12}, kWindow),
    IntRow(kChart, "RSI", &RSI, 9, kWindow),
    IntRow(kChart, "Psycological", &Psycological, 12, kWindow),
    IntRow(kChart, "DMI", &DMI, 14, kWindow),
    IntRow(kChart, "VR", &VR, 14, kWindow),
    IntRow(kChart, "Stoc", &Stoc, 5, kWindow),
    IntsRow(kChart, "PntFgr", PntFgr, 2, {0, 0}, {0, PNTFGR_BOX_MAX}).Limits({{0, PNTFGR_BOX_MAX}, {0, 1}}),
    IntsRow(kChart, "CompareCheck", CompareCheck, 6, {1, 0, 0, 0, 0, 0}, SWITCH),
    IntsRow(kChart, "CompareCode", CompareCode, 3, {1001, 1002, 1007}, {1, CODE_MAX}),
    IntsRow(kChart, "MACD", MACD, 3, {5, 20, 9}, kWindow),
    IntRow(kChart, "MACDHist", &MACDHist, 0, SWITCH),
    IntRow(kChart, "Bollinger", &Bollinger, 2, {0, 7}),
    IntsRow(kChart, "Kairi", Kairi, 3, {}, kWindow).Defaults(KairiDefaults),
    IntRow(kChart, "DekiMoveAve", &DekiMoveAve, 0, {0, 7}),
    IntRow(kChart, "DekidakaView", &DekidakaView, 1, SWITCH),
};

// Every variable holds its default from the start, before any settings are loaded; the
// averages before the deviation windows that follow them.
[[maybe_unused]] const bool kDefaultsSet = (ResetSettingRows(kBarRows), ResetSettingRows(kSteppingRows),
                                            ResetSettingRows(kCrossFontRows), ResetSettingRows(kColourRows),
                                            ResetSettingRows(kIndicatorRows), true);

}  // namespace

std::span<const SettingRow> ChartBarRows() { return kBarRows; }
std::span<const SettingRow> ChartSteppingRows() { return kSteppingRows; }
std::span<const SettingRow> ChartCrossFontRows() { return kCrossFontRows; }
std::span<const SettingRow> ChartColourRows() { return kColourRows; }
std::span<const SettingRow> ChartIndicatorRows() { return kIndicatorRows; }
