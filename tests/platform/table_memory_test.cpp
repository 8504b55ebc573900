#include "platform/table_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// Clearing and copying give what memset and memcpy give, for any start and length across
// pages, whatever the table held before: zeros, equal bytes, other bytes, or a mix by page.
TEST(TableMemory, SameAsMemsetAndMemcpyTable) {
  std::mt19937 rng(7);
  alignas(4096) static unsigned char table[4 * 4096 + 64];
  std::vector<unsigned char> src(sizeof table), want(sizeof table);
  for (unsigned char& b : src) b = static_cast<unsigned char>(rng() % 3);  // zeros among other bytes
  struct Case {
    size_t offset, length;
  } cases[] = {{0, 0}, {0, 1}, {0, 4096}, {1, 4095}, {4095, 2}, {100, 3 * 4096}, {0, sizeof table}, {17, 4 * 4096}};
  for (const Case& c : cases) {
    for (int before = 0; before < 5; ++before) {
      // before: all zero, the source itself, other bytes, every other page of other bytes, or
      // one byte set near each page's end (the last word the zero test reads of a page)
      for (size_t i = 0; i < sizeof table; ++i)
        table[i] = before == 0   ? 0
                   : before == 1 ? src[i]
                   : before == 4 ? (i % 4096 == 4095 - i / 4096 * 3 ? 1 : 0)
                   : (before == 2 || i / 4096 % 2) ? 0xA5
                                                   : 0;
      std::memcpy(want.data(), table, sizeof table);
      std::memcpy(want.data() + c.offset, src.data() + c.offset, c.length);
      CopyTable(table + c.offset, src.data() + c.offset, c.length);
      ASSERT_EQ(std::memcmp(table, want.data(), sizeof table), 0) << "copy " << c.offset << " " << c.length << " " << before;

      std::memset(want.data() + c.offset, 0, c.length);
      ClearTable(table + c.offset, c.length);
      ASSERT_EQ(std::memcmp(table, want.data(), sizeof table), 0) << "clear " << c.offset << " " << c.length << " " << before;
    }
  }
}
