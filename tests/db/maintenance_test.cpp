// Database maintenance: the CSV export, the deletion kinds and the repair after a version
// change, on small fixture databases.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "db/csv_export.h"
#include "db/database_check.h"
#include "db/database_file.h"
#include "db/etf_repair.h"
#include "db/maintenance_settings.h"
#include "db/master_file.h"
#include "db/packed_value.h"
#include "db/price_deletion.h"
#include "db/record_io.h"
#include "db/record_notices.h"
#include "platform/file_replace.h"
#include "platform/working_folder.h"
#include "support/db_fixture.h"
#include "support/program_state.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

// Unpacks a packed price or volume to an int.
int V(uint16_t p) { return Packed_to_Value(p); }

class Maintenance : public ::testing::Test {
 protected:
  // CsvOut, told and finished are cleared so each test starts empty. told and finished are static
  // because the callbacks capture nothing.
  void SetUp() override {
    ResetProgramState();
    CsvOut[0] = 0;
    told.clear();
    finished = 0;
    stored_ = RecordStored.Add([](int s, const Hiashi&) { told.push_back(s); });
    finished_ = StoreFinished.Add([] { ++finished; });
  }
  // Only the callbacks are removed here; SetUp resets the program state.
  void TearDown() override {
    RecordStored.Remove(stored_);
    StoreFinished.Remove(finished_);
  }
  // The fixture is written, then the tag and both VURN_file_in parts are loaded; any failure stops
  // this helper.
  void Load(int stocks, int days) {
    WriteFixtureDatabase(stocks, days);
    ASSERT_NE(LoadTag(), 0);
    ASSERT_EQ(VURN_file_in(-1, 0), 1);
    ASSERT_EQ(VURN_file_in(-1, 1), 1);
  }
  // The record starts zeroed, so a failed read returns zeros as well as failing the expectation.
  Hiashi Record(int s) {
    Hiashi h{};
    EXPECT_EQ(ReadRecord(s, &h), 1);
    return h;
  }
  static std::vector<int> told;
  static int finished;
  int stored_ = 0, finished_ = 0;  // handles in the record notices
  TempDir dir;
  ScriptedHost host;
};
std::vector<int> Maintenance::told;
int Maintenance::finished;

TEST_F(Maintenance, ExportsTheShownStockOverItsRange) {
  Load(3, 10);
  // Stock 1 holds margin balances and starts on day 2.
  Hiashi h = Record(1);
  // Margin balances and a start on day 2 are written back, so the export begins on day 2 with
  // eight fields.
  h.flag |= FLAG_MARGIN;
  h.start = 2;
  h.margin_buy[2] = Value_to_Packed(500);
  h.margin_sell[2] = Value_to_Packed(600);
  ASSERT_EQ(WriteRecord(1, &h), 1);
  ASSERT_EQ(::mkdir(dir.File("out").c_str(), 0777), 0);
  std::snprintf(CsvOut, sizeof CsvOut, "out");  // a relative folder lies in the working folder

  // Answers are taken by title: export only this stock, Cancel the range and folder questions,
  // then OK the final check and the end notice.
  host.Answer(IDYES, "この銘柄だけを変換しますか？");
  host.Answer(IDCANCEL, "日付範囲の指定");
  host.Answer(IDCANCEL, "出力ディレクトリの指定");
  host.Answer(IDOK, "最終確認");
  host.Answer(IDOK, "変換終了");
  ExportCsv(1, {});
  const std::string text = ReadFileBytes(dir.File("out/7001.txt"));
  const std::string first_line = text.substr(0, text.find("\r\n") + 2);
  // Fields are tab-separated: date, open, high, low, close and volume, then margin buy and sell;
  // each line ends in CRLF, the last one too.
  EXPECT_EQ(first_line, std::to_string(nikkei_date[2]) + "\t1011\t1014\t1009\t1012\t300\t500\t600\r\n");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_NE(text.find(std::to_string(nikkei_date[9]) + "\t1018\t1021\t1016\t1019\t1000\t0\t0\r\n"), std::string::npos);
  // Only stock 1 was exported, and one wait text was shown.
  EXPECT_EQ(::access(dir.File("out/7000.txt").c_str(), F_OK), -1);
  EXPECT_EQ(host.wait_texts.size(), 1u);

  // A stock without margins has six fields.
  EXPECT_EQ(CsvFileText(Record(0), 0, 0), std::to_string(nikkei_date[0]) + "\t999\t1002\t997\t1000\t100\r\n");
}

