/*
 * Builds the text lines of the cross-cursor box for the bar under the mouse and tracks where the
 * cross-hair was drawn. MoveCross snaps the mouse x to a bar centre and has the caller's draw
 * function paint the cross. It then finds the bar with that centre and calls BuildCrossLines,
 * which fills CrossLines with the date, prices, change, volume, margin figures and one line per
 * indicator line. The window is reached only through the hooks given to SetCrossWindowHooks. Each
 * build tells them when the line count changes and whether the labels match the previous build.
 */
#include "chart/cross_cursor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "chart/chart_layout.h"
#include "chart/chart_repaint.h"
#include "chart/chart_series.h"
#include "chart/chart_settings.h"
#include "chart/chart_view.h"
#include "chart/value_tip.h"
#include "db/day_index.h"
#include "db/price_model.h"
#include "db/trading_calendar.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "platform/number_text.h"

CrossLine CrossLines[CROSS_VIEW_MAX];
int nCrossLine = 0;

namespace {

int g_x = -1, g_y = -1;            // cross-hair drawn last
int g_last_x = -1, g_last_y = -1;  // snapped position of the previous move
char g_prev_labels[CROSS_VIEW_MAX][CROSS_TEXT];
// Line count and labels of the previous build, compared to tell lines_changed whether only the
// values moved. Starts at -1 so the first comparison fails.
int g_prev_count = -1;
int g_resize_count = -1;
bool g_overflow_logged = false;
CrossWindowHooks g_hooks;

int Spacing() {
  const int a = AshiFlag >= 1 && AshiFlag <= 3 ? AshiFlag - 1 : 0;
  // A spacing of 0 or less becomes 1, because MoveCross divides the mouse x by it.
  return CandleHaba[a] > 0 ? CandleHaba[a] : 1;
}

void Copy(char* dst, const char* src) {
  // strncpy leaves no terminator when the source fills the buffer, so the last byte is always set.
  std::strncpy(dst, src, CROSS_TEXT - 1);
  dst[CROSS_TEXT - 1] = '\0';
}

// Appends a line; beyond the capacity the line is dropped and the overflow logged once per
// build, so a long indicator list never stops the program.
void AddLine(const char* label, const std::string& value, bool fit = false) {
  if (nCrossLine >= CROSS_VIEW_MAX) {
    if (!g_overflow_logged) PRT("m > CROSS_VIEW_MAX !\n");
    g_overflow_logged = true;
    return;
  }
  CrossLine& l = CrossLines[nCrossLine++];
  Copy(l.label, label);
  Copy(l.value, value.c_str());
  if (fit) FitCrossLine(&l);
}

bool InRange(int i) {
  // Fixed upper bar indices for each period; an index above them, or below 0, is logged and
  // refused.
  static const int kMax[4] = {0, 2815, 703, 186};
  static const char* const kMsg[4] = {"", "日足範囲Err=%d\n", "週足範囲Err=%d\n", "月足範囲Err=%d\n"};
  if (AshiFlag < 1 || AshiFlag > 3) return false;
  if (i < 0 || i > kMax[AshiFlag]) {
    PRT(kMsg[AshiFlag], i);
    return false;
  }
  return true;
}

// The estimated date of an empty slot F bars after the last one (the cloud reaches there).
std::string EstimatedDate(int f) {
  if (LastDate < 1) return "?";
  const int32_t last = nikkei_date[LastDate - 1];
  std::tm t{};
  // The stored date is a yyyymmdd number; the first mktime fills tm_wday, and the second
  // normalises the overflowing day or month.
  t.tm_year = last / 10000 - 1900;
  t.tm_mon = last / 100 % 100 - 1;
  t.tm_mday = last % 100;
  t.tm_hour = 12;  // away from daylight-saving edges
  t.tm_isdst = -1;
  if (std::mktime(&t) == -1) return "?";
  if (AshiFlag == 1) {
    // Daily slots skip weekends: for example, with a last date on a Thursday (wday 4) and f = 3, r
    // = 3 gives 4 + 3 >= 6, so 3 + 2 = 5 days are added, landing on Tuesday.
    const int q = f / 5, r = f % 5;
    t.tm_mday += 7 * q + r + (t.tm_wday + r >= 6 ? 2 : 0);
  } else if (AshiFlag == 2) {
    t.tm_mday += 7 * f;
  } else {
    t.tm_mon += f;
  }
  if (std::mktime(&t) == -1) return "?";
  char buf[CROSS_TEXT];
  if (AshiFlag == 3) std::snprintf(buf, sizeof buf, "%4d/%2d?", t.tm_year + 1900, t.tm_mon + 1);
  else std::snprintf(buf, sizeof buf, "%4d/%2d/%02d?", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return buf;
}

}  // namespace

std::string CrossValueText(double v) {
  char buf[64];
  // Values of 10000 and above lose their decimal, so 12345.6 becomes 12346 before the commas are
  // inserted.
  std::snprintf(buf, sizeof buf, std::fabs(v) >= 10000 ? "%.0f" : "%.1f", v);
  CommaInsert(buf, sizeof buf);
  return buf;
}

void FitCrossLine(CrossLine* line) {
  const int ll = static_cast<int>(std::strlen(line->label));
  // Shortens only the label, so that label plus value fit in 17 bytes. For example, a label of 8
  // bytes and a value of 12 give over = 3, which is rounded up to cut = 4, leaving keep = 4.
  const int over = ll + static_cast<int>(std::strlen(line->value)) - 17;
  if (over <= 0) return;
  const int cut = (over + 1) / 2 * 2;
  int keep = ll - cut;
  if (keep > 0) {
    // Keep double-byte characters whole: walk the label by characters.
    int pos = 0;
    while (pos < keep) {
      const unsigned char c = static_cast<unsigned char>(line->label[pos]);
      // Lead-byte ranges of double-byte characters; a character that would straddle keep is
      // dropped whole.
      const int step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
      if (pos + step > keep) break;
      pos += step;
    }
    keep = pos;
  }
  // A label cut to nothing becomes a single space rather than an empty string.
  if (keep <= 0) Copy(line->label, " ");
  else line->label[keep] = '\0';
}

std::string CrossDateText(int i) {
  if (!InRange(i)) return "";
  char buf[CROSS_TEXT];
  if (AshiFlag == 1) return DayIndex_to_String(i, buf);
  if (AshiFlag == 2) return DayIndex_to_String(WeekTable[i].first_day, buf);
  std::snprintf(buf, sizeof buf, "%d/%2d", MonthFirst[i] / 10000, MonthFirst[i] / 100 % 100);
  return buf;
}

bool BuildCrossLines(int i) {
  if (!InRange(i)) return false;
  nCrossLine = 0;
  // The overflow log is re-armed for each build, so each overflowing build logs once.
  g_overflow_logged = false;
  const DispSeries& s = ChartSeries;
  // A slot right of the last bar exists only while the cloud is shown, and it gets an estimated
  // date and no prices.
  if (fViewIchimoku && i > s.DispEnd) {
    AddLine("", EstimatedDate(i - s.DispEnd));
  } else {
    AddLine("", CrossDateText(i));
    AddLine("始値", CommaAdd(s.open[i]));
    AddLine("高値", CommaAdd(s.high[i]));
    AddLine("安値", CommaAdd(s.low[i]));
    AddLine("終値", CommaAdd(s.close[i]));
    if (i >= 1 && s.close[i - 1] != 0) {
      const int c = s.close[i], p = s.close[i - 1];
      // A fall needs no sign because the number already carries its minus. For example, 110
      // against 100 gives +10 and +10.00%.
      const char* sign = c > p ? "+" : "";
      AddLine("前日比", std::string(sign) + CommaAdd(static_cast<int64_t>(c) - p));
      char buf[CROSS_TEXT];
      std::snprintf(buf, sizeof buf, "%s%.2f%%", sign, c * 100.0 / p - 100);
      AddLine("", buf);
    }
    AddLine("出来高", CommaAdd(s.deki[i]), true);
    if (ChartRecordFlag & FLAG_MARGIN) {
      AddLine("信用買残", CommaAdd(s.margin_buy[i]), true);
      AddLine("信用売残", CommaAdd(s.margin_sell[i]), true);
      char buf[CROSS_TEXT] = " ";
      // The ratio line is left blank when nothing is sold short, to avoid dividing by zero.
      if (s.margin_sell[i] != 0)
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(s.margin_buy[i]) / s.margin_sell[i]);
      AddLine("信用倍率", buf);
    }
  }
  for (int k = 0; k < nChartLine && k < CHART_LINE_MAX; ++k) {
    const IndicatorLine& l = ChartLines[k];
    const double v = i >= 0 && i < LINE_VALUE_COUNT && LineHasValue(l, i) ? l.value[i] : 0.0;
    AddLine(l.short_label, CrossValueText(v));
  }
  // The window is resized only when the number of lines changes.
  if (nCrossLine != g_resize_count) {
    g_resize_count = nCrossLine;
    if (g_hooks.resize && CrossWindowExists()) g_hooks.resize(nCrossLine);
  }
  bool same = nCrossLine == g_prev_count;
  for (int k = 0; same && k < nCrossLine; ++k) same = std::strcmp(g_prev_labels[k], CrossLines[k].label) == 0;
  if (g_hooks.lines_changed && CrossWindowExists()) g_hooks.lines_changed(same);
  for (int k = 0; k < nCrossLine; ++k) Copy(g_prev_labels[k], CrossLines[k].label);
  g_prev_count = nCrossLine;
  return true;
}

