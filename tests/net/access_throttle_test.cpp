// The access throttle and the timed download on a fake clock (the scripted host's `now`;
// the fixture sets the computer's zone to Tokyo's).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "db/database_file.h"
#include "net/access_throttle.h"
#include "net/download_settings.h"
#include "net/timed_download.h"
#include "net/today_download.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/profile_file.h"
#include "shell/backfill_wiring.h"
#include "shell/settings.h"
#include "support/prt_text.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

// 2026-12-10 (a Thursday) 00:00 in Japan.
constexpr int64_t kThursday = 1796860800 - 9 * 3600;
// Seconds from the start of a day value, with no date arithmetic.
int64_t At(int64_t day, int hour, int minute) { return day + hour * 3600 + minute * 60; }

// Local time is computed from host.now in the fixed Tokyo zone, so dates and weekdays come out the
// same on any machine. Each test starts at 10:00 on the Thursday with settings reset and no timed
// download or busy flag.
class Throttle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock's times are Tokyo's: the computer's zone is the user's, here fixed.
    const char* zone = std::getenv("TZ");
    saved_zone_ = zone ? zone : "";
    had_zone_ = zone != nullptr;
    setenv("TZ", "JST-9", 1);
    tzset();
    ResetAllSettings();
    host.now = At(kThursday, 10, 0);
    fTimedDownload = 0;
    fBusy = 0;
  }
  void TearDown() override {
    // Removes the settings writer that a test added, before the settings are reset.
    DownloadStateChanged.Remove(saving_);
    ClearCommands();
    ResetAllSettings();
    fTimedDownload = 0;
    if (had_zone_) setenv("TZ", saved_zone_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::string saved_zone_;
  bool had_zone_ = false;
  void Count(int n) {
    for (int i = 0; i < n; ++i) CountAccess();
  }
  TempDir dir;
  ScriptedHost host;
  int saving_ = 0;  // the settings writer while a test joins it
};

// The window is 2100 seconds (35 minutes) counted from the latest request. A 101st request inside
// it blocks. Once the window ends, the next request starts the count again at 1.
TEST_F(Throttle, MoreThanAHundredRequestsInsideTheWindowBlockUntilItCloses) {
  Count(100);
  EXPECT_EQ(IsAccessBlocked(), 0);
  host.now += 34 * 60;  // still inside the window of the last request
  CountAccess();
  EXPECT_EQ(nHttpCount, 101);
  EXPECT_EQ(IsAccessBlocked(), 1);
  host.now += 2099;
  EXPECT_EQ(IsAccessBlocked(), 1);
  host.now += 1;  // 2100 seconds after the last request
  EXPECT_EQ(IsAccessBlocked(), 0);
  CountAccess();
  EXPECT_EQ(nHttpCount, 1);
}

// The reset clears only the count, so a new request inside the old window still compares with that
// LatestTime.
TEST_F(Throttle, TheResetKeepsTheWindow) {
  Count(101);
  const int64_t latest = LatestTime;
  host.now += 60;
  ResetAccessCount();
  EXPECT_EQ(nHttpCount, 0);
  EXPECT_EQ(LatestTime, latest);
}

// One request ten minutes ago does not block in general, but it does block today's download. The
// wait is 35 − 10 = 25 minutes. The box defaults to its second button, and No keeps the count.
TEST_F(Throttle, OneRecentRequestBlocksTodaysDownloadOnlyAndTheWarningShowsTheWait) {
  CountAccess();
  host.now += 10 * 60;
  EXPECT_EQ(IsAccessBlocked(), 0);
  EXPECT_EQ(IsTodayDownloadBlocked(), 1);
  host.Answer(IDNO, "Yahoo!ファイナンスへのアクセス規制中");
  EXPECT_FALSE(AccessAllowsCommand(IDM_TODAY_DOWNLOAD));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("25分00秒お待ちください"), std::string::npos);
  EXPECT_EQ(host.boxes[0].type & MB_DEFBUTTON2, static_cast<unsigned>(MB_DEFBUTTON2));
  EXPECT_EQ(nHttpCount, 1);
  // Yes goes on and resets the count only.
  const int64_t latest = LatestTime;
  host.Answer(IDYES);
  EXPECT_TRUE(AccessAllowsCommand(IDM_TODAY_DOWNLOAD));
  EXPECT_EQ(nHttpCount, 0);
  EXPECT_EQ(LatestTime, latest);
  EXPECT_TRUE(AccessAllowsCommand(IDM_BACKFILL));
}