TEST_F(Maintenance, ExportsEveryStockAndRefusesAMissingFolderFirst) {
  Load(3, 10);
  std::snprintf(CsvOut, sizeof CsvOut, "%s", dir.File("missing").c_str());
  // The first run goes on to export all stocks into a folder that does not exist: the last box
  // reports the missing folder, and the folder is not created.
  host.Answer(IDNO);
  host.Answer(IDOK, "全銘柄CSV出力");
  host.Answer(IDCANCEL);
  host.Answer(IDCANCEL);
  host.Answer(IDOK);  // the report
  ExportCsv(0, {});
  EXPECT_NE(host.boxes.back().text.find("フォルダがありません"), std::string::npos);
  EXPECT_EQ(::access(dir.File("missing").c_str(), F_OK), -1);

  // The folder chosen replaces CsvOut; every stock gets its file.
  ASSERT_EQ(::mkdir(dir.File("all").c_str(), 0777), 0);
  host.Answer(IDNO);
  host.Answer(IDOK);
  host.Answer(IDCANCEL);
  // OK to the folder question, then Choose supplies the path, which replaces CsvOut.
  host.Answer(IDOK, "出力ディレクトリの指定");
  host.Choose(dir.File("all"));
  host.Answer(IDOK, "最終確認");
  host.Answer(IDOK, "変換終了");
  ExportCsv(0, {});
  EXPECT_EQ(std::string(CsvOut), dir.File("all"));
  for (const char* f : {"7000.txt", "7001.txt", "7002.txt"}) EXPECT_EQ(::access(dir.File(std::string("all/") + f).c_str(), F_OK), 0) << f;
}

TEST_F(Maintenance, TheRangeMustBeTradingDaysInOrder) {
  Load(1, 10);
  int f = -1, l = -1;
  // Both dates are trading days in order, so they map to indices 2 and 5.
  EXPECT_TRUE(CheckCsvRange(nikkei_date[2], nikkei_date[5], &f, &l));
  EXPECT_EQ(f, 2);
  EXPECT_EQ(l, 5);
  EXPECT_FALSE(CheckCsvRange(nikkei_date[5], nikkei_date[2], &f, &l));
  EXPECT_FALSE(CheckCsvRange(20261205, nikkei_date[5], &f, &l));  // a Saturday
  // The range takes both end days, 2 and 3.
  EXPECT_EQ(CsvFileText(Record(0), 2, 3), std::to_string(nikkei_date[2]) + "\t1001\t1004\t999\t1002\t300\r\n" +
                                              std::to_string(nikkei_date[3]) + "\t1002\t1005\t1000\t1003\t400\r\n");
}

TEST_F(Maintenance, DeletingOneStockOnOneDayCopiesTheDayBefore) {
  Load(3, 10);
  EXPECT_EQ(DeletePrices(DELETE_ONE_DAY_ONE_STOCK, 0, 1), 0);  // day 0 is never deleted
  // Stock 1's day 5 takes day 4's close of 1014 for all its prices, with volume 0; day 6 and stock
  // 0 stay unchanged.
  ASSERT_EQ(DeletePrices(DELETE_ONE_DAY_ONE_STOCK, 5, 1), 1);
  const Hiashi h = Record(1);
  EXPECT_EQ(V(h.open[5]), 1014);
  EXPECT_EQ(V(h.high[5]), 1014);
  EXPECT_EQ(V(h.close[5]), 1014);
  EXPECT_EQ(V(h.deki[5]), 0);
  EXPECT_EQ(V(h.close[6]), 1016);
  EXPECT_EQ(V(Record(0).close[5]), 1005);
  EXPECT_EQ(LastDate, 10);
  // Only stock 1 is notified, and the store finishes once.
  EXPECT_EQ(told, std::vector<int>{1});
  EXPECT_EQ(finished, 1);
}

