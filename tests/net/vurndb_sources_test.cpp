// "vurndb sources" against the loopback server: each web source's page read by its own
// reader, a page whose layout changed, a site that does not answer, the exit codes, and
// nothing counted or written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "support/db_fixture.h"
#include "support/loopback_net.h"
#include "support/program_state.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/today_pages.h"
#include "support/utf8.h"

namespace {

// Friday 2026-12-11 18:00 in Japan, the tool's clock.
constexpr int64_t kFridayEvening = 1796979600;

std::string Row(const std::vector<std::string>& cells) {
  std::string s = "<tr>";
  for (const std::string& c : cells) s += "<td>" + c + "</td>";
  return s + "</tr>\n";
}

class VurndbSources : public LoopbackNetTest {
 protected:
  void SetUp() override {
    LoopbackNetTest::SetUp();
    if (::access((std::string(VURN_BINARY_DIR) + "/vurndb").c_str(), X_OK) != 0) GTEST_SKIP() << "vurndb not built";
    StartServer();
  }
  void TearDown() override {
    ResetProgramState();
    LoopbackNetTest::TearDown();
  }
  // The settings of the folder: every site on the loopback server but the daily-bar site,
  // which goes to daily_port.
  void Settings(int daily_port) {
    const std::string port = std::to_string(server->port());
    ini = "[Https]\nCAFile=" + loopback::HttpsServer::CaFile() + "\nConnectTo=portal.test=127.0.0.1:" + port +
          ",chart.test=127.0.0.1:" + port + ",info.test=127.0.0.1:" + std::to_string(daily_port) +
          "\n[WebSource]\nPortal=https://portal.test\nChartApi=https://chart.test\nStockInfo=https://info.test\n"
          "ProbeCode=7001\n[YahooBlock]\nLatestTime=" +
          std::to_string(kFridayEvening - 600) + "\nHttpCount=3\n";
    WriteFileBytes(dir.File("mirelo.ini"), ini);
  }
  void ServeGoodPages() {
    QuoteFigures figures;
    figures.time_text = "12/11";
    figures.limit_date = "12/11";
    figures.open = figures.high = figures.low = figures.close = "1,000";
    figures.volume = "100";
    Serve(QuotePath("7001.T"), QuotePage(figures));
    Serve("/quote/7001.T/history",
          "<table>" + Row({"2026/12/11", "990", "1,010", "980", "1,000", "12,300", "1,000"}) +
              Row({"2026/12/10", "980", "1,000", "970", "990", "11,000", "990"}) + "</table>");
    Serve("/v8/finance/chart/7001.T?range=5d&interval=1d&events=split%7Cdiv",
          ChartJson("7001.T", std::to_string(kFridayEvening - 9 * 3600), "990", "1010", "980", "1000", "12300"));
    Serve("/stock/7001/daily_bar",
          "<table>" + Row({"2026/12/11", "990", "1,010", "980", "1,000", "0", "12,300"}) + "</table>");
  }
  CommandRun Sources() {
    return RunCommandAt(std::string(VURN_BINARY_DIR) + "/vurndb -C " + dir.path() + " sources", kFridayEvening);
  }
  TempDir dir;
  std::string ini;
};

TEST_F(VurndbSources, EverySourceAnsweredAndReadIsZero) {
  WriteFixtureDatabase(3, 10);
  Settings(server->port());
  ServeGoodPages();
  const CommandRun r = Sources();
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* line : {"portal quote: OK", "portal history: OK", "chart api: OK", "daily bars: OK"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_NE(r.out.find(U8(u8"12/11 15:30 の株価")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(U8(u8"2 日分の株価")), std::string::npos) << r.out;
  // The throttle as the settings hold it (the minutes left depend on how the clock runs under
  // the test's clock library); the pages fetched are not counted, nothing is saved.
  EXPECT_NE(r.out.find(U8(u8"throttle: アクセス回数 3 回、休止の期間中です（残り")), std::string::npos) << r.out;
  EXPECT_EQ(ReadFileBytes(dir.File("mirelo.ini")), ini);
  EXPECT_EQ(Requests("GET "), 4);
}

// One good page, one whose layout changed, one site nobody answers: the changed page
// decides the code (the program must follow the site; trying later does not help).
TEST_F(VurndbSources, AChangedPageAndASiteThatDoesNotAnswer) {
  Settings(server->port());
  ServeGoodPages();
  Serve("/quote/7001.T/history", "<div>" + Row({"12月11日", "990", "1,010", "980", "1,000"}) + "</div>");
  int nobody = 0;
  {
    loopback::HttpsServer gone;  // started and ended: nobody listens on its port
    nobody = gone.port();
  }
  Settings(nobody);
  CommandRun r = Sources();
  EXPECT_EQ(r.code, 9) << r.out;
  EXPECT_NE(r.out.find("portal quote: OK"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(U8(u8"portal history: 読めません")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(U8(u8"株価の行が読めません")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(U8(u8"daily bars: 応答なし")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(U8(u8"応答がありません（")), std::string::npos) << r.out;
  // With the history page mended only the silent site is left: try later.
  ServeGoodPages();
  r = Sources();
  EXPECT_EQ(r.code, 7) << r.out;
  EXPECT_NE(r.out.find(U8(u8"daily bars: 応答なし")), std::string::npos) << r.out;
  // An error page is an answer whose page was not read.
  Settings(server->port());
  ServeGoodPages();
  Serve("/stock/7001/daily_bar", "gone", 404);
  r = Sources();
  EXPECT_EQ(r.code, 9) << r.out;
  EXPECT_NE(r.out.find(U8(u8"HTTP 404 のページが返りました")), std::string::npos) << r.out;
}

}  // namespace
