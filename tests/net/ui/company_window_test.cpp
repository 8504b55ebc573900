// The company window: its texts for a hand-made record and for the peer comparison, the
// change chart's geometry, following the shown stock, scrolling, the buttons and Esc.
#include "net/ui/company_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "chart/shown_stock.h"
#include "db/price_model.h"
#include "db/database_file.h"
#include "db/master_file.h"
#include "db/sample_data.h"
#include "db/stock_code.h"
#include "lists/screening_snapshot.h"
#include "net/company_file.h"
#include "net/company_sample.h"
#include "net/company_view.h"
#include "platform/codepage.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "support/db_fixture.h"
#include "support/program_state.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"
#include "support/utf8.h"

namespace {

// The view records its lines as CP932 bytes, so each expected text is converted before it is
// compared.
std::string Cp932(const std::string& utf8) { return Utf8ToCp932(utf8); }

// Matches a whole line exactly, not a substring of one.
bool HasText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A downloaded record: three full years, sales 1,000 -> 1,750 -> 2,000 (+75 %, +100 %).
void WriteHandMadeRecord(int n) {
  // The record for stock n is read, cleared and filled, then written back. This file write must
  // succeed before the read.
  ASSERT_EQ(WriteFun(0, 0), 1);
  ASSERT_EQ(ReadFun(n, 1), 1);
  ClearFunRecord(&FunBuf);
  // The record takes the stock's code so the window finds it for that stock.
  FunBuf.code = fundamental[n].code;
  Cp932CopyTruncated(FunBuf.text[FUN_HOMEPAGE], FUN_TEXT_SIZE, "https://www.example.co.jp/");
  Cp932CopyTruncated(FunBuf.text[FUN_INDUSTRY], FUN_TEXT_SIZE, Cp932(U8(u8"電気機器")));
  const char* periods[] = {"2024.03", "2025.03", "2026.03"};
  const char* sales[] = {"1,000", "1,750", "2,000"};
  // The per-share net assets fall from 500 to 450 in the last year, which is the -10.00% line the
  // long page test looks for.
  const char* bps[] = {"500", "500", "450"};
  for (int r = 0; r < 3; ++r) {
    SetFunCell(FunBuf.table[r][0], periods[r]);
    SetFunCell(FunBuf.table[r][1], sales[r]);
    SetFunCell(FunBuf.table[r][8], bps[r]);
    // Column 2 gets the same value in every year, so that series shows no change.
    SetFunCell(FunBuf.table[r][2], "100");
  }
  ASSERT_EQ(WriteFun(n, 2), 1);
}

class CompanyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ResetShownStock();
    ResetFunBuffer();
    ClearCommands();
    // Zeroing pht_value leaves stock 3 with no valuation figures; only stocks 0 to 2 get figures
    // below.
    std::memset(pht_value, 0, sizeof pht_value);
    const std::vector<Fundamental> stocks = FixtureStocks(4);
    for (int n = 0; n < 4; ++n) {
      fundamental[n] = stocks[static_cast<size_t>(n)];
      std::strcpy(fundamental[n].industry, "x");  // one industry, one market: four peers
    }
    // Stock 3 is an index with an industry of its own, so the peer set for the others has three
    // members.
    fundamental[3].flag = FLAG_INDEX;
    std::strcpy(fundamental[3].industry, "idx");
    LastKabu = 4;
    // PER 10, 0 (no earnings), 20; PBR 1, 2, 3; ROE 5, 8, -1; yields 1, 2, 3.
    const double per[] = {10, 0, 20}, pbr[] = {1, 2, 3}, roe[] = {5, 8, -1}, yield[] = {1, 2, 3};
    for (int n = 0; n < 3; ++n) {
      // Each entry is ordered PER, PBR, yield; ROE lives on the stock record instead.
      pht_value[n] = {per[n], pbr[n], yield[n]};
      fundamental[n].roe = roe[n];
    }
    owner = new QWidget;
    // The window hangs off owner with empty hooks. Deleting owner in TearDown removes it along
    // with anything still open.
    RegisterCompanyWindow(owner, {});
  }
  void TearDown() override {
    delete owner;
    ClearCommands();
    ResetFunBuffer();
    ResetShownStock();
    ResetProgramState();
  }
  // Opens the window through its menu command and checks that the command shows as checked. The
  // pending events run before the repaint so the view has a size when it records its lines.
  CompanyWindow* Open() {
    EXPECT_TRUE(OnCommand(IDM_COMPANY_INFO));
    CompanyWindow* w = TheCompanyWindow();
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(CommandCheckState(IDM_COMPANY_INFO), 1);
    QApplication::processEvents();  // shown and exposed before it is painted
    w->View()->repaint();
    w->repaint();
    return w;
  }

  TempDir dir;
  ScriptedHost host;
  QWidget* owner = nullptr;
};