// A stock listed on day 3: deleting its first day, alone or with every stock's, moves its
// range to day 4 instead of leaving a day without a close inside it; the record stays sound.
TEST_F(Maintenance, DeletingAStocksFirstDayMovesItsRange) {
  for (int kind : {DELETE_ONE_DAY_ONE_STOCK, DELETE_ONE_DAY_ALL_STOCKS}) {
    Load(3, 10);
    Hiashi listed = Record(1);
    // Days before 3 are zeroed and start is set to 3, as for a stock first listed on day 3.
    for (int d = 0; d < 3; ++d)
      for (uint16_t* a : {listed.open, listed.high, listed.low, listed.close, listed.deki}) a[d] = 0;
    listed.start = 3;
    ASSERT_EQ(WriteRecord(1, &listed), 1);
    ASSERT_EQ(DeletePrices(kind, 3, 1), 1) << kind;
    const Hiashi h = Record(1);
    EXPECT_EQ(h.start, 4) << kind;
    EXPECT_EQ(h.end, 9) << kind;
    // Day 3 is left without a close outside the range, and day 4 keeps 1014.
    EXPECT_EQ(V(h.close[3]), 0) << kind;
    EXPECT_EQ(V(h.close[4]), 1014) << kind;
    std::string why;
    EXPECT_TRUE(RecordIsSound(h, LastDate, &why)) << kind << ": " << why;
    // Reset between kinds, because the next Load writes the fixture again.
    ResetProgramState();
  }
}

TEST_F(Maintenance, DeletingAnOlderDayOfAllStocksKeepsTheCalendar) {
  Load(3, 10);
  // A third argument of 0 with DELETE_ONE_DAY_ALL_STOCKS clears day 4 for every stock.
  ASSERT_EQ(DeletePrices(DELETE_ONE_DAY_ALL_STOCKS, 4, 0), 1);
  EXPECT_EQ(LastDate, 10);
  for (int s = 0; s < 3; ++s) {
    const Hiashi h = Record(s);
    // 1003 + 10 * s is each stock's day-3 close, carried into day 4 as close and low, with volume
    // 0.
    EXPECT_EQ(V(h.close[4]), 1003 + 10 * s);
    EXPECT_EQ(V(h.low[4]), 1003 + 10 * s);
    EXPECT_EQ(V(h.deki[4]), 0);
  }
  EXPECT_EQ(told.size(), 3u);
  // No temporary files are left beside the database, and one wait text was shown.
  EXPECT_TRUE(LeftoverTemporaries(DataFilePath(DB_FILE)).empty());
  EXPECT_EQ(host.wait_texts.size(), 1u);
}

TEST_F(Maintenance, DeletingTheLastDayShortensTheCalendarInANewFile) {
  Load(3, 10);
  const int32_t last = nikkei_date[9];
  ASSERT_EQ(DeletePrices(DELETE_ONE_DAY_ALL_STOCKS, 9, 0), 1);
  EXPECT_EQ(LastDate, 9);
  // State is reset and loaded from disk, to show the shorter calendar was written.
  ResetProgramState();
  ASSERT_NE(LoadTag(), 0);
  ASSERT_EQ(VURN_file_in(-1, 0), 1);
  ASSERT_EQ(VURN_file_in(-1, 1), 1);
  EXPECT_EQ(LastDate, 9);
  EXPECT_NE(nikkei_date[8], last);
  const Hiashi h = Record(2);
  EXPECT_EQ(h.end, 8);
  Hiashi raw{};
  // The raw bytes of record 2 show slot 9 zeroed on disk, not only left out by end = 8.
  const std::string bytes = ReadFileRange(DataFilePath(DB_FILE), DbRecordOffset(2), sizeof raw);
  std::memcpy(&raw, bytes.data(), sizeof raw);
  EXPECT_EQ(raw.close[9], 0);
  EXPECT_EQ(raw.deki[9], 0);
  // The file keeps its full size DB_FILE_SIZE.
  EXPECT_EQ(ReadFileBytes(DataFilePath(DB_FILE)).size(), static_cast<size_t>(DB_FILE_SIZE));
}

TEST_F(Maintenance, DeletingEveryDayOfAStockLeavesCodeNameAndFlag) {
  Load(3, 10);
  ASSERT_EQ(DeletePrices(DELETE_ALL_DAYS_ONE_STOCK, 0, 2), 1);
  const std::string bytes = ReadFileRange(DataFilePath(DB_FILE), DbRecordOffset(2), sizeof(Hiashi));
  Hiashi raw{};
  std::memcpy(&raw, bytes.data(), sizeof raw);
  // Code, name and flag survive, while start, end and the prices are zero; stock 1 keeps its close
  // of 1015.
  EXPECT_EQ(raw.code, 7002);
  EXPECT_STREQ(raw.name, fundamental[2].name);
  EXPECT_EQ(raw.flag, fundamental[2].flag);
  EXPECT_EQ(raw.start, 0);
  EXPECT_EQ(raw.end, 0);
  EXPECT_EQ(raw.close[5], 0);
  EXPECT_EQ(V(Record(1).close[5]), 1015);
}

