#include "db/maintenance_settings.h"

char CsvOut[256];

namespace {

constinit const SettingRow kCsvRows[] = {
    TextRow("General", "CsvOut", CsvOut, sizeof CsvOut, ""),
};

// Every variable holds its default from the start, before any settings are loaded.
[[maybe_unused]] const bool kDefaultsSet = (ResetSettingRows(kCsvRows), true);

}  // namespace

std::span<const SettingRow> MaintenanceCsvRows() { return kCsvRows; }