// Worked figures: PER averages (10 + 20) / 2 = 15 with the 0 left out, ROE averages (5 + 8) / 2 =
// 6.5 with the -1 left out, and yield averages (1 + 2 + 3) / 3 = 2. Stock 0 places first on its
// lowest PER, third on its lowest PBR and second on ROE 5 against 8.
TEST_F(CompanyWindowTest, PeerStatistics) {
  const FunPeerStats a = ComputePeerStats(0);
  EXPECT_EQ(a.n, 3);  // the index is of another industry
  EXPECT_EQ(a.place[FUN_PER], 1);  // the peer with PER 0 is not ranked ahead
  EXPECT_DOUBLE_EQ(a.average[FUN_PER], 15);  // nor averaged
  EXPECT_EQ(a.place[FUN_PBR], 3);
  EXPECT_EQ(a.place[FUN_ROE], 2);
  EXPECT_DOUBLE_EQ(a.average[FUN_ROE], 6.5);  // the negative ROE is left out
  EXPECT_DOUBLE_EQ(a.average[FUN_YIELD], 2);
  const FunPeerStats b = ComputePeerStats(1);
  EXPECT_EQ(b.place[FUN_PER], b.n);  // PER 0: the last place
}

TEST_F(CompanyWindowTest, ChangeChartGeometry) {
  const FunChartBox box = FunChartBoxAt(0);
  // The chart band for row 0 runs from pixel 28 down to 210, and a change of 60 maps to the top
  // edge.
  EXPECT_EQ(box.top, 28);
  EXPECT_EQ(box.bottom, 210);
  EXPECT_EQ(box.Y(60), 28);
  FunSegment s;
  // +75 %: the line leaves the top edge at x = 98.
  ASSERT_TRUE(FunClipSegment(box, 30, 0, 115, 75, &s));
  EXPECT_EQ(s.x1, 98);
  EXPECT_EQ(s.y1, box.top);
  EXPECT_FALSE(FunClipSegment(box, 115, 75, 200, 100, &s));  // both beyond the top
  ASSERT_TRUE(FunClipSegment(box, 115, 75, 200, 0, &s));     // back inside
  // Falling from 75 to 0, the line re-enters at 60 after 15 of its 75 units, which is 17 pixels
  // past 115.
  EXPECT_EQ(s.x0, 115 + 85 * 15 / 75);
  ASSERT_TRUE(FunClipSegment(box, 115, 80, 200, -80, &s));   // across the whole band
  // From 80 to -80 is a drop of 160. It enters the band after 20 units and leaves at the bottom
  // after 140, at -60, so the band spans -60 to +60.
  EXPECT_EQ(s.x0, 115 + 85 * 20 / 160);
  EXPECT_EQ(s.x1, 115 + 85 * 140 / 160);
  EXPECT_EQ(s.y1, box.bottom);
  // An interim row of 500 against a year of 1000 is no change; "--" hides a series.
  FunRecord r;
  ClearFunRecord(&r);
  SetFunCell(r.table[0][1], "1,000");
  SetFunCell(r.table[1][1], "500");
  SetFunCell(r.table[1][0], Cp932(U8(u8"2026.09中")).c_str());
  const FunChange c = FunChangeOf(r, 1);
  EXPECT_TRUE(c.shown);
  EXPECT_FALSE(c.has_r2);
  // Row 1 is an interim row (its period ends in 中). Its 500 against the year's 1,000 counts as no
  // change, and it has no second ratio.
  EXPECT_DOUBLE_EQ(c.r1, 0);
  // Column 8 is never set in this record, so that series is not shown.
  EXPECT_FALSE(FunChangeOf(r, 8).shown);
  unsigned rgb = 1;
  // A first value of 0 gives no verdict. Otherwise rising, falling and equal pairs each get their
  // own text, and the first two set distinct colours.
  EXPECT_STREQ(FunVerdict(0, 5, &rgb), "----");
  EXPECT_EQ(std::string(FunVerdict(5, 6, &rgb)), Cp932(U8(u8"上昇")));
  EXPECT_EQ(rgb, 0x0000FFu);
  EXPECT_EQ(std::string(FunVerdict(6, 5, &rgb)), Cp932(U8(u8"下降")));
  EXPECT_EQ(rgb, 0xFF0000u);
  EXPECT_EQ(std::string(FunVerdict(5, 5, &rgb)), Cp932(U8(u8"不変")));
}

