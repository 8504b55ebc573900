/*
 * Formats a record's daily values for the four-price list and for CSV export, and runs the export
 * dialogs. DayLines and CsvFileText limit the day range to the calendar and add the two margin
 * columns only when the record's FLAG_MARGIN is set. WriteCsvFile writes one stock's text into its
 * "<code>.txt". ExportCsv asks in turn which stocks, the date range (through CsvFirst and CsvLast)
 * and the folder. It checks the folder, then writes the stocks one after another and stops at the
 * first file that cannot be written.
 */
#include "db/csv_export.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "db/day_index.h"
#include "db/maintenance_settings.h"
#include "db/packed_value.h"
#include "db/record_io.h"
#include "db/stock_code.h"
#include "platform/codepage.h"
#include "platform/diagnostics.h"
#include "platform/file_io.h"
#include "platform/host.h"
#include "platform/working_folder.h"

int CsvFirst = 0;
int CsvLast = 0;

namespace {
// Unpacks a stored 16-bit value into the number that is printed.
int V(uint16_t p) { return Packed_to_Value(p); }

// One line per day from..to: the date and five values in `head`, then the margin buy and sell
// balances in `margins` when the record holds them, else `plain`.
std::string DayLines(const Hiashi& h, int from, int to, const char* head, const char* margins, const char* plain) {
  std::string out;
  char line[128];
  // The range is cut to the calendar's days: an end past LastDate - 1 stops there, and a negative
  // from starts at day 0.
  if (to > LastDate - 1) to = LastDate - 1;
  for (int d = from < 0 ? 0 : from; d <= to; ++d) {
    const int n = std::snprintf(line, sizeof line, head, nikkei_date[d], V(h.open[d]), V(h.high[d]), V(h.low[d]),
                                V(h.close[d]), V(h.deki[d]));
    // n is the length written by head; the margins or plain ending go after it in the same buffer.
    if (h.flag & FLAG_MARGIN) std::snprintf(line + n, sizeof line - n, margins, V(h.margin_buy[d]), V(h.margin_sell[d]));
    else std::snprintf(line + n, sizeof line - n, "%s", plain);
    out += line;
  }
  return out;
}
}  // namespace

std::string FourPriceLines(const Hiashi& h) {
  return DayLines(h, h.start, h.end, "%d %9d %5d %5d %5d %10d", " %8d %8d\n", "\n");
}

std::string CsvFileText(const Hiashi& h, int first, int last) {
  // The same text as "%d\t%d\t%d\t%d\t%d\t%d" and "\t%d\t%d\r\n" or "\r\n" would give, formatted
  // by hand: with a formatted print per field the export of every stock took many times as
  // long as writing its bytes.
  int from = h.start > first ? h.start : first, to = h.end < last ? h.end : last;
  if (to > LastDate - 1) to = LastDate - 1;
  if (from < 0) from = 0;
  std::string out;
  // No overlap gives an empty file: a record of days 100..200 asked for 250..300 gives from 250
  // and to 200.
  if (to < from) return out;
  // Reserves about 48 bytes per day so appending rarely reallocates.
  out.reserve(static_cast<size_t>(to - from + 1) * 48);
  const bool margins = (h.flag & FLAG_MARGIN) != 0;
  // Eight fields of at most 12 characters each (tab, sign and ten digits of an int32), plus CR LF.
  char line[8 * 12 + 4];
  for (int d = from; d <= to; ++d) {
    char* p = line;
    auto field = [&p, &line](int32_t v) {
      // A tab goes before every field but the first.
      if (p != line) *p++ = '\t';
      p = std::to_chars(p, line + sizeof line, v).ptr;
    };
    field(nikkei_date[d]);
    for (const uint16_t* a : {h.open, h.high, h.low, h.close, h.deki}) field(V(a[d]));
    if (margins) {
      field(V(h.margin_buy[d]));
      field(V(h.margin_sell[d]));
    }
    *p++ = '\r';
    *p++ = '\n';
    out.append(line, static_cast<size_t>(p - line));
  }
  return out;
}

int WriteCsvFile(const std::string& folder, const Hiashi& h, int first, int last) {
  const std::string path = folder + Code_to_String(h.code).c_str() + ".txt";
  PRT("%s\n", path.c_str());
  const std::string text = CsvFileText(h, first, last);
  // An existing file of the same name is truncated and overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = WriteFully(fd, text.data(), text.size(), 0);
  // A failure to close is reported only when the write itself succeeded.
  if (::close(fd) != 0 && !err) err = errno;
  return err;
}

