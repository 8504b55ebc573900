#include "db/week_month_bars.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "db/packed_value.h"
#include "platform/diagnostics.h"

Shuashi shuashi;
Tsukiashi tsukiashi;
int ShuashiStock = -1;
int TsukiashiStock = -1;

namespace {

// Every packed value decoded once (as Packed_to_Value does): the builders decode every
// day of every stock, and a table lookup is cheaper than the multiplication.
struct DecodeTable {
  int32_t value[65536];
  constexpr DecodeTable() : value() {
    constexpr int64_t kPow10[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    for (int p = 0; p < 65536; ++p) {
      int64_t v = static_cast<int64_t>(p >> 3) * kPow10[p & 7];
      value[p] = v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
    }
  }
};
constexpr DecodeTable kDecode;

inline int32_t Decode(uint16_t packed) { return kDecode.value[packed]; }

// The record's days that lie inside the calendar and carry prices; false when there are
// none (a new stock, a zeroed slot, start and end beyond the calendar).
bool DayRange(const Hiashi& h, int* first, int* last) {
  const int n = std::clamp(LastDate, 0, MAX_DATE);
  int s = std::max(h.start, 0), e = std::min(h.end, n - 1);
  if (s > e) return false;
  for (int d = s; d <= e; ++d)
    if (h.close[d] != 0) {
      *first = s;
      *last = e;
      return true;
    }
  return false;
}

// Zeroes what the previous build of out wrote outside keep_s .. keep_e, the range the new
// build writes whole, so that every entry outside it is zero without clearing the table.
template <typename ClearFn>
void ClearOutside(int old_s, int old_e, int keep_s, int keep_e, int size, ClearFn clear) {
  old_s = std::max(old_s, 0);
  old_e = std::min(old_e, size - 1);
  if (old_s > old_e) return;
  if (keep_s > keep_e) {
    clear(old_s, old_e);
    return;
  }
  if (old_s < keep_s) clear(old_s, std::min(old_e, keep_s - 1));
  if (old_e > keep_e) clear(std::max(old_s, keep_e + 1), old_e);
}

void ClearWeeks(Shuashi& out, int keep_s, int keep_e) {
  ClearOutside(out.start, out.end, keep_s, keep_e, WEEK_MAX, [&out](int s, int e) {
    std::memset(&out.bar[s], 0, sizeof(ShuashiBar) * static_cast<size_t>(e - s + 1));
  });
}

void ClearMonths(Tsukiashi& out, int keep_s, int keep_e) {
  ClearOutside(out.first_month, out.last_month, keep_s, keep_e, MONTH_MAX, [&out](int s, int e) {
    size_t n = static_cast<size_t>(e - s + 1);
    for (int32_t* a : {out.open, out.high, out.low, out.close, out.deki, out.margin_sell, out.margin_buy})
      std::memset(a + s, 0, sizeof(int32_t) * n);
    std::fill(out.deki_sum + s, out.deki_sum + s + n, 0.0);
  });
}

void CopyName(char (&dst)[32], const char (&src)[32]) {
  std::memcpy(dst, src, sizeof dst);
  dst[sizeof dst - 1] = '\0';
}

}  // namespace

namespace {

// The days of the calendar's weeks or months: run k (a week or month number) covers the
// days first[k] ... first[k + 1] - 1. Rebuilt when the calendar tables are, so that the
// builders look up the calendar once per week or month, not once per day. The two entries
// after the last run hold the day after the calendar.
struct Runs {
  int builds = -1;
  int32_t first[MAX_DATE + 2];
};
Runs g_week_runs, g_month_runs;

const Runs& RunsOf(Runs& runs, const int16_t* run_of_day, int builds) {
  if (runs.builds == builds) return runs;
  const int n = std::clamp(LastDate, 0, MAX_DATE);
  int k = -1;
  for (int d = 0; d < n; ++d)
    if (run_of_day[d] != k) runs.first[k = run_of_day[d]] = d;
  runs.first[k + 1] = runs.first[k + 2] = n;
  runs.builds = builds;
  return runs;
}

// Prepares out for a build: name and code, and false (out emptied) for a record without
// prices; otherwise first and last day, with everything outside their weeks cleared.
bool BeginWeeks(const Hiashi& h, Shuashi& out, int* first, int* last) {
  EnsureWeekTable();
  CopyName(out.name, h.name);
  out.code = h.code;
  if (!DayRange(h, first, last)) {
    ClearWeeks(out, 1, 0);
    out.start = LastWeek + 1;
    out.end = LastWeek;
    return false;
  }
  // Every week from the first to the last is written whole below.
  ClearWeeks(out, DayWeek[*first], DayWeek[*last]);
  return true;
}

bool BeginMonths(const Hiashi& h, Tsukiashi& out, int* first, int* last) {
  EnsureMonthTable();
  if (!DayRange(h, first, last)) {
    ClearMonths(out, 1, 0);
    out.first_month = static_cast<int16_t>(MonthNum);
    out.last_month = static_cast<int16_t>(MonthNum - 1);
    return false;
  }
  ClearMonths(out, DayMonth[*first], DayMonth[*last]);
  return true;
}

// A week of days a ... b with its extremes and volume total: the first day's date and
// open, the last day's close and balances.
void PutWeek(const Hiashi& h, int a, int b, int32_t hi, int32_t lo, int64_t vol, ShuashiBar& bar) {
  bar.date = nikkei_date[a];
  bar.open = Decode(h.open[a]);
  bar.high = hi;
  bar.low = lo;
  bar.close = Decode(h.close[b]);
  bar.deki = Double_to_Int(static_cast<double>(vol));  // integer totals are exact (far below 2^53)
  bar.margin_sell = Decode(h.margin_sell[b]);
  bar.margin_buy = Decode(h.margin_buy[b]);
  bar.days = static_cast<uint8_t>(b - a + 1);
}

// A month likewise; its balances are the means of its days.
void PutMonth(const Hiashi& h, int a, int b, int32_t hi, int32_t lo, int64_t vol, int64_t sell, int64_t buy,
              Tsukiashi& out, int m) {
  const int n = b - a + 1;
  out.open[m] = Decode(h.open[a]);
  out.high[m] = hi;
  out.low[m] = lo;
  out.close[m] = Decode(h.close[b]);
  out.deki[m] = Double_to_Int(static_cast<double>(vol));
  out.deki_sum[m] = static_cast<double>(vol);
  out.margin_sell[m] = Double_to_Int(static_cast<double>(sell) / n);
  out.margin_buy[m] = Double_to_Int(static_cast<double>(buy) / n);
}

// The weeks of the days first ... last, each week's days in one run.
void FillWeeks(const Hiashi& h, int first, int last, Shuashi& out) {
  const Runs& runs = RunsOf(g_week_runs, DayWeek, WeekTableBuilds());
  const int w0 = DayWeek[first], w1 = DayWeek[last];
  for (int w = w0; w <= w1; ++w) {
    const int a = std::max(first, runs.first[w]), b = std::min(last, runs.first[w + 1] - 1);
    int32_t hi = -2147483647, lo = 2147483647;
    int64_t vol = 0;
    for (int d = a; d <= b; ++d) {
      hi = std::max(hi, Decode(h.high[d]));
      lo = std::min(lo, Decode(h.low[d]));
      vol += Decode(h.deki[d]);
    }
    PutWeek(h, a, b, hi, lo, vol, out.bar[w]);
  }
  out.start = w0;
  out.end = w1;
}

// The months likewise.
void FillMonths(const Hiashi& h, int first, int last, Tsukiashi& out) {
  const Runs& runs = RunsOf(g_month_runs, DayMonth, MonthTableBuilds());
  const int m0 = DayMonth[first], m1 = DayMonth[last];
  for (int m = m0; m <= m1; ++m) {
    const int a = std::max(first, runs.first[m]), b = std::min(last, runs.first[m + 1] - 1);
    int32_t hi = -2147483647, lo = 2147483647;
    int64_t vol = 0, sell = 0, buy = 0;
    for (int d = a; d <= b; ++d) {
      hi = std::max(hi, Decode(h.high[d]));
      lo = std::min(lo, Decode(h.low[d]));
      vol += Decode(h.deki[d]);
      sell += Decode(h.margin_sell[d]);
      buy += Decode(h.margin_buy[d]);
    }
    PutMonth(h, a, b, hi, lo, vol, sell, buy, out, m);
  }
  out.first_month = static_cast<int16_t>(m0);
  out.last_month = static_cast<int16_t>(m1);
}

}  // namespace

int MakeShuashi(const Hiashi& h, Shuashi& out) {
  int first, last;
  if (BeginWeeks(h, out, &first, &last)) FillWeeks(h, first, last, out);
  return out.end;
}

void MakeTsukiashi(const Hiashi& h, Tsukiashi& out) {
  int first, last;
  if (BeginMonths(h, out, &first, &last)) FillMonths(h, first, last, out);
}

int MakeWeekMonthBars(const Hiashi& h, Shuashi& weeks, Tsukiashi& months) {
  int first, last;
  const bool any = BeginWeeks(h, weeks, &first, &last);
  BeginMonths(h, months, &first, &last);
  if (!any) return weeks.end;
  const Runs& week_runs = RunsOf(g_week_runs, DayWeek, WeekTableBuilds());
  const Runs& month_runs = RunsOf(g_month_runs, DayMonth, MonthTableBuilds());
  // One pass over the days, in stretches that lie inside one week and one month: each
  // stretch's totals go into its week and its month, which are written out on their last day.
  int w = DayWeek[first], m = DayMonth[first];
  int week_start = first, week_end = std::min(last, week_runs.first[w + 1] - 1);
  int month_start = first, month_end = std::min(last, month_runs.first[m + 1] - 1);
  int32_t wh = -2147483647, wl = 2147483647, mh = -2147483647, ml = 2147483647;
  int64_t wv = 0, mv = 0, ms = 0, mb = 0;
  for (int d = first; d <= last;) {
    const int end = std::min(week_end, month_end);
    int32_t hi = -2147483647, lo = 2147483647;
    int64_t vol = 0, sell = 0, buy = 0;
    for (; d <= end; ++d) {
      hi = std::max(hi, Decode(h.high[d]));
      lo = std::min(lo, Decode(h.low[d]));
      vol += Decode(h.deki[d]);
      sell += Decode(h.margin_sell[d]);
      buy += Decode(h.margin_buy[d]);
    }
    wh = std::max(wh, hi), wl = std::min(wl, lo), wv += vol;
    mh = std::max(mh, hi), ml = std::min(ml, lo), mv += vol, ms += sell, mb += buy;
    if (end == week_end) {
      PutWeek(h, week_start, end, wh, wl, wv, weeks.bar[w]);
      ++w;
      week_start = end + 1;
      week_end = std::min(last, week_runs.first[w + 1] - 1);
      wh = -2147483647, wl = 2147483647, wv = 0;
    }
    if (end == month_end) {
      PutMonth(h, month_start, end, mh, ml, mv, ms, mb, months, m);
      ++m;
      month_start = end + 1;
      month_end = std::min(last, month_runs.first[m + 1] - 1);
      mh = -2147483647, ml = 2147483647, mv = ms = mb = 0;
    }
  }
  weeks.start = DayWeek[first];
  weeks.end = DayWeek[last];
  months.first_month = static_cast<int16_t>(DayMonth[first]);
  months.last_month = static_cast<int16_t>(DayMonth[last]);
  return weeks.end;
}

namespace {

// The record of stock s: the work record when it holds that stock, else read into it.
const Hiashi* RecordOf(int s) {
  const Hiashi* h = WorkHiashi();
  if (h->code != fundamental[s].code) h = LoadHiashi(s);
  return h;
}

bool ValidStock(int s, const char* what) {
  if (s >= 0 && s < MAX_KABU) return true;
  PRT("%s: 銘柄番号 %d は範囲外です\n", what, s);
  return false;
}

}  // namespace

namespace {
// The table builds the cached series were made on.
int g_shuashi_builds = -1, g_tsukiashi_builds = -1;
}  // namespace

int BuildShuashi(int stock_num) {
  EnsureWeekTable();
  if (stock_num == ShuashiStock && g_shuashi_builds == WeekTableBuilds()) return shuashi.end;
  g_shuashi_builds = WeekTableBuilds();
  if (!ValidStock(stock_num, "BuildShuashi")) {
    ShuashiStock = -1;
    ClearWeeks(shuashi, 1, 0);
    shuashi.start = LastWeek + 1;
    shuashi.end = LastWeek;
    return shuashi.end;
  }
  ShuashiStock = stock_num;
  return MakeShuashi(*RecordOf(stock_num), shuashi);
}

void BuildTsukiashi(int stock_num) {
  EnsureMonthTable();
  if (stock_num == TsukiashiStock && g_tsukiashi_builds == MonthTableBuilds()) return;
  g_tsukiashi_builds = MonthTableBuilds();
  if (!ValidStock(stock_num, "BuildTsukiashi")) {
    TsukiashiStock = -1;
    ClearMonths(tsukiashi, 1, 0);
    tsukiashi.first_month = static_cast<int16_t>(MonthNum);
    tsukiashi.last_month = static_cast<int16_t>(MonthNum - 1);
    return;
  }
  TsukiashiStock = stock_num;
  MakeTsukiashi(*RecordOf(stock_num), tsukiashi);
}

void ResetAshiCache() {
  ShuashiStock = -1;
  TsukiashiStock = -1;
  InvalidateCalendarTables();
}
