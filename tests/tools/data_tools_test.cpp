// The command-line tools as scripts use them: output and exit codes.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/database_file.h"
#include "net/company_file.h"
#include "platform/file_replace.h"
#include "support/test_files.h"
#include "support/db_fixture.h"
#include "support/kill_points.h"
#include "support/merge_fixture.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/utf8.h"

namespace {

using ToolRun = CommandRun;

ToolRun Tool(const std::string& args) { return RunCommand(std::string(VURN_BINARY_DIR) + "/" + args); }

class DataTools : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access((std::string(VURN_BINARY_DIR) + "/vurndb").c_str(), X_OK) != 0 ||
        ::access((std::string(VURN_BINARY_DIR) + "/make_sample_data").c_str(), X_OK) != 0)
      GTEST_SKIP() << "the tools are not built";
  }
  TempDir dir;
};

// Under a file-size limit (a full disk) the sample is not written at all: no master file
// without its database, so the next start prepares the folder afresh.
TEST_F(DataTools, SampleDataIsWrittenWholeOrNotAtAll) {
  ToolRun failed = RunCommand("ulimit -f 4096; " + std::string(VURN_BINARY_DIR) + "/make_sample_data " + dir.path());
  EXPECT_EQ(failed.code, 1) << failed.out;
  EXPECT_NE(failed.out.find("try.hy3"), std::string::npos) << failed.out;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << failed.out;
  ToolRun made = Tool("make_sample_data " + dir.path());
  EXPECT_EQ(made.code, 0) << made.out;
  EXPECT_EQ(Tool("vurndb -C " + dir.path() + " check").code, 0);
}

