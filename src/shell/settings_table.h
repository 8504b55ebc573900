// The keys of "mirelo.ini", one row each in file order: section, key, the variable named
// after the key, how many numbers it holds, the defaults, the range of each number and what
// a number outside it becomes. The load, the save, the reset to defaults and the settings
// pages all run from these rows.
//
// Each module declares its settings variables in its own header and defines them beside its
// rows, which it exports in groups (chart/chart_settings.h, db/maintenance_settings.h,
// lists/list_settings.h, lists/screening_settings.h, net/download_settings.h,
// net/net_settings.h); the shell's own ones (window placements, "VersionInfo",
// [ReplaceTag]) are in settings_table.cpp. The table here lists those groups in file order.
// Each module resets its own variables to their defaults when the program starts, so every
// program that uses one gets its default without the shell.
//
// Adding a key: declare its variable in its module's header, define it and its row in the
// module's settings file, in the group that stands where the key belongs in the file order
// (a new group is listed in TableInFileOrder in settings_table.cpp).
#pragma once

#include <span>

#include "platform/setting_row.h"

// Every row in file order.
std::span<const SettingRow> SettingRows();
// The row of key in section (ASCII case ignored), or nullptr.
const SettingRow* FindSettingRow(const char* section, const char* key);