TEST_F(CompanyWindowTest, ShortPageWithoutRecordAndIndexLine) {
  // Without a downloaded record the window shows the short page. Its PER line reads stock 0's PER
  // 10, place 1 of 3 and the peer average of 15.
  CompanyWindow* w = Open();
  const auto& texts = w->View()->Texts();
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8"業種　: x"))));
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8"ＰＥＲ　　:  10.00倍　   1/  3    15.00倍"))));
  // There is no homepage address without a record, so that button is disabled.
  EXPECT_FALSE(w->Button(IDM_FUN_HOMEPAGE)->isEnabled());
  EXPECT_TRUE(w->Button(IDM_FUN_DETAIL)->isEnabled());
  EXPECT_NE(w->BandText().find(Cp932(U8(u8"テスト会社0"))), std::string::npos);
  // The chart shows the index: the window follows.
  ShowStock(3);
  // The window follows the chart only after being told of the change; an index gets a single line
  // and no detail download.
  TellShownStockChange();
  w->View()->repaint();
  EXPECT_EQ(w->View()->Texts(), std::vector<std::string>{Cp932(U8(u8"指標のため「企業情報」なし。"))});
  EXPECT_FALSE(w->Button(IDM_FUN_DETAIL)->isEnabled());
}

TEST_F(CompanyWindowTest, LongPageForAHandMadeRecord) {
  WriteHandMadeRecord(0);
  CompanyWindow* w = Open();
  // The window is made tall enough for the long page's lines to be recorded.
  w->resize(520, 800);
  QApplication::processEvents();
  w->View()->repaint();
  const auto& texts = w->View()->Texts();
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8" ＜企業情報＞"))));
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8"    業種  : 電気機器"))));
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8"売上高            :          1,000 |         1,750 |         2,000 |"))));
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8"連結決算数値の変動率"))));
  EXPECT_TRUE(HasText(texts, " 75.00%"));   // sales, first step
  EXPECT_TRUE(HasText(texts, "100.00%"));   // sales against row 0
  EXPECT_TRUE(HasText(texts, "-10.00%"));   // net assets per share
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8"上昇"))));
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8"下降"))));
  EXPECT_TRUE(w->Button(IDM_FUN_HOMEPAGE)->isEnabled());
  // The address opens through the host, which records it instead of launching anything.
  OnCommand(IDM_FUN_HOMEPAGE);
  ASSERT_EQ(host.urls.size(), 1u);
  EXPECT_EQ(host.urls[0], "https://www.example.co.jp/");
}

TEST_F(CompanyWindowTest, AnAddressFromAPageIsCheckedOnClick) {
  WriteHandMadeRecord(0);
  ASSERT_EQ(ReadFun(0, 1), 1);
  // An address holding a space disables the button, and the click below opens nothing.
  Cp932CopyTruncated(FunBuf.text[FUN_HOMEPAGE], FUN_TEXT_SIZE, "https://x.test/a b");
  ASSERT_EQ(WriteFun(0, 2), 1);
  CompanyWindow* w = Open();
  EXPECT_FALSE(w->Button(IDM_FUN_HOMEPAGE)->isEnabled());
  OnCommand(IDM_FUN_HOMEPAGE);
  ASSERT_EQ(ReadFun(0, 1), 1);
  // A non-http scheme ahead of "http:" is refused as well, so neither click adds to host.urls.
  Cp932CopyTruncated(FunBuf.text[FUN_HOMEPAGE], FUN_TEXT_SIZE, "javascript:alert(1)//http:");
  ASSERT_EQ(WriteFun(0, 2), 1);
  OnCommand(IDM_FUN_HOMEPAGE);
  EXPECT_TRUE(host.urls.empty());
  // The performance button builds its address from the stock's code, 7000 here.
  OnCommand(IDM_FUN_PERFORMANCE);
  ASSERT_EQ(host.urls.size(), 1u);
  EXPECT_NE(host.urls[0].find("/quote/7000"), std::string::npos);
  EXPECT_NE(host.urls[0].find("/performance"), std::string::npos);
}

