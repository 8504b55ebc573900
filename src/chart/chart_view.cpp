/*
 * Keeps the chart's view state for each bar period (daily, weekly and monthly): the spacing index
 * and the scroll position, and turns user actions into changes of them. SetAshi and ChartOnStartup
 * go through ReRangeChart, which places the current period's position and derives the scroll range
 * from the calendar's last bar and the shown stock's bar range. ChartScroll moves the position
 * inside that range. Each new range is stored in ChartScrollBar before ChartScrollChanged is told
 * of it. ChartOnStartup expects CandleHaba to hold the loaded settings, because the spacing
 * indices are derived from it.
 */
#include "chart/chart_view.h"

#include <cstdint>

#include "chart/chart_repaint.h"
#include "chart/chart_settings.h"
#include "chart/chart_series.h"
#include "chart/overlays/ichimoku.h"
#include "chart/view_shihyo.h"
#include "db/trading_calendar.h"
#include "db/week_month_bars.h"
#include "chart/chart_paint.h"
#include "chart/shown_stock.h"
#include "chart/trend_line.h"
#include "platform/virtual_keys.h"

// Start values only; ChartOnStartup and ResetChartView replace them with the indices of the stored
// CandleHaba spacings.
int HabaIndex[3] = {4, 2, 1};
int ScrollPos[3] = {0, 0, 0};
int nDispBar = 0;
int fHighLowMark = 1;
ChartScrollState ChartScrollBar = {0, 0, 0};
NoticeList<int, int, int> ChartScrollChanged;
NoticeList<int> AshiShown;

namespace {

bool ValidAshi(int ashi) { return ashi >= 1 && ashi <= 3; }

// Stores the state before telling the listeners, so a listener that reads ChartScrollBar sees the
// same values it was passed.
void SetScrollBar(int mn, int mx, int pos) {
  ChartScrollBar = {mn, mx, pos};
  ChartScrollChanged.Tell(mn, mx, pos);
}

// The scroll range of the current period: from the first bar that still fills the chart
// to the last bar (plus the cloud's room); a range that would be empty keeps one step.
void ScrollRange(int first, int last, int* mn, int* mx) {
  *mn = first + nDispBar - 1;
  *mx = last + IchimokuLead();
}

}  // namespace

int CurrentSpacing() {
  // A bar period outside 1 to 3 falls back to the widest table entry, and an out-of-range index is
  // clamped into the table.
  if (!ValidAshi(AshiFlag)) return HabaTable[HABA_COUNT - 1];
  int i = HabaIndex[AshiFlag - 1];
  if (i < 0) i = 0;
  if (i >= HABA_COUNT) i = HABA_COUNT - 1;
  return HabaTable[i];
}

int HabaIndexOf(int spacing) {
  const int h = NearestHaba(spacing);
  for (int i = 0; i < HABA_COUNT; ++i)
    if (HabaTable[i] == h) return i;
  return HABA_COUNT - 1;
}

int CalendarLastBar(int ashi) {
  switch (ashi) {
    case 1:
      return LastTradingDay();
    case 2:
      // The week table is built on demand, so it must be ensured before LastWeek is read; an empty
      // month table gives MonthNum - 1 = -1.
      EnsureWeekTable();
      return LastWeek;
    case 3:
      EnsureMonthTable();
      return MonthNum - 1;
    default:
      return -1;
  }
}

bool StockBarRange(int ashi, int* first, int* last) {
  *first = 0;
  *last = -1;
  if (DispNum < 0 || DispNum >= MAX_KABU) return false;
  switch (ashi) {
    case 1: {
      const Hiashi* h = ShownRecord();
      if (h->flag & FLAG_NO_PRICES) return false;
      *first = h->start;
      *last = h->end;
      break;
    }
    case 2:
      BuildShuashi(DispNum);
      *first = shuashi.start;
      *last = shuashi.end;
      break;
    case 3:
      BuildTsukiashi(DispNum);
      *first = tsukiashi.first_month;
      *last = tsukiashi.last_month;
      break;
    default:
      return false;
  }
  // Rejects results from the builders that fall outside the date tables or are reversed, and turns
  // them into the same empty range.
  if (*first < 0 || *last >= MAX_DATE || *first > *last) {
    *first = 0;
    *last = -1;
    return false;
  }
  return true;
}

int IchimokuLead() { return fViewIchimoku ? IchimokuBasePeriod(Ichimoku[0]) - 1 : 0; }