int MoveCross(int mode, int mx, int my, const CrossDrawFn& draw) {
  const int sp = Spacing();
  if (mode == 0) {
    // Snaps x to the centre of its spacing cell: with a spacing of 8 and mx = 21, sx = 8 * 2 + 4 =
    // 20.
    const int sx = sp * (mx / sp) + sp / 2;
    if (sx == g_last_x && my == g_last_y) return -1;
    const bool vertical = sx != g_last_x;
    // The old cross is passed to draw before the new one. vertical tells it whether the vertical
    // line moved.
    if (g_x >= 0 || g_y >= 0) draw(g_x, g_y, vertical);
    g_x = sx;
    g_y = my;
    draw(g_x, g_y, vertical);
    g_last_y = my;
    // A purely vertical move redraws the cross but leaves the lines and g_last_x as they are.
    if (!vertical) return -1;
    g_last_x = sx;
  } else {
    // No cross-hair yet (the cursor was just switched on, the mouse has not been over the
    // chart): the box shows the newest bar shown rather than staying empty.
    if (g_x < 0 && g_y < 0) return Metrics.HasBars && BuildCrossLines(Metrics.DispEnd) ? Metrics.DispEnd : -1;
    draw(g_x, g_y, true);
  }
  // With the cloud shown, the search runs up to the scroll position, so empty slots right of the
  // last bar can be matched.
  const int end = fViewIchimoku && AshiFlag >= 1 && AshiFlag <= 3 ? ScrollPos[AshiFlag - 1] : Metrics.DispEnd;
  for (int i = Metrics.DispStart; i <= end; ++i)
    if (CentreX(Metrics, i) == g_x) return BuildCrossLines(i) ? i : -1;
  // A fresh paint with no bar under the cross (another stock with a shorter history): the
  // box takes the nearest bar shown, so it never keeps showing the stock shown before.
  if (mode == 1 && Metrics.HasBars) {
    const int i = g_x < CentreX(Metrics, Metrics.DispStart) ? Metrics.DispStart : end;
    return BuildCrossLines(i) ? i : -1;
  }
  return -1;
}

int CrossX() { return g_x; }
int CrossY() { return g_y; }

void ResetCross() {
  g_x = g_y = g_last_x = g_last_y = -1;
  // -1 never equals a line count, so the next build resizes the window and reports the labels as
  // changed.
  g_prev_count = g_resize_count = -1;
  nCrossLine = 0;
}

void SetCrossWindowHooks(const CrossWindowHooks& hooks) { g_hooks = hooks; }

bool CrossWindowExists() { return g_hooks.exists && g_hooks.exists(); }

bool CrossCursorOn() { return CrossView != 0 && CrossWindowExists(); }

void ToggleCross() {
  const bool create = !CrossWindowExists();
  if (g_hooks.set_window) g_hooks.set_window(create);
  if (create) g_resize_count = -1;  // a new window takes the height of the next build
  // CrossView follows whether a window exists after the hook, so a window that was not created
  // leaves it 0.
  CrossView = CrossWindowExists() ? 1 : 0;
  DestroyValueTip();
  RequestChartRepaint();
}

void RegisterCrossCommands() {
  RegisterCommand(IDM_CROSS_CURSOR, [](int) { ToggleCross(); });
  RegisterCommandCheck(IDM_CROSS_CURSOR, [] { return CrossCursorOn(); });
}
