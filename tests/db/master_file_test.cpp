/*
 * Tests how the tag file is loaded into the global stock table. LoadTag returns the file's
 * creation date on success and 0 on refusal, fills LastKabu and fundamental[], and logs what
 * happened to the Prt history. Each test writes a fixture file, sometimes patches raw integers in
 * it, then checks the globals and the log. A refused file must leave LastKabu and every table
 * entry untouched. ResetProgramState runs before and after each test so the globals do not carry
 * over between tests.
 */
#include "db/master_file.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/diagnostics.h"
#include "support/db_fixture.h"
#include "support/program_state.h"
#include "support/temp_dir.h"

namespace {

class MasterFile : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
  // Overwrites four bytes in place, in native byte order, without truncating the file, so the file
  // must already exist. A failed ASSERT here returns only from this helper, not from the test.
  void PatchInt(int64_t offset, int32_t value) {
    int fd = ::open(dir.File(TAG_FILE).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, &value, 4, offset), 4);
    ::close(fd);
  }
  TempDir dir;
};

TEST_F(MasterFile, LoadsEveryEntryCountAndDate) {
  std::vector<Fundamental> all = FixtureStocks(MAX_KABU);
  all[5000].code = 9999;  // beyond LastKabu, read all the same
  WriteFixtureTag(all, 20261130);
  // Offset 12 holds the stock count. Patching it to 4100 sets LastKabu, yet every MAX_KABU entry
  // is still read, as entry 5000 shows.
  PatchInt(12, 4100);
  EXPECT_EQ(LoadTag(), 20261130);
  EXPECT_EQ(LastKabu, 4100);
  EXPECT_EQ(fundamental[4099].code, FixtureCode(4099));
  EXPECT_STREQ(fundamental[4099].name, "銘柄4099");
  EXPECT_EQ(fundamental[5000].code, 9999);
  EXPECT_TRUE(PrtHas("Load tag...作成日=20261130, LastKabu=4100"));
}

// No file is written here, so LoadTag must fail and keep the values set just below.
TEST_F(MasterFile, MissingFileLeavesTheTableAsItWas) {
  LastKabu = 7;
  fundamental[0].code = 1234;
  EXPECT_EQ(LoadTag(), 0);
  EXPECT_EQ(LastKabu, 7);
  EXPECT_EQ(fundamental[0].code, 1234);
  EXPECT_TRUE(PrtHas("ファンダメンタルの読み込み失敗"));
}

TEST_F(MasterFile, DamagedFilesAreRefusedWhole) {
  struct Case {
    const char* what;
    int64_t size_change;  // bytes added (or cut when negative)
    int64_t patch_at;
    int32_t patch;
    const char* reason;
  };
  // 1245203 and 1245205 are one byte either side of TAG_FILE_SIZE, so the file must be exactly
  // 1245204 bytes, which is 20 + 152 * 8192. Entry n's code is the int at 20 + 152 * n, and 43630
  // is one past 9Y99.
  const Case cases[] = {
      {"one byte short", -1, -1, 0, "の大きさ(1245203 バイト)が違います"},
      {"one byte long", 1, -1, 0, "の大きさ(1245205 バイト)が違います"},
      {"count too big", 0, 12, 8193, "LastKabu=8193"},
      {"count negative", 0, 12, -1, "LastKabu=-1"},
      {"code beyond 9Y99", 0, 20 + 152 * 2, 43630, "code=43630"},
      {"negative code", 0, 20 + 152 * 1, -7, "code=-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPrtHistory();
    WriteFixtureTag(3);
    // A negative patch_at means the case only changes the size.
    if (c.patch_at >= 0) PatchInt(c.patch_at, c.patch);
    if (c.size_change) {
      ASSERT_EQ(::truncate(dir.File(TAG_FILE).c_str(), TAG_FILE_SIZE + c.size_change), 0);
    }
    // These values are set before each load so that a partial load would show up as a change.
    LastKabu = 2;
    fundamental[0].code = 1234;
    EXPECT_EQ(LoadTag(), 0);
    EXPECT_EQ(LastKabu, 2);
    EXPECT_EQ(fundamental[0].code, 1234);
    EXPECT_TRUE(PrtHas(c.reason)) << Cp932ToUtf8(PrtJoined());
    EXPECT_TRUE(PrtHas("ファンダメンタルの読み込み失敗"));
  }
}

// The file goes into the table a part at a time: a refusal far into it puts back every part
// already taken, those that held stocks and those that were empty.
TEST_F(MasterFile, FileRefusedLateLeavesTheWholeTableAsItWas) {
  WriteFixtureTag(600, 20261130);
  ASSERT_EQ(LoadTag(), 20261130);
  // The whole table is snapshotted after a good load and later compared byte for byte, padding
  // included.
  std::vector<Fundamental> before(fundamental, fundamental + MAX_KABU);
  std::vector<Fundamental> other = FixtureStocks(3000);
  for (Fundamental& f : other) std::strcpy(f.name, "別");
  other[2900].code = -3;
  WriteFixtureTag(other, 20261201);
  EXPECT_EQ(LoadTag(), 0);
  EXPECT_TRUE(PrtHas("stock_num=2900, code=-3")) << Cp932ToUtf8(PrtJoined());
  EXPECT_EQ(LastKabu, 600);
  EXPECT_EQ(std::memcmp(before.data(), fundamental, sizeof fundamental), 0);
}

TEST_F(MasterFile, NameFieldsAreTerminated) {
  std::vector<Fundamental> v = FixtureStocks(2);
  // Filling the fields to their end leaves no terminator. The loaded copies must stop one byte
  // short: 31, 16 and 52 characters.
  std::memset(v[1].name, 'A', sizeof v[1].name);
  std::memset(v[1].industry, 'B', sizeof v[1].industry);
  std::memset(v[1].company, 'C', sizeof v[1].company);
  WriteFixtureTag(v);
  ASSERT_NE(LoadTag(), 0);
  EXPECT_EQ(std::string(fundamental[1].name), std::string(31, 'A'));
  EXPECT_EQ(std::string(fundamental[1].industry), std::string(16, 'B'));
  EXPECT_EQ(std::string(fundamental[1].company), std::string(52, 'C'));
  EXPECT_EQ(fundamental[1].code, FixtureCode(1));  // the fields after them are intact
}

TEST(TaniDivisor, NonPositiveUnitsDivideByOne) {
  Fundamental f{};
  // Positive units are used as they are, and zero or negative units give a divisor of 1.
  for (auto [tani, divisor] : {std::pair{100, 100}, {1, 1}, {0, 1}, {-5, 1}}) {
    f.tani = tani;
    EXPECT_EQ(TaniDivisor(f), divisor) << tani;
  }
}

}  // namespace
