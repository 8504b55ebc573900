#include "sources_command.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "db/database_check.h"
#include "db/master_file.h"
#include "db/price_model.h"
#include "db/stock_code.h"
#include "exit_codes.h"
#include "net/access_throttle.h"
#include "net/chart_json.h"
#include "net/download_settings.h"
#include "net/history_pages.h"
#include "net/https_client.h"
#include "net/internet_client.h"
#include "net/net_config.h"
#include "net/page_fetch.h"
#include "net/page_text.h"
#include "net/quote_page.h"
#include "net/tokyo_time.h"
#include "net/web_symbol.h"
#include "platform/codepage.h"
#include "platform/diagnostics.h"
#include "platform/host.h"
#include "platform/working_folder.h"
#include "shell/settings.h"

namespace {

// The slot the probe stock takes in the stock table while its pages are read.
constexpr int PROBE_SLOT = 2;

struct SourceResult {
  bool answered = false;
  bool read = false;
  bool later = false;  // the site answered with its restriction notice
  std::string detail;  // CP932
};

std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

// The first diagnostic line written since the history was cleared: why a fetch failed.
std::string FirstDiagnostic() {
  static char text[1 << 16];
  const size_t n = PrtHistoryText(text, sizeof text);
  const std::string all(text, n < sizeof text ? n : sizeof text - 1);
  return all.substr(0, all.find('\n'));
}

// The fetch got no answer at all: no status line and no byte (no network, nobody listening,
// a refused certificate).
bool NoAnswer() { return HttpStatus == 0 && HttpBuf[0] == '\0'; }

SourceResult Unanswered() {
  SourceResult r;
  r.detail = "応答がありません（" + FirstDiagnostic() + "）";
  return r;
}

SourceResult ErrorPage() {
  SourceResult r;
  r.answered = true;
  r.detail = "HTTP " + std::to_string(HttpStatus) + " のページが返りました";
  return r;
}

// The quote page of the probe stock, read as the date probe of today's download reads it.
SourceResult QuotePage(const std::string& symbol) {
  const std::string url = WebUrl(CurrentNetConfig().portal_url, "/quote/" + symbol);
  if (!GetHttpFile(url.c_str())) return NoAnswer() ? Unanswered() : ErrorPage();
  if (HttpStatus >= 400) return ErrorPage();
  Utf8_to_Ansi(PageText, HTTP_BUF_SIZE);
  SourceResult r;
  r.answered = true;
  QuoteDate q;
  r.read = ParseQuoteDate(PageText, &q);
  char text[128];
  if (r.read)
    std::snprintf(text, sizeof text, "%d/%d %02d:%02d の株価", q.month, q.day, q.hour, q.minute);
  else
    std::snprintf(text, sizeof text, "値幅制限と日付が読めません");
  r.detail = text;
  return r;
}

// A history page (the portal's price history, the other site's daily bars), read by the
// back-fill's row reader into the staging record.
SourceResult HistoryPage(const std::string& url, int format) {
  const int opened = DBmakeOpenURL(url.c_str(), false);  // not counted: see sources_command.h
  if (!opened) return NoAnswer() ? Unanswered() : ErrorPage();
  SourceResult r;
  r.answered = true;
  if (HistoryPageRestricted()) {
    r.later = true;
    r.detail = "アクセス規制の表示が返りました";
    return r;
  }
  std::memset(&WebHiashi, 0, sizeof WebHiashi);
  DBmakeConvert(PROBE_SLOT, format);
  int rows = 0;
  for (int d = 0; d < LastDate; ++d) rows += WebHiashi.close[d] != 0;
  r.read = rows > 0;
  r.detail = r.read ? std::to_string(rows) + " 日分の株価" : std::string("株価の行が読めません");
  return r;
}

// The chart interface's document of the probe stock.
SourceResult ChartDocument(const std::string& symbol, int scale) {
  const std::string url =
      WebUrl(CurrentNetConfig().chart_url, "/v8/finance/chart/" + symbol + "?range=5d&interval=1d&events=split%7Cdiv");
  if (!GetHttpFile(url.c_str())) return NoAnswer() ? Unanswered() : ErrorPage();
  if (HttpStatus >= 400) return ErrorPage();
  int64_t o[5] = {}, h[5] = {}, l[5] = {}, c[5] = {}, ts[5] = {}, v[5] = {};
  const int n = ReadChartArrays(o, h, l, c, ts, v, 5, scale);
  int bars = 0;
  for (int i = 0; i < n; ++i) bars += c[i] > 0 && ts[i] > 0;
  SourceResult r;
  r.answered = true;
  r.read = bars > 0;
  r.detail = r.read ? std::to_string(bars) + " 日分の足" : std::string("日付と終値の配列が読めません");
  return r;
}

// The weekdays of the last two years up to today (Japan time) as the calendar the history
// readers place rows in: the check needs no database, and a row of any recent trading day
// counts.
void UseRecentWeekdays() {
  using namespace std::chrono;
  int32_t today = 0;
  if (!TokyoDateOfTimestamp(HostNow(), &today)) today = 20260101;
  const sys_days last{year{today / 10000} / month{static_cast<unsigned>(today / 100 % 100)} /
                      day{static_cast<unsigned>(today % 100)}};
  std::vector<int32_t> days;
  for (sys_days d = last - std::chrono::days{730}; d <= last; d += std::chrono::days{1}) {
    const weekday wd{d};
    if (wd == Saturday || wd == Sunday) continue;
    const year_month_day ymd{d};
    days.push_back(static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
                   static_cast<int>(static_cast<unsigned>(ymd.day())));
  }
  if (days.size() > static_cast<size_t>(MAX_DATE)) days.erase(days.begin(), days.end() - MAX_DATE);
  std::memset(nikkei_date, 0, sizeof nikkei_date);
  std::memcpy(nikkei_date, days.data(), days.size() * sizeof(int32_t));
  LastDate = static_cast<int>(days.size());
}

// The probe stock in the stock table, with its market from vurn.tag when it is there.
void UseProbeStock(const std::string& tag_path, int32_t code) {
  auto entries = std::make_unique<Fundamental[]>(MAX_KABU);
  int count = 0;
  int32_t made = 0;
  DbInspectError error;
  Fundamental probe{};
  probe.code = code;
  probe.market = 1;  // Tokyo, unless vurn.tag says otherwise
  if (ReadMasterRaw(tag_path, &count, &made, entries.get(), &error))
    for (int i = 0; i < count && i < MAX_KABU; ++i)
      if (entries[i].code == code) probe = entries[i];
  for (int i = 0; i <= PROBE_SLOT; ++i) fundamental[i] = Fundamental{};
  fundamental[PROBE_SLOT] = probe;
  LastKabu = PROBE_SLOT + 1;
}

void Print(const char* name, const std::string& url, const SourceResult& r) {
  const char* state = !r.answered ? "応答なし" : r.later ? "規制中" : r.read ? "OK" : "読めません";
  std::printf("%s: %s\n  %s\n  %s\n", name, U(state).c_str(), url.c_str(), U(r.detail).c_str());
}

void PrintThrottle() {
  const int64_t remaining = BlockRemaining();
  std::string text = "アクセス回数 " + std::to_string(GetHttpCount()) + " 回、";
  if (remaining > 0) {
    text += "休止の期間中です（残り" + FormatWaitTime(remaining) + "）。今日の株価のダウンロードは待ちます";
    if (IsAccessBlocked()) text += "。過去株価の補充も待ちます";
  } else {
    text += "休止の期間ではありません";
  }
  std::printf("throttle: %s\n", U(text).c_str());
}

}  // namespace

