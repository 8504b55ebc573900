/*
 * Keeps the screening group table and its two counters in the settings framework. kRows binds
 * ScreGroupNum and ScreGroupSelect to section "Screening" and hands the group blocks to the
 * reader, writer and reset in kGroups. Only groups below ScreGroupNum are read or written, so that
 * count decides how many "SG%04d" sections take part.
 */
#include "lists/screening_settings.h"

#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/profile_file.h"

ScreGroupEntry ScreGroup[SCRE_GROUP_MAX];
int ScreGroupNum;
int ScreGroupSelect;

namespace {

// Sections "SG%04d" for the groups in use, each with "Name" and the seven condition blocks
// "Group0" to "Group6".

void GroupSection(int g, char* out, size_t size) { std::snprintf(out, size, "SG%04d", g); }

// Clears all SCRE_GROUP_MAX entries, not only those in use, and names each with the row's default
// text.
void ResetGroups(const SettingRow& row) {
  for (ScreGroupEntry& g : ScreGroup) {
    std::memset(&g, 0, sizeof g);
    Cp932CopyTruncated(g.name, sizeof g.name, row.def_text);
  }
}

void ReadGroups(const ProfileFile& ini, const SettingRow&) {
  for (int g = 0; g < ScreGroupNum; ++g) {
    char section[16], key[16], buf[PROFILE_VALUE_BYTES];
    GroupSection(g, section, sizeof section);
    ProfileGetString(ini, section, "Name", ScreGroup[g].name, buf, sizeof buf);
    // buf is filled by the profile call and then fitted into the entry's 256-byte name.
    Cp932CopyTruncated(ScreGroup[g].name, sizeof ScreGroup[g].name, buf);
    for (int p = 0; p < SCRE_PAGES; ++p) {
      std::snprintf(key, sizeof key, "Group%d", p);
      // Block "Group p" fills slots 20 * p to 20 * p + 19; for example "Group3" lands in slots 60
      // to 79.
      ProfileGetInts(ini, section, key, &ScreGroup[g].cond[p * SCRE_PAGE_SLOTS], SCRE_PAGE_SLOTS);
    }
  }
}

void WriteGroups(ProfileFile& ini, const SettingRow&) {
  for (int g = 0; g < ScreGroupNum; ++g) {
    char section[16], key[16];
    GroupSection(g, section, sizeof section);
    ProfileSetString(ini, section, "Name", ScreGroup[g].name);
    for (int p = 0; p < SCRE_PAGES; ++p) {
      std::snprintf(key, sizeof key, "Group%d", p);
      ProfileSetInts(ini, section, key, &ScreGroup[g].cond[p * SCRE_PAGE_SLOTS], SCRE_PAGE_SLOTS);
    }
  }
}

const SettingCustom kGroups = {ReadGroups, WriteGroups, ResetGroups};

// The group in use is one of the groups.
void CheckGroupSelect() {
  // Example: with ScreGroupNum 3, a stored ScreGroupSelect of 5 is reported as replaced and
  // becomes 0.
  if (ScreGroupSelect < ScreGroupNum) return;
  SettingReplaced("ScreGroupSelect", ScreGroupSelect, 0);
  ScreGroupSelect = 0;
}

constinit const SettingRow kRows[] = {
    IntRow("Screening", "ScreGroupNum", &ScreGroupNum, 1, {1, SCRE_GROUP_MAX, SETTING_PERIOD}),
    IntRow("Screening", "ScreGroupSelect", &ScreGroupSelect, 0, {0, SCRE_GROUP_MAX - 1}).Loaded(CheckGroupSelect),
    CustomRow("SG%04d", "Name Group0-6", ScreGroup, &kGroups).DefaultText(SCRE_GROUP_DEFAULT_NAME),
};

// Every variable holds its default from the start, before any settings are loaded.
[[maybe_unused]] const bool kDefaultsSet = (ResetSettingRows(kRows), true);

}  // namespace

std::span<const SettingRow> ScreeningGroupRows() { return kRows; }