void ChartOnStartup() {
  for (int i = 0; i < 3; ++i) {
    HabaIndex[i] = HabaIndexOf(CandleHaba[i]);
    ScrollPos[i] = CalendarLastBar(i + 1);
  }
  // The indicator pane list is rebuilt before re-ranging, and the bar-period box is told the entry
  // AshiFlag - 1.
  RebuildViewShihyo();
  ReRangeChart();
  if (ValidAshi(AshiFlag)) AshiShown.Tell(AshiFlag - 1);
}

void ReRangeChart() {
  if (!ValidAshi(AshiFlag)) return;
  int& pos = ScrollPos[AshiFlag - 1];
  const int cal_last = CalendarLastBar(AshiFlag);
  // With the cloud shown, the position is forced past the calendar's last bar to leave the lead
  // room. Without it, the position is only pulled back when it is beyond the calendar.
  if (fViewIchimoku) pos = cal_last + IchimokuLead();
  else if (pos > cal_last) pos = cal_last;
  int first, last, mn, mx;
  // A stock without bars keeps the range 0..-1, so the range falls back to a one-step range ending
  // at IchimokuLead() - 1.
  StockBarRange(AshiFlag, &first, &last);
  // Example: bars 100 to 500, 60 bar slots, cloud off: mn = 100 + 60 - 1 = 159, mx = 500.
  ScrollRange(first, last, &mn, &mx);
  if (mn >= mx) mn = mx - 1;
  SetScrollBar(mn, mx, pos);
}

void ChartScroll(int code, int thumb) {
  if (!ValidAshi(AshiFlag)) return;
  int first, last;
  // A stock without bars has nothing to scroll to; its position stays for the next stock.
  if (!StockBarRange(AshiFlag, &first, &last)) return;
  int& stored = ScrollPos[AshiFlag - 1];
  const int pos = stored;
  int mn, mx;
  ScrollRange(first, last, &mn, &mx);
  int np = pos;
  switch (code) {
    case SCROLL_LINE_LEFT:
    case VK_LEFT:
      np = pos - 1;
      break;
    case SCROLL_LINE_RIGHT:
    case VK_RIGHT:
      np = pos + 1;
      break;
    case SCROLL_PAGE_LEFT:
    case VK_PRIOR:
    case VK_UP:
      // A page is half the bar slots shown, for example 30 bars when nDispBar is 60.
      np = pos - nDispBar / 2;
      break;
    case SCROLL_PAGE_RIGHT:
    case VK_NEXT:
    case VK_DOWN:
      np = pos + nDispBar / 2;
      break;
    case SCROLL_THUMB:
      // The thumb position is taken as a signed 16-bit value.
      np = static_cast<int16_t>(thumb);
      break;
    case VK_END:
      np = mx;
      break;
    case VK_HOME:
      // Home asks for index 0, and the clamp below moves it to mn, the first position that still
      // fills the chart.
      np = 0;
      break;
    default:
      break;
  }
  if (np < mn) np = mn;
  if (np > mx) np = mx;
  if (mn >= mx) mn = mx - 1;
  SetScrollBar(mn, mx, np);
  stored = np;
  if (np != pos) RequestChartRepaint();
}

void SetAshi(int ashi) {
  if (!ValidAshi(ashi)) return;
  // AshiFlag must be set before ReRangeChart, which reads it to pick the period to re-range.
  AshiFlag = ashi;
  ReRangeChart();
  RequestChartRepaint();
}

bool ChangeSpacing(int step) {
  if (!ValidAshi(AshiFlag)) return false;
  int& i = HabaIndex[AshiFlag - 1];
  int n = i + step;
  if (n < 0) n = 0;
  if (n >= HABA_COUNT) n = HABA_COUNT - 1;
  if (n == i) return false;
  i = n;
  // Keeps the stored spacing setting in step with the index. At either end of the table the clamp
  // leaves n == i and nothing changes.
  CandleHaba[AshiFlag - 1] = HabaTable[n];
  return true;
}

void NextVolumeShare() {
  switch (DekiHabaRitu) {
    case 20:
    case 30:
    case 40:
    case 50:
      DekiHabaRitu += 10;
      break;
    case 60:
      DekiHabaRitu = 20;
      break;
    default:
      break;
  }
}

void ResetChartView() {
  for (int i = 0; i < 3; ++i) {
    HabaIndex[i] = HabaIndexOf(CandleHaba[i]);
    // Unlike ChartOnStartup, the positions go to 0 rather than to the calendar's last bar.
    ScrollPos[i] = 0;
  }
  nDispBar = 0;
  fHighLowMark = 1;
  ChartScrollBar = {0, 0, 0};
  ResetShownStock();
  ResetChartPaintSteps();
  ResetTrendLine();
}