TEST_F(Maintenance, ConfirmationsNeedOkEachTime) {
  Load(3, 10);
  // One OK is enough for one stock on one day, and the box has Cancel as its default button.
  host.Answer(IDOK, "確認");
  EXPECT_EQ(ConfirmDelete(DELETE_ONE_DAY_ONE_STOCK, 5, 1), 1);
  EXPECT_EQ(host.boxes.back().type, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  // One day of all stocks also needs the final confirmation; Cancel there makes ConfirmDelete
  // return 0.
  host.Answer(IDOK, "確認");
  host.Answer(IDCANCEL, "最終確認");
  EXPECT_EQ(ConfirmDelete(DELETE_ONE_DAY_ALL_STOCKS, 9, 1), 0);
  EXPECT_NE(host.boxes[1].text.find("株価の更新（自動ダウンロード）"), std::string::npos);
  host.Answer(IDOK, "確認");
  host.Answer(IDOK, "最終確認");
  EXPECT_EQ(ConfirmDelete(DELETE_ALL_DAYS_ONE_STOCK, 0, 1), 1);
}

// The repair after a version change: closes equal to the code from 2024-09-02 on.
TEST_F(Maintenance, RepairClearsClosesEqualToTheCodeAndListsNineteen) {
  WriteEtfFaultDatabase(25, 60);
  ASSERT_NE(LoadTag(), 0);
  ASSERT_EQ(VURN_file_in(-1, 0), 1);
  ASSERT_EQ(VURN_file_in(-1, 1), 1);

  host.Answer(IDCANCEL, "正しくない株価データを削除しますか？");
  host.Answer(IDOK, "再確認、株価データを削除しますか？");
  host.Answer(IDOK, "修正完了しました");
  // The return value counts the stocks repaired, 25 here, each one notified.
  EXPECT_EQ(RepairEtfCloses(), 25);
  // Both questions delete prices: Cancel is their default button.
  EXPECT_EQ(host.boxes[0].type & MB_DEFBUTTON2, MB_DEFBUTTON2);
  EXPECT_EQ(host.boxes[1].type & MB_DEFBUTTON2, MB_DEFBUTTON2);
  const std::string& report = host.boxes.back().text;
  EXPECT_EQ(report.rfind("25 銘柄を修正しました。", 0), 0u);
  // The report names 1318 but not 1319 and ends its list with 等, so not every one of the 25 codes
  // is named.
  EXPECT_NE(report.find("1318"), std::string::npos);
  EXPECT_EQ(report.find("1319"), std::string::npos);
  EXPECT_NE(report.find("等\n"), std::string::npos);
  // The wrong day inside the stock's range takes the close of the day before, its volume 0;
  // the record passes its own check.
  const Hiashi h = Record(3);
  // Day 45 takes day 44's close for its prices with volume 0, while its margin buy of 7 stays.
  EXPECT_EQ(V(h.close[45]), V(h.close[44]));
  EXPECT_EQ(V(h.high[45]), V(h.close[44]));
  EXPECT_EQ(V(h.deki[45]), 0);
  EXPECT_EQ(V(h.margin_buy[45]), 7);
  std::string why;
  EXPECT_TRUE(RecordIsSound(h, LastDate, &why)) << why;
  EXPECT_EQ(V(h.close[10]), 1303);
  EXPECT_EQ(told.size(), 25u);

  // Nothing left: a second run says so.
  host.Answer(IDOK);
  host.Answer(IDOK, "問題なし");
  EXPECT_EQ(RepairEtfCloses(), 0);
}

TEST_F(Maintenance, RepairIsNotOfferedAfterDecember2024) {
  Load(3, 10);  // the fixture calendar ends in 2026
  // Nothing is asked or shown, and the return is 0.
  EXPECT_EQ(RepairEtfCloses(), 0);
  EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
