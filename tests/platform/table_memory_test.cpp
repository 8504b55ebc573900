#include "platform/table_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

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

namespace {

// Pages of [p, p + n) the kernel holds in memory for the process.
int ResidentPages(const void* p, size_t n) {
  unsigned char in[64] = {};
  if (mincore(const_cast<void*>(p), n, in) != 0) return -1;
  int count = 0;
  for (size_t k = 0; k < (n + 4095) / 4096; ++k) count += in[k] & 1;
  return count;
}

}  // namespace

// A table nobody has touched (static memory is zero until written) is found zero, cleared and
// filled with zero pages without any of its pages being taken into memory; a byte written
// anywhere in it is still seen.
TEST(TableMemory, UntouchedPagesStayOutOfMemory) {
  alignas(4096) static unsigned char fresh[64 * 4096];
  ASSERT_EQ(ResidentPages(fresh, sizeof fresh), 0);
  EXPECT_TRUE(TableIsZero(fresh, sizeof fresh));
  ClearTable(fresh, sizeof fresh);
  static const unsigned char zeros[sizeof fresh] = {};
  CopyTable(fresh, zeros, sizeof fresh);
  EXPECT_EQ(ResidentPages(fresh, sizeof fresh), 0);
  EXPECT_TRUE(TableIsZero(fresh + 100, 10 * 4096));

  fresh[37 * 4096 + 5] = 1;
  EXPECT_FALSE(TableIsZero(fresh, sizeof fresh));
  EXPECT_TRUE(TableIsZero(fresh, 37 * 4096));
  ClearTable(fresh, sizeof fresh);
  EXPECT_TRUE(TableIsZero(fresh, sizeof fresh));
  EXPECT_EQ(fresh[37 * 4096 + 5], 0);
}