// During a timed download, a block refuses with a log line and no box.
TEST_F(Throttle, TheTimedDownloadIsRefusedWithoutABox) {
  CountAccess();
  fTimedDownload = 1;
  EXPECT_FALSE(AccessAllowsCommand(IDM_TODAY_DOWNLOAD));
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(PrtHas("アクセス規制中のため自動ダウンロードを見送りました"));
}

// Hours appear only when non-zero, minutes are padded with a space to two places, and seconds are
// zero-padded. For example, 3725 = 1 h 2 min 5 s.
TEST_F(Throttle, WaitTimeForms) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {{3725, "1時間 2分05秒"}, {125, " 2分05秒"}, {9, " 9秒"}, {0, " 0秒"}, {36000, "10時間 0分00秒"}};
  for (const auto& c : cases) EXPECT_EQ(FormatWaitTime(c.seconds), c.text) << c.seconds;
}

TEST_F(Throttle, TheBlockSurvivesASaveAndReloadAsItChanges) {
  // With the writer joined, every change to the count is saved, so reloading restores the block.
  saving_ = DownloadStateChanged.Add(SaveDownloadState);
  Count(101);
  const int64_t latest = LatestTime;
  // No save at exit: the state was written as it changed.
  ResetAllSettings();
  EXPECT_EQ(nHttpCount, 0);
  LoadSettings();
  EXPECT_EQ(nHttpCount, 101);
  EXPECT_EQ(LatestTime, latest);
  EXPECT_EQ(IsAccessBlocked(), 1);
}

// LatestTime is stored as an int and read back as unsigned 32-bit, so 2199999000, past INT_MAX,
// survives. It is 1000 seconds before the clock, so the block holds.
TEST_F(Throttle, LatestTimeReadsBackUnsignedAndAFarFutureCountsAsZero) {
  // 2039: the low 32 bits look negative as an int.
  host.now = 2200000000LL;
  ProfileFile ini;
  ProfileSetInt(ini, "YahooBlock", "LatestTime", static_cast<int>(static_cast<uint32_t>(2199999000LL)));
  ProfileSetInt(ini, "YahooBlock", "HttpCount", 150);
  ASSERT_TRUE(ProfileSave(ini, dir.File("mirelo.ini").c_str()));
  LoadSettings();
  EXPECT_EQ(LatestTime, 2199999000LL);
  EXPECT_EQ(IsAccessBlocked(), 1);
  // A time far ahead of the clock would block for years: it counts as 0.
  host.now = At(kThursday, 10, 0);
  LoadSettings();
  EXPECT_EQ(LatestTime, 0);
  EXPECT_EQ(IsAccessBlocked(), 0);
}

// ---- The schedule.

class Schedule : public Throttle {
 protected:
  void SetUp() override {
    Throttle::SetUp();
    DoneDate = 0;
    // The target is 17:42 unless a test chooses another.
    DownloadHour = 17;
    DownloadMinute = 42;
  }
};

// The window runs from the target minute up to 17:52 inclusive. Firing stores today as a yyyymmdd
// number in DoneDate, which stops a second firing on the same date.
TEST_F(Schedule, FiresFromTheTargetMinuteToTenMinutesAfterOncePerDay) {
  const struct {
    int hour, minute, fires;
  } ticks[] = {{17, 41, 0}, {17, 42, 1}, {17, 52, 1}, {17, 53, 0}};
  for (const auto& t : ticks) {
    DoneDate = 0;
    host.now = At(kThursday, t.hour, t.minute);
    EXPECT_EQ(IsDownloadTime(), t.fires) << t.hour << ":" << t.minute;
  }
  DoneDate = 0;
  host.now = At(kThursday, 17, 45);
  EXPECT_EQ(IsDownloadTime(), 1);
  EXPECT_EQ(DoneDate, 20261210);
  host.now = At(kThursday, 17, 46);
  EXPECT_EQ(IsDownloadTime(), 0);  // done today
  // The same day of a later month is another day (2027-02-10, a Wednesday).
  host.now = At(kThursday, 17, 45) + 62 * 86400;
  EXPECT_EQ(IsDownloadTime(), 1);
}

// The Thursday plus two and three days is a Saturday and a Sunday. No firing and no log output.
TEST_F(Schedule, WeekendsNeverFireAndWriteNoDot) {
  for (int day : {2, 3}) {  // Saturday, Sunday
    const std::string before = PrtHistory();
    host.now = At(kThursday + day * 86400, 17, 45);
    EXPECT_EQ(IsDownloadTime(), 0);
    EXPECT_EQ(PrtHistory(), before);
  }
}

