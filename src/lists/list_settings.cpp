#include "lists/list_settings.h"

int JuniParameter[4];
int RiguiRitu;
int SonkiriRitu;
int AlarumCheck;
int KidouView;
int FavoriteBackColor;

namespace {

constinit const SettingRow kFavouriteColourRows[] = {
    IntRow("Color", "FavoriteBackColor", &FavoriteBackColor, 1, SWITCH),
};

constinit const SettingRow kRankingRows[] = {
    IntsRow("Ranking", "Parameter", JuniParameter, 4, {0, 0, 0, 2}, {})
        .Limits({{0, JUNI_PARAMETER_MAX[0]}, {0, JUNI_PARAMETER_MAX[1]}, {0, JUNI_PARAMETER_MAX[2]},
                 {0, JUNI_PARAMETER_MAX[3]}}),
};

// The percentages proposed for a new alert; the stop-loss is positive in the file and
// negative in memory.
constinit const SettingRow kAlarumRows[] = {
    IntRow("Alarum", "RiguiRitu", &RiguiRitu, 5, {0, RIGUI_RITU_MAX}),
    IntRow("Alarum", "SonkiriRitu", &SonkiriRitu, 5, {0, SONKIRI_RITU_MAX}).Flags(SETTING_NEGATED),
    IntRow("Alarum", "AlarumCheck", &AlarumCheck, 0, SWITCH),
    IntRow("Alarum", "KidouView", &KidouView, 1, SWITCH),
};

// Every variable holds its default from the start, before any settings are loaded.
[[maybe_unused]] const bool kDefaultsSet =
    (ResetSettingRows(kFavouriteColourRows), ResetSettingRows(kRankingRows), ResetSettingRows(kAlarumRows), true);

}  // namespace

std::span<const SettingRow> FavouriteColourRows() { return kFavouriteColourRows; }
std::span<const SettingRow> RankingRows() { return kRankingRows; }
std::span<const SettingRow> AlarumRows() { return kAlarumRows; }
