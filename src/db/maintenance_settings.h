// Settings of the database maintenance, defined with their rows of the settings file in
// maintenance_settings.cpp.
#pragma once

#include <span>

#include "platform/setting_row.h"

// Folder of the CSV export (key "CsvOut"), CP932, read whole; empty when never chosen.
extern char CsvOut[256];

// The row of "CsvOut" (section "General").
std::span<const SettingRow> MaintenanceCsvRows();