TEST_F(DataTools, SampleDataIsWrittenAndReportedSound) {
  EXPECT_EQ(Tool("make_sample_data").code, 2);
  EXPECT_EQ(Tool("make_sample_data " + dir.path() + "/missing").code, 1);
  ToolRun made = Tool("make_sample_data " + dir.path());
  ASSERT_EQ(made.code, 0) << made.out;
  // The sample company information: the full-size file, Toyota's record filled.
  const std::string fun = ReadFileBytes(dir.File(FUN_SAMPLE_FILE));
  ASSERT_EQ(static_cast<int64_t>(fun.size()), FUN_FILE_SIZE);
  int32_t code = 0;
  std::memcpy(&code, fun.data() + 8 + 10 * 6020, 4);
  EXPECT_EQ(code, 7203);
  EXPECT_STREQ(fun.data() + 8 + 10 * 6020 + 1668, "2024.03");

  ToolRun info = Tool("vurndb -C " + dir.path() + " info");
  EXPECT_EQ(info.code, 0) << info.out;
  EXPECT_NE(info.out.find("try.hy3"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("version: 6\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("LastDate: 2816\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find(" - 2026/12/09\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("20 stocks"), std::string::npos) << info.out;

  ToolRun check = Tool("vurndb -C " + dir.path() + " check");
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_NE(check.out.find("OK: "), std::string::npos) << check.out;

  ToolRun dump = Tool("vurndb -C " + dir.path() + " dump 7203");
  ASSERT_EQ(dump.code, 0) << dump.out.substr(0, 300);
  EXPECT_EQ(dump.out.rfind(U8(u8"# 7203 トヨタ自動車 slot=10 tani=100"), 0), 0u) << dump.out.substr(0, 200);
  int lines = 0;
  for (char c : dump.out) lines += c == '\n';
  EXPECT_EQ(lines, 2 + 2816);
  EXPECT_NE(Tool("vurndb -C " + dir.path() + " dump 1003").out.find("\n2026/12/09 "), std::string::npos);
}

TEST_F(DataTools, ExitCodesForScripts) {
  ToolRun none = Tool("vurndb -C " + dir.path() + " info");
  EXPECT_EQ(none.code, 3) << none.out;
  EXPECT_EQ(Tool("vurndb").code, 2);
  EXPECT_EQ(Tool("vurndb -C " + dir.path() + " frobnicate").code, 2);
  EXPECT_EQ(Tool("vurndb -C " + dir.path() + " dump").code, 2);

  WriteFixtureDatabase(3, 10);
  EXPECT_EQ(Tool("vurndb -C " + dir.path() + " check").code, 0);
  EXPECT_EQ(Tool("vurndb -C " + dir.path() + " dump 7001").code, 0);
  EXPECT_EQ(Tool("vurndb -C " + dir.path() + " dump 1234").code, 4);
  EXPECT_EQ(Tool("vurndb -C " + dir.path() + " dump XYZW").code, 2);
  // A record with another stock's code.
  int fd = ::open(dir.File(DB_FILE).c_str(), O_WRONLY);
  const int32_t code = 1234;
  ASSERT_EQ(::pwrite(fd, &code, 4, DbRecordOffset(1) + 39456), 4);
  ::close(fd);
  ToolRun bad = Tool("vurndb -C " + dir.path() + " check");
  EXPECT_EQ(bad.code, 1) << bad.out;
  EXPECT_NE(bad.out.find("NG: 1 problems"), std::string::npos) << bad.out;
  // A version-7 file is not read at all.
  fd = ::open(dir.File(DB_FILE).c_str(), O_WRONLY);
  const int32_t v7 = 7;
  ASSERT_EQ(::pwrite(fd, &v7, 4, 0), 4);
  ::close(fd);
  EXPECT_EQ(Tool("vurndb -C " + dir.path() + " info").code, 3);
}

// A damaged master file is refused alike by every command: exit code 3, and a message that
// names the file and the reason.
TEST_F(DataTools, DamagedMasterIsRefusedAlikeByEveryCommand) {
  struct Damage {
    const char* what;
    int64_t at;  // -1: cut the file short
    int32_t value;
    const char* reason;
  } damages[] = {
      {"count -1", 12, -1, "LastKabu=-1"},
      {"count too big", 12, 9000, "LastKabu=9000"},
      {"code beyond 9Y99", 20 + 152 * 1, 50000, "code=50000"},
      {"cut short", -1, 0, "1000 "},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    WriteFixtureDatabase(3, 10);
    if (d.at < 0) {
      ASSERT_EQ(::truncate(dir.File("vurn.tag").c_str(), 1000), 0);
    } else {
      int fd = ::open(dir.File("vurn.tag").c_str(), O_WRONLY);
      ASSERT_EQ(::pwrite(fd, &d.value, 4, d.at), 4);
      ::close(fd);
    }
    for (const char* command : {" info", " check", " dump 7001"}) {
      ToolRun r = Tool("vurndb -C " + dir.path() + command);
      EXPECT_EQ(r.code, 3) << command << "\n" << r.out;
      EXPECT_NE(r.out.find("vurndb: " + dir.path() + "/vurn.tag "), std::string::npos) << command << "\n" << r.out;
      EXPECT_NE(r.out.find(d.reason), std::string::npos) << command << "\n" << r.out;
      EXPECT_EQ(r.out.find("-1 stocks"), std::string::npos) << r.out;
    }
  }
}

TEST_F(DataTools, MergeTakesADayFileOrSaysWhyNot) {
  const std::string C = "vurndb -C " + dir.path() + " ";
  EXPECT_EQ(Tool(C + "merge").code, 2);
  EXPECT_EQ(Tool(C + "-f try.hy3 merge y.txt").code, 2);
  EXPECT_EQ(Tool(C + "merge " + dir.File("y.txt")).code, 3);  // no vurn.hy3
  WriteFixtureDatabase(10, 20);
  EXPECT_EQ(Tool(C + "merge " + dir.File("y.txt")).code, 3);  // no day file
  WriteFileBytes(dir.File("y.txt"), DayFileText(20261210, {{0, 100, 110, 90, 105, "12"}, {1, 0, 0, 0, 0, "0"}}));
  ToolRun merged = Tool(C + "merge " + dir.File("y.txt"));
  EXPECT_EQ(merged.code, 0) << merged.out;
  EXPECT_NE(merged.out.find("appended 20261210, 2 stocks, 21 days (in place)"), std::string::npos) << merged.out;
  ToolRun again = Tool(C + "merge " + dir.File("y.txt"));
  EXPECT_EQ(again.code, 6) << again.out;
  EXPECT_NE(again.out.find(U8(u8"既に20261210の株価はDBに登録されています")), std::string::npos) << again.out;
  WriteFileBytes(dir.File("bad.txt"), "20261211\n7000 a 1 2 1 2 3\n7001 b 1 2 1 2 1,234\n");
  ToolRun bad = Tool(C + "merge " + dir.File("bad.txt"));
  EXPECT_EQ(bad.code, 6) << bad.out;
  EXPECT_NE(bad.out.find(U8(u8"bad.txt の 3 行目")), std::string::npos) << bad.out;
  // An older day goes in only when asked for.
  WriteFileBytes(dir.File("old.txt"), DayFileText(20261102, {{0, 1, 1, 1, 1, "1"}}));
  ToolRun refused = Tool(C + "merge " + dir.File("old.txt"));
  EXPECT_EQ(refused.code, 6) << refused.out;
  EXPECT_NE(refused.out.find("--insert"), std::string::npos) << refused.out;
  ToolRun inserted = Tool(C + "merge --insert " + dir.File("old.txt"));
  EXPECT_EQ(inserted.code, 0) << inserted.out;
  EXPECT_NE(inserted.out.find("inserted 20261102, 1 stocks, 22 days (database rewritten)"), std::string::npos)
      << inserted.out;
  WriteFileBytes(dir.File("y1130.txt"), DayFileText(20261130, {{0, 1, 1, 1, 1, "1"}}));
  EXPECT_EQ(Tool(C + "merge " + dir.File("y1130.txt")).code, 6);  // already held
  ToolRun check = Tool(C + "check");
  EXPECT_EQ(check.code, 0) << check.out;
}

// What killed writers left (a merge's copy of the database, a master edition's vurn.tag) is
// removed by the next program that takes the update lock; a file-size limit (a full disk)
// makes a rewriting merge fail with its reason and leave nothing behind, not end the process.
TEST_F(DataTools, LeftoversOfDeadWritersGoAndAFullDiskIsAFailedMerge) {
  WriteFixtureDatabase(10, 20);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // a process that is gone
  const std::string dead = std::to_string(child);
  const std::string live = std::to_string(::getppid());
  for (const std::string& name : {"vurn.hy3.tmp" + dead + "_1", "vurn.tag.tmp" + dead + "_2", "vurn.hy3.tmp" + live + "_3"})
    WriteFileBytes(dir.File(name), "left");
  const std::string before = ReadFileBytes(dir.File("vurn.hy3"));
  WriteFileBytes(dir.File("old.txt"), DayFileText(20261102, {{0, 1, 1, 1, 1, "1"}}));
  ToolRun full = RunCommand("ulimit -f 20000; " + std::string(VURN_BINARY_DIR) + "/vurndb -C " + dir.path() +
                            " merge --insert " + dir.File("old.txt"));
  EXPECT_EQ(full.code, 8) << full.out;
  EXPECT_NE(full.out.find(U8(u8"ファイルが大きすぎます")), std::string::npos) << full.out;
  EXPECT_EQ(ReadFileBytes(dir.File("vurn.hy3")), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File("vurn.hy3.tmp" + dead + "_1")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("vurn.tag.tmp" + dead + "_2")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("vurn.hy3.tmp" + live + "_3")));  // a running process's
  EXPECT_EQ(LeftoverTemporaries(dir.File("vurn.hy3")).size(), 1u);
}

// Holds the update lock of a folder as another program would, until released.
struct OtherProgramsLock {
  explicit OtherProgramsLock(const std::string& folder) {
    fd = ::open((folder + "/vurn.hy3.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
  }
  ~OtherProgramsLock() { Release(); }
  void Release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fd = -1;
};

// Every exit code of the tool, each through a run that earns it: a scheduler tells a run to
// try later (7) from input to mend (2 to 6) and a failure (8).
TEST_F(DataTools, ExitCodesAsATable) {
  WriteFixtureDatabase(10, 20);
  WriteFileBytes(dir.File("y.txt"), DayFileText(20261210, {{0, 100, 110, 90, 105, "12"}}));
  WriteFileBytes(dir.File("held.txt"), DayFileText(20261130, {{0, 1, 1, 1, 1, "1"}}));
  WriteFileBytes(dir.File("old.txt"), DayFileText(20261102, {{0, 1, 1, 1, 1, "1"}}));
  std::filesystem::create_directory(dir.File("v7"));
  WriteFileBytes(dir.File("list.csv"), U8(u8"名前,値\nA,1\n"));
  WriteFileBytes(dir.File("v7/vurn.tag"), ReadFileBytes(dir.File("vurn.tag")));
  // The header and calendar of a version-7 file: refused before its size matters.
  std::string v7(DB_HEADER_SIZE, '\0');
  int fd = ::open(dir.File("vurn.hy3").c_str(), O_RDONLY);
  ASSERT_EQ(::pread(fd, v7.data(), v7.size(), 0), static_cast<ssize_t>(v7.size()));
  ::close(fd);
  v7[0] = 7;
  WriteFileBytes(dir.File("v7/vurn.hy3"), v7);
  const std::string C = "vurndb -C " + dir.path() + " ";
  const struct {
    const char* what;
    std::string args;
    int code;
    const char8_t* told;  // in the output, or empty
  } cases[] = {
      {"help", "vurndb --help", 0, u8"7 another program held the update lock"},
      {"check, sound", C + "check", 0, u8"OK: "},
      {"no command", "vurndb", 2, u8"usage:"},
      {"--wait without seconds", C + "--wait soon merge y.txt", 2, u8"--wait takes the seconds"},
      {"--wait negative", C + "--wait -1 merge y.txt", 2, u8"--wait takes the seconds"},
      {"no database", "vurndb -C " + dir.File("none") + " info", 3, u8""},
      {"check of another layout", "vurndb -C " + dir.File("v7") + " check", 3, u8"この形式のデータベースではありません（バージョン=7"},
      {"info of another layout", "vurndb -C " + dir.File("v7") + " info", 3, u8"この形式のデータベースではありません"},
      {"dump of another layout", "vurndb -C " + dir.File("v7") + " dump 7001", 3, u8"この形式のデータベースではありません"},
      {"code not in vurn.tag", C + "dump 1234", 4, u8""},
      {"not a list of listed issues", C + "master " + dir.File("list.csv") + " -o " + dir.File("new.tag"), 5, u8""},
      {"day already held", C + "merge --insert " + dir.File("held.txt"), 6, u8""},
      {"new file cannot be written", "ulimit -f 20000; " + std::string(VURN_BINARY_DIR) + "/" + C + "merge --insert " +
           dir.File("old.txt"), 8, u8"ファイルが大きすぎます"},
  };
  const uint64_t before = ContentHash(dir.File("vurn.hy3"));
  for (const auto& c : cases) {
    ToolRun r = c.args.rfind("ulimit", 0) == 0 ? RunCommand(c.args) : Tool(c.args);
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.out;
    if (*c.told) EXPECT_NE(r.out.find(U8(c.told)), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(ContentHash(dir.File("vurn.hy3")), before) << c.what;
  }
  // Another program's update: with --wait 0 at once, and nothing written.
  {
    OtherProgramsLock other(dir.path());
    ToolRun busy = Tool(C + "--wait 0 merge " + dir.File("y.txt"));
    EXPECT_EQ(busy.code, 7) << busy.out;
    EXPECT_NE(busy.out.find(U8(u8"ロックを取れません")), std::string::npos) << busy.out;
    EXPECT_EQ(ContentHash(dir.File("vurn.hy3")), before);
  }
  EXPECT_EQ(Tool(C + "merge " + dir.File("y.txt")).code, 0);
}

// The wait for another program's update is said at once, and the merge goes on as soon as
// the other program lets go.
TEST_F(DataTools, TheLockWaitIsSaidAtOnceAndEndsWhenTheOtherProgramLetsGo) {
  WriteFixtureDatabase(10, 20);
  WriteFileBytes(dir.File("y.txt"), DayFileText(20261210, {{0, 100, 110, 90, 105, "12"}}));
  OtherProgramsLock other(dir.path());
  const std::string command =
      std::string(VURN_BINARY_DIR) + "/vurndb -C " + dir.path() + " --wait 600 merge " + dir.File("y.txt") + " 2>&1";
  std::FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[512] = {};
  ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
  EXPECT_NE(std::string(line).find(U8(u8"他のプログラムがデータベースを更新中です。終わるのを最長 600 秒待ちます")),
            std::string::npos)
      << line;
  other.Release();
  std::string rest;
  while (std::fgets(line, sizeof line, p)) rest += line;
  const int status = ::pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rest;
  EXPECT_NE(rest.find("appended 20261210"), std::string::npos) << rest;
}

// SIGINT or SIGTERM during a merge (raised at a chosen point through VURN_TEST_RAISE) ends
// it at the next safe point with 128 + the signal and a message: before its last step the
// database stays byte for byte as before and no temporary file or undo file is left; once
// the last step is under way the merge completes and the message says so.
TEST_F(DataTools, AStopSignalLeavesTheDatabaseAsBeforeOrAsAfter) {
  const struct {
    const char* what;
    const char* raise;
    const char* options;
    int code;
    bool after;
  } cases[] = {
      {"append, between stocks", "stock:2", "", 130, false},
      {"append, at the commit's first write", "step:1", "", 130, true},
      {"insert, while the new file is written", "step:3:TERM", "--insert ", 143, false},
      {"insert, between stocks", "stock:4", "--insert ", 130, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool insert = *c.options != 0;
    const std::string day = insert ? "old.txt" : "y.txt";
    auto fresh = [&] {
      WriteFixtureDatabase(10, 20);
      WriteFileBytes(dir.File("y.txt"), DayFileText(20261210, {{0, 100, 110, 90, 105, "12"}, {5, 7, 8, 6, 7, "2"}}));
      WriteFileBytes(dir.File("old.txt"), DayFileText(20261102, {{0, 1, 1, 1, 1, "1"}, {5, 2, 2, 2, 2, "2"}}));
    };
    fresh();
    ASSERT_EQ(Tool("vurndb -C " + dir.path() + " merge " + c.options + dir.File(day)).code, 0);
    const uint64_t merged = ContentHash(dir.File("vurn.hy3"));
    fresh();
    const uint64_t before = ContentHash(dir.File("vurn.hy3"));
    ToolRun r = RunCommand(std::string("VURN_TEST_RAISE=") + c.raise + " " + VURN_BINARY_DIR + "/vurndb -C " +
                           dir.path() + " merge " + c.options + dir.File(day));
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(std::string(c.code == 130 ? "SIGINT" : "SIGTERM") + U8(u8" を受けて中断しました。")),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(U8(c.after ? u8"その前に処理は終わっていました" : u8"ファイルは元のままです")), std::string::npos)
        << r.out;
    EXPECT_EQ(ContentHash(dir.File("vurn.hy3")), c.after ? merged : before);
    EXPECT_TRUE(LeftoverTemporaries(dir.File("vurn.hy3")).empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("vurn.hy3.undo")));
    ToolRun check = Tool("vurndb -C " + dir.path() + " check");
    EXPECT_EQ(check.code, 0) << check.out;
  }
}

}  // namespace