std::string CsvOutFolder() {
  std::string folder = CsvOut;
  if (folder.empty()) folder = std::string(CurrentDir) + "data";
  else if (folder[0] != '/') folder = std::string(CurrentDir) + folder;
  // folder is never empty here, so back() is valid.
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string CsvFolderProblem(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return std::string("フォルダがありません (") + std::strerror(errno) + ")";
  if (!S_ISDIR(st.st_mode)) return "フォルダではありません";
  // Creating files in a folder needs both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return std::string("フォルダに書き込めません (") + std::strerror(errno) + ")";
  return "";
}

bool CheckCsvRange(int32_t first_date, int32_t last_date, int* first, int* last) {
  // Both dates must be days of the calendar.
  const int f = FindDayIndex(first_date), l = FindDayIndex(last_date);
  if (f < 0 || l < 0 || f > l) return false;
  *first = f;
  *last = l;
  return true;
}

void ExportCsv(int shown_stock, const std::function<void()>& choose_range) {
  bool all = false;
  // Yes exports only the shown stock; No followed by OK exports every stock; any other answer ends
  // the export.
  if (HostMessageBox("表示中の銘柄のみをCSV形式で書き出しますか？\n全ての銘柄を書き出したい場合は「いいえ」を押してください。",
                     "この銘柄だけを変換しますか？", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    if (HostMessageBox("全銘柄をCSV形式で出力した場合、ハードディスクを300MBほど使用します。操作を続行しますか？",
                       "全銘柄CSV出力", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
      return;
    all = true;
  }
  // Without a calendar nothing is written, even after the first questions have been asked.
  if (LastDate <= 0) return;
  // Every export starts with the whole calendar; choose_range may narrow it.
  CsvFirst = 0;
  CsvLast = LastDate - 1;
  if (HostMessageBox("出力する日付の範囲を指定しますか？", "日付範囲の指定", MB_OKCANCEL | MB_ICONQUESTION) == IDOK &&
      choose_range)
    choose_range();

  std::string folder = CsvOutFolder();
  char text[1024];
  std::snprintf(text, sizeof text, "%s\n以下にデータを出力します。ディレクトリを指定しますか？", folder.c_str());
  if (HostMessageBox(text, "出力ディレクトリの指定", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    const std::string chosen = HostChooseFolder("フォルダを選択して下さい", folder);
    if (!chosen.empty()) {
      PRT("%s\n", chosen.c_str());
      // The chosen folder is stored in CsvOut, cut to fit, and made absolute and ending in '/'
      // again.
      Cp932CopyTruncated(CsvOut, sizeof CsvOut, chosen);
      folder = CsvOutFolder();
    }
  }
  // A folder that cannot take the files is reported before anything is written.
  const std::string problem = CsvFolderProblem(folder);
  if (!problem.empty()) {
    std::snprintf(text, sizeof text, "%s\n%s\n\nCSV形式の出力を中止しました。", folder.c_str(), problem.c_str());
    HostMessageBox(text, "全銘柄CSV出力", MB_OK | MB_ICONERROR);
    return;
  }
  std::snprintf(text, sizeof text,
                "%d - %d までのデータを出力します。\n\nCSV形式のデータは\n\n'銘柄コード.txt'\n\nという名前で\n\n%s\n\nの下に保存されます。",
                nikkei_date[CsvFirst], nikkei_date[CsvLast], folder.c_str());
  if (HostMessageBox(text, "最終確認", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;

  HostWaitOpen("CSVファイルの出力中です。\nしばらくお待ち下さい。");
  auto buf = std::make_unique<Hiashi>();
  // A negative shown_stock writes nothing, because the loop also requires s >= 0.
  const int from = all ? 0 : shown_stock, to = all ? LastKabu - 1 : shown_stock;
  int failed = 0;
  std::string failure;
  for (int s = from; s <= to && s >= 0; ++s) {
    ReadRecord(s, buf.get());
    const int err = WriteCsvFile(folder, *buf, CsvFirst, CsvLast);
    if (err) {
      failure = std::string(Code_to_String(buf->code).c_str()) + ".txt: " + std::strerror(err);
      ++failed;
      // Stops at the first failure; the files already written stay.
      break;
    }
    // Keeps the wait dialog responsive between stocks.
    HostPumpEvents();
  }
  HostWaitClose();
  if (failed) {
    std::snprintf(text, sizeof text, "CSVファイルを書き込めませんでした。\n%s\n%s", folder.c_str(), failure.c_str());
    HostMessageBox(text, "変換終了", MB_OK | MB_ICONERROR);
    return;
  }
  HostMessageBox("CSV形式への変換を完了しました。", "変換終了", MB_OK | MB_ICONINFORMATION);
}