TEST_F(CompanyWindowTest, ScrollingAndEsc) {
  WriteHandMadeRecord(0);
  CompanyWindow* w = Open();
  w->resize(520, 60 + 14 * 20);
  QApplication::processEvents();
  CompanyView* v = w->View();
  // One wheel notch (-120) scrolls 3 lines.
  v->WheelBy(-120);
  EXPECT_EQ(v->ScrollPos(), 3);
  v->WheelBy(-120 * 100);
  const int page = v->height() / 14;
  // Scrolling far down stops at the last full page: 90 lines less as many 14-pixel rows as fit in
  // the view.
  EXPECT_EQ(v->ScrollPos(), 90 - page);
  v->WheelBy(120 * 200);
  // Scrolling far up stops at 0.
  EXPECT_EQ(v->ScrollPos(), 0);
  // Without a long page the position stays 0.
  ShowStock(1);
  TellShownStockChange();
  v->WheelBy(-360);
  EXPECT_EQ(v->ScrollPos(), 0);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Esc closes the window, but the object goes only when deferred deletes are run. Until then
  // TheCompanyWindow would still return it.
  QApplication::sendEvent(w, &esc);
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TheCompanyWindow(), nullptr);
  EXPECT_EQ(CommandCheckState(IDM_COMPANY_INFO), 0);
}

TEST_F(CompanyWindowTest, DetailRunsTheDialogAndRepaints) {
  // The hook is a lambda with no captures, so it counts its calls through a static variable; it is
  // reset here because statics outlive a test.
  static int runs = 0;
  runs = 0;
  delete owner;
  // A fresh owner is needed to register the window again with a detail hook that writes a record
  // and reports 1.
  owner = new QWidget;
  RegisterCompanyWindow(owner, {nullptr, [](QWidget*) {
                           ++runs;
                           WriteHandMadeRecord(0);
                           return 1;
                         }});
  CompanyWindow* w = Open();
  EXPECT_FALSE(w->Button(IDM_FUN_HOMEPAGE)->isEnabled());
  OnCommand(IDM_FUN_DETAIL);
  EXPECT_EQ(runs, 1);
  // After the dialog hook returns, the window is enabled again and has reread the record, so the
  // homepage button now has an address.
  EXPECT_TRUE(w->isEnabled());
  EXPECT_TRUE(w->Button(IDM_FUN_HOMEPAGE)->isEnabled());
  w->View()->repaint();
  EXPECT_TRUE(HasText(w->View()->Texts(), Cp932(U8(u8" ＜企業情報＞"))));
  OnCommand(IDM_COMPANY_INFO);  // the command again closes it
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TheCompanyWindow(), nullptr);
}

// A sample stock as the program shows it on the sample data, saved as a picture in the build
// folder for a look at the layout (company_window_6501.png).
TEST_F(CompanyWindowTest, SampleStockPicture) {
  // The sample data is written, its tags and database are loaded, and the sample mode is
  // confirmed. The period ladder and every stock's values are then rebuilt before the sample
  // company file is written, because the peer line needs those values.
  ResetProgramState();
  ASSERT_EQ(WriteSampleData(dir.path()), 0);
  ASSERT_GT(LoadTag(), 0);
  ASSERT_TRUE(VURN_file_in(-1, 0));
  ASSERT_EQ(fSampleDB, 1);
  MakePeriodLadder();
  RebuildAllPht(false);
  ASSERT_EQ(WriteSampleCompanyFile(dir.path()), 0);
  ShowStock(Code_to_StockNum(6501));
  CompanyWindow* w = Open();
  w->resize(520, 700);
  QApplication::processEvents();
  w->View()->repaint();
  const auto& texts = w->View()->Texts();
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8" ＜同市場同業種内比較(東証プライム : 電気機器)＞"))));
  EXPECT_TRUE(HasText(texts, Cp932(U8(u8"    業種  : 電気機器"))));
  EXPECT_FALSE(w->Button(IDM_FUN_DETAIL)->isEnabled());  // no download on the sample data
  // The picture is saved in the build folder so the layout can be looked at by hand.
  EXPECT_TRUE(w->grab().save(QString::fromStdString(std::string(VURN_BINARY_DIR) + "/company_window_6501.png")));
}

}  // namespace
