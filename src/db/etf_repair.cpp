/*
 * Asks, with a second chance if the first box is declined, whether to clear the ETF closes that
 * equal the stock's own code, and only while the calendar's last day is not past a fixed cutoff.
 * Under the update lock it scans each of our records over at most its last 1000 days, from a fixed
 * first day on. It zeroes every such day, rebuilds the stock's range and closes, writes the record
 * and announces it. A box lists the repaired stocks, and the count is returned (0 when declined or
 * when nothing was found).
 */
#include "db/etf_repair.h"

#include <cstdio>
#include <memory>
#include <string>

#include "db/database_lock.h"
#include "db/packed_value.h"
#include "db/record_io.h"
#include "db/stock_code.h"
#include "platform/diagnostics.h"
#include "db/record_notices.h"
#include "platform/host.h"

int RepairEtfCloses() {
  // The LastDate check comes first so that nikkei_date[LastDate - 1] is never read at index -1.
  if (LastDate <= 0 || nikkei_date[LastDate - 1] > 20241201) return 0;
  PRT("前回と違う版で起動！\n");
  // Only when both boxes are answered other than OK does it return 0; OK on either one goes on to
  // the repair.
  if (HostMessageBox("2024年9月1日の版(Ver.3.58)で 約230 のETF銘柄の終値が正しくない(銘柄コードと同じになる)バグがありました。\n"
                     "「今日の株価をダウンロード」で取得した場合です。\n\n"
                     "それらの終値を削除しますか？削除後は20日分の株価を補充、が必要になります。\n",
                     "正しくない株価データを削除しますか？", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK &&
      HostMessageBox("まだ修正を行ってない場合は削除することを推奨します。\n\n"
                     "このメッセージはバージョンアップした初回起動時のみ表示されます。\n",
                     "再確認、株価データを削除しますか？", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
    return 0;

  DatabaseLockHold lock;
  auto h = std::make_unique<Hiashi>();
  int stocks = 0, days = 0;
  std::string report;
  char line[160];
  // This keeps the scan to the last 1000 calendar days: LastDate 1200 gives from 200, while
  // LastDate 600 gives 0.
  const int from = LastDate - 1000 > 0 ? LastDate - 1000 : 0;
  for (int s = 0; s < LastKabu; ++s) {
    if (ReadRecordChecked(s, h.get()) != RecordRead::kOurs) continue;
    bool changed = false;
    for (int d = from; d < LastDate; ++d) {
      // The bad days are found by their close unpacking to exactly the stock's code; earlier days
      // are never touched.
      if (nikkei_date[d] < 20240902 || Packed_to_Value(h->close[d]) != h->code) continue;
      PRT("%4d:%4d:%d:end==code! %5d,%5d,%s\n", stocks, days, nikkei_date[d], Packed_to_Value(h->close[d]), h->code,
          h->name);
      h->open[d] = h->high[d] = h->low[d] = h->close[d] = h->deki[d] = 0;
      ++days;
      changed = true;
    }
    if (!changed) continue;
    // Cleared first or last days leave the stock's range; a cleared day inside it takes the
    // close of the day before, as a deleted day does, so the record keeps a close on every day
    // of its range until the back-fill brings the real prices.
    TrimRangeToCloses(h.get());
    for (int d = h->start + 1; d <= h->end; ++d)
      if (h->close[d] == 0) h->open[d] = h->high[d] = h->low[d] = h->close[d] = h->close[d - 1];
    ++stocks;
    WriteRecord(s, h.get());
    RecordStored.Tell(s, *h);
    // The report names the first ETF_REPAIR_REPORT_LINES stocks, and then a single extra line
    // stands for all the rest.
    if (stocks <= ETF_REPAIR_REPORT_LINES) {
      std::snprintf(line, sizeof line, "　%s %s　　\n", Code_to_String(h->code).c_str(), fundamental[s].company);
      report += line;
    } else if (stocks == ETF_REPAIR_REPORT_LINES + 1) {
      report += "　　　　　　　　　　　　　　　　　　　　　等\n";
    }
    HostPumpEvents();
  }
  if (stocks == 0) {
    HostMessageBox("修正した株価データはありませんでした", "問題なし", MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  // This is told once, after every record is written, and only when at least one stock changed.
  StoreFinished.Tell();
  char head[160];
  std::snprintf(head, sizeof head, "%d 銘柄を修正しました。\n20日分、もしくは40日分の株価の補充を実行して下さい。\n\n", stocks);
  HostMessageBox((head + report).c_str(), "修正完了しました", MB_OK | MB_ICONINFORMATION);
  return stocks;
}
