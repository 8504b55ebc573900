// The dialog "FUN_DOWNLOAD": its choices, the run shown in its own bar and times, and Cancel
// during a run of every stock, which keeps the stocks fetched so far.
#include "net/ui/company_download_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/shown_stock.h"
#include "db/price_model.h"
#include "net/company_file.h"
#include "net/net_config.h"
#include "platform/host.h"
#include "platform/qt/qt_codepage.h"
#include "support/db_fixture.h"
#include "support/loopback_net.h"
#include "support/program_state.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "support/utf8.h"
#include "support/qt/controls.h"

namespace {

// Builds a reply page with the given title and a body holding an industry heading and the value
// 電気機器, so the two page kinds routed below differ only in their titles.
std::string Page(const char8_t* title) {
  return U8(u8"<html><head><title>") + U8(title) + U8(u8"</title></head><body><p>東証業種名</p><p>電気機器</p></body></html>");
}

// Every stock costs two requests, one to the gaiyo path and one to the kessan path. The routes are
// keyed by codes 7000 to 7002, which the record checks below expect the three fixture stocks to
// carry.
class FunDialogTest : public LoopbackNetTest {
 protected:
  void SetUp() override {
    LoopbackNetTest::SetUp();
    ResetProgramState();
    ResetFunBuffer();
    // The company address is set before the server starts, so the dialog's requests go to the
    // routed paths.
    CurrentNetConfig().company_url = "https://company.test";
    const std::vector<Fundamental> stocks = FixtureStocks(3);
    for (int n = 0; n < 3; ++n) fundamental[n] = stocks[static_cast<size_t>(n)];
    // LastKabu is the stock count that the dialog's run covers, and the progress bar's range comes
    // from it.
    LastKabu = 3;
    StartServer();
    for (int32_t code : {7000, 7001, 7002}) {
      server->Route("/nkd/company/gaiyo/?scode=" + std::to_string(code), PageReply(Page(u8"企業概要社員数や役員報酬・資本金")));
      server->Route("/nkd/company/kessan/?scode=" + std::to_string(code), PageReply(Page(u8"決算発表や業務・財務情報")));
    }
  }
  void TearDown() override {
    ResetFunBuffer();
    ResetProgramState();
    LoopbackNetTest::TearDown();
  }
  // Counts requests for one code across both page kinds. The space after the number ends the
  // request target, so code 700 would not also count requests for 7000.
  int Requests(int32_t code) const {
    int n = 0;
    for (const loopback::Request& r : server->requests())
      if (r.bytes.find("scode=" + std::to_string(code) + " ") != std::string::npos) ++n;
    return n;
  }
  TempDir dir;
  ScriptedHost host;
};

TEST_F(FunDialogTest, TheRunMovesTheDialogsControlsAndCancelKeepsWhatCame) {
  std::vector<int> values;
  QString elapsed_seen, remaining_seen;
  bool seen = false;
  // ShowCompanyDownloadDialog blocks in the dialog's own event loop. A zero-delay timer is how the
  // test acts on the dialog once it is up.
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    seen = true;
    EXPECT_EQ(d->objectName(), u"FUN_DOWNLOAD"_qs);
    EXPECT_TRUE(Control<QRadioButton>(d, IDC_FUN_SHOWN)->isChecked());
    auto* bar = Control<QProgressBar>(d, IDC_FUN_PROGRESS);
    auto* elapsed = Control<QLabel>(d, IDC_FUN_ELAPSED);
    auto* remaining = Control<QLabel>(d, IDC_FUN_REMAINING);
    ASSERT_TRUE(bar && elapsed && remaining && Control<QLabel>(d, IDC_FUN_TEXT));
    // The bar counts stock indices from 0, so three stocks give a maximum of 2.
    EXPECT_EQ(bar->maximum(), 2);  // LastKabu - 1
    EXPECT_EQ(elapsed->text(), u"--:--"_qs);
    // At the second stock: time has passed, and the user presses Cancel.
    QObject::connect(bar, &QProgressBar::valueChanged, [&, d](int v) {
      // Each value change moves the scripted clock on 90 s. This makes the elapsed and remaining
      // labels predictable.
      values.push_back(v);
      host.now += 90;
      if (v == 1) Control<QPushButton>(d, IDCANCEL)->click();
    });
    // Choosing every stock replaces the default choice of the shown stock only.
    Control<QRadioButton>(d, IDC_FUN_ALL)->setChecked(true);
    // The whole run happens inside this click, so the labels read just after it hold the last
    // times shown before Cancel took effect.
    Control<QPushButton>(d, IDOK)->click();
    elapsed_seen = elapsed->text();
    remaining_seen = remaining->text();
  });
  EXPECT_EQ(ShowCompanyDownloadDialog(nullptr), 1);
  ASSERT_TRUE(seen);
  // Only value 1 is seen: the Cancel pressed at the second stock stops the run before the third.
  EXPECT_EQ(values, std::vector<int>{1});
  // The second stock's second page: 90 s for 2 of 3 stocks.
  EXPECT_EQ(elapsed_seen, u"1分30秒"_qs);
  // At 90 s for 2 stocks, that is 45 s a stock, and one stock is left, which gives 0分45秒.
  EXPECT_EQ(remaining_seen, u"0分45秒"_qs);
  EXPECT_EQ(Requests(7001), 2);  // the stock under way is finished
  EXPECT_EQ(Requests(7002), 0);
  // The buffer is emptied so the reads below come from the file, not from what the run left in
  // memory.
  ResetFunBuffer();
  ASSERT_EQ(ReadFun(1, 1), 1);
  EXPECT_EQ(FunBuf.code, 7001);
  ASSERT_EQ(ReadFun(2, 1), 1);
  // Record 2 still has code 0 because the third stock was never fetched or written.
  EXPECT_EQ(FunBuf.code, 0);
}

TEST_F(FunDialogTest, TheShownStockShowsTheConnectingTextAndTimes) {
  // With the default choice only the shown stock is fetched; index 2 is the stock routed as 7002.
  DispNum = 2;
  QString text, elapsed;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    auto* bar = Control<QProgressBar>(d, IDC_FUN_PROGRESS);
    QObject::connect(bar, &QProgressBar::valueChanged, [&, d](int) {
      // 3 s a step: the elapsed label read after the run shows the clock as it stood before the
      // second page.
      host.now += 3;
      text = Control<QLabel>(d, IDC_FUN_TEXT)->text();
    });
    Control<QPushButton>(d, IDOK)->click();
    elapsed = Control<QLabel>(d, IDC_FUN_ELAPSED)->text();
  });
  EXPECT_EQ(ShowCompanyDownloadDialog(nullptr), 1);
  EXPECT_EQ(text, u"インターネットに接続中です。\n１０秒ほどお待ち下さい。"_qs);
  EXPECT_EQ(elapsed, u"0分03秒"_qs);  // shown again before the second page
  EXPECT_EQ(Requests(7002), 2);
  // The other stocks get no requests when only the shown one is chosen.
  EXPECT_EQ(Requests(7000), 0);
}

}  // namespace