// Every chosen time falls from 17:00 to 18:59. The same seed gives the same time.
TEST_F(Schedule, TargetTimesStayInTheEveningWindow) {
  SeedDownloadRandom(12345);
  for (int i = 0; i < 200; ++i) {
    ChooseDownloadTime();
    EXPECT_TRUE(DownloadHour == 17 || DownloadHour == 18);
    EXPECT_GE(DownloadMinute, 0);
    EXPECT_LT(DownloadMinute, 60);
  }
  SeedDownloadRandom(7);
  ChooseDownloadTime();
  const int h = DownloadHour, m = DownloadMinute;
  SeedDownloadRandom(7);
  ChooseDownloadTime();
  EXPECT_EQ(DownloadHour, h);
  EXPECT_EQ(DownloadMinute, m);
}

// Globals, because a lambda without captures has to write them.
int g_today_runs;
int g_timed_seen;

TEST_F(Schedule, TheMinuteTimerCountsDownAndRunsTodaysDownloadUnattended) {
  g_today_runs = 0;
  RegisterCommand(IDM_TODAY_DOWNLOAD, [](int) {
    ++g_today_runs;
    g_timed_seen = fTimedDownload;
  });
  AutoDownload = 1;
  host.now = At(kThursday, 17, 42);
  fBusy = 1;
  // A busy program does not run the command. A main_windows answer of 2 does not run it either.
  OnMinuteTimer({});
  EXPECT_EQ(g_today_runs, 0);
  fBusy = 0;
  OnMinuteTimer({.main_windows = [] { return 2; }});
  EXPECT_EQ(g_today_runs, 0);
  // The command sees fTimedDownload set, and it is cleared afterwards. With no window, the
  // 29-second countdown is a sleep.
  OnMinuteTimer({});
  EXPECT_EQ(g_today_runs, 1);
  EXPECT_EQ(g_timed_seen, 1);
  EXPECT_EQ(fTimedDownload, 0);
  EXPECT_EQ(host.slept_ms, 29 * 1000);  // the countdown without a window
  EXPECT_TRUE(host.boxes.empty());
  OnMinuteTimer({});  // done for today
  EXPECT_EQ(g_today_runs, 1);
}

TEST_F(Schedule, AnInterruptedCountdownEndsTheDay) {
  g_today_runs = 0;
  RegisterCommand(IDM_TODAY_DOWNLOAD, [](int) { ++g_today_runs; });
  AutoDownload = 1;
  host.now = At(kThursday, 17, 43);
  // A timed countdown that returns 0 stops the run, yet the day is marked done.
  OnMinuteTimer({.count_down = [](int mode) { return mode == COUNT_DOWN_TIMED ? 0 : 1; }});
  EXPECT_EQ(g_today_runs, 0);
  EXPECT_EQ(DoneDate, 20261210);
}

TEST_F(Schedule, ABlockedTimedDownloadShowsNothingAndTriesWhenTheBlockEnds) {
  g_today_runs = 0;
  RegisterCommand(IDM_TODAY_DOWNLOAD, [](int) { ++g_today_runs; });
  AutoDownload = 1;
  host.now = At(kThursday, 17, 30);
  // One request at 17:30 keeps the window open until 17:30 + 35 minutes. The 17:42 tick moves the
  // target to that minute without a box.
  CountAccess();  // one history page: the window is open until 18:05
  host.now = At(kThursday, 17, 42);
  OnMinuteTimer({});
  EXPECT_EQ(g_today_runs, 0);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(DownloadHour, 18);
  EXPECT_EQ(DownloadMinute, 5);
  host.now = At(kThursday, 18, 4);
  OnMinuteTimer({});
  EXPECT_EQ(g_today_runs, 0);
  host.now = At(kThursday, 18, 5);
  OnMinuteTimer({});
  EXPECT_EQ(g_today_runs, 1);
}

// The timed countdown lasts 29 seconds and the rest countdown 2100 seconds (35:00), one tick per
// second.
TEST_F(Schedule, TheCountdownTicksThroughItsSecondsInBothModes) {
  for (int mode : {COUNT_DOWN_TIMED, COUNT_DOWN_REST}) {
    CountDown c = StartCountDown(mode);
    int ticks = 0;
    std::string text, first;
    while (CountDownTick(&c, &text)) {
      if (ticks++ == 0) first = text;
    }
    EXPECT_EQ(ticks, mode == COUNT_DOWN_TIMED ? 29 : 2100);
    EXPECT_EQ(first, mode == COUNT_DOWN_TIMED ? "29秒" : "35分00秒");
  }
}

}  // namespace