int SourcesCommand(const std::string& folder, int argc, char** argv) {
  if (argc != 0) {
    std::fprintf(stderr, "usage: vurndb [-C folder] sources\n");
    return EXIT_USAGE;
  }
  SetCurrentDir(folder.c_str());
  LoadSettings();
  const int32_t code = WebProbeCode;
  UseProbeStock(DataFilePath(TAG_FILE), code);
  UseRecentWeekdays();
  const Fundamental& f = fundamental[PROBE_SLOT];
  const std::string symbol = WebSymbol(code, f.market).c_str();
  const std::string code_text = Code_to_String(code).c_str();
  const int scale = IsHundredthsCode(code) ? 100 : 1;
  std::printf("probe: %s %s\n", code_text.c_str(), symbol.c_str());

  long start_clock = 0;
  InternetSession* session = OpenInternet(&start_clock);
  hInternet = session;
  struct Source {
    const char* name;
    std::string url;
    std::function<SourceResult()> check;
  };
  const NetConfig& config = CurrentNetConfig();
  const std::string history = WebUrl(config.portal_url, "/quote/" + symbol + "/history");
  const std::string daily_bar = WebUrl(config.stock_info_url, "/stock/" + code_text + "/daily_bar");
  const Source sources[] = {
      {"portal quote", WebUrl(config.portal_url, "/quote/" + symbol), [&] { return QuotePage(symbol); }},
      {"portal history", history, [&] { return HistoryPage(history, WEB_DATE_PORTAL); }},
      {"chart api", WebUrl(config.chart_url, "/v8/finance/chart/" + symbol), [&] { return ChartDocument(symbol, scale); }},
      {"daily bars", daily_bar, [&] { return HistoryPage(daily_bar, WEB_DATE_DAILY_BAR); }},
  };
  bool unread = false, later = false;
  for (const Source& s : sources) {
    ClearPrtHistory();
    const SourceResult r = session ? s.check() : Unanswered();
    Print(s.name, s.url, r);
    if (r.answered && !r.read && !r.later) unread = true;
    if (!r.answered || r.later) later = true;
  }
  hInternet = nullptr;
  CloseInternet(session);
  PrintThrottle();
  return unread ? EXIT_CHANGED : later ? EXIT_LATER : EXIT_OK;
}
