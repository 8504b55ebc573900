/*
 * Computes MACD as the difference of two exponential averages of the closes, its signal as the
 * plain mean of the last g MACD values, and optionally their difference as a histogram. Both
 * averages start at FirstData whatever DispStart is, so the shown values carry their full history;
 * only bars from DispStart on are copied into the lines.
 */
#include "chart/indicators/macd.h"

#include <algorithm>
#include <cstdint>

#include "chart/indicator_common.h"

namespace {

// Exponential average of the closes from its seed at FirstData + n - 1 to DispEnd.
void ExpAverage(const DispSeries& ds, const SeriesSpan& sp, int n, double* e) {
  // The seed is the plain mean of the first n closes: n 12 with first 0 averages closes 0 ... 11
  // into e[11].
  const int seed = sp.first + n - 1;
  if (seed > sp.end) return;
  // A 64-bit sum keeps n 32-bit closes from overflowing.
  int64_t sum = 0;
  for (int i = sp.first; i <= seed; ++i) sum += ds.close[i];
  e[seed] = static_cast<double>(sum) / n;
  // n 12 gives alpha 2/13, about 0.154 of each new close's gap.
  const double alpha = 2.0 / (n + 1);
  for (int i = seed + 1; i <= sp.end; ++i) e[i] = e[i - 1] + alpha * (ds.close[i] - e[i - 1]);
}

}  // namespace

int CalcMACD(const DispSeries& ds, int ashi, int a, int b, int g, bool with_hist,
             IndicatorLine* out) {
  a = ClampWindow(a, 1);
  b = ClampWindow(b, 1);
  g = ClampWindow(g, 1);
  const char* unit = AshiUnitWord(ashi);
  // With the histogram the lines are histogram, MACD, signal; without it MACD, signal, and count
  // follows.
  IndicatorLine* hist = with_hist ? &out[0] : nullptr;
  IndicatorLine* macd = &out[with_hist ? 1 : 0];
  IndicatorLine* sig = &out[with_hist ? 2 : 1];
  const char* title = "ＭＡＣＤ";
  BeginLine(macd, LineKind::Macd, title, "Clr_MACD_MACD", LINE_PANE | LINE_MACD, PEN_SOLID, 1, 0);
  BeginLine(sig, LineKind::MacdSignal, title, "Clr_MACD_Kijun", LINE_PANE | LINE_MACD, PEN_DOT, 1, 1);
  SetLineText(macd->label, "MACD %d%s-%d%s", a, unit, b, unit);
  SetLineText(macd->short_label, "MACD(%d-%d)", a, b);
  SetLineText(sig->label, "シグナル %d%s", g, unit);
  SetLineText(sig->short_label, "MACD Sig");
  if (hist) {
    BeginLine(hist, LineKind::MacdHistogram, title, "Clr_MACD_Hist", LINE_PANE | LINE_MACD | LINE_BARS, PEN_SOLID, 1, 2);
    SetLineText(hist->label, "ヒストグラム");
    SetLineText(hist->short_label, "MACD Hist");
  }
  const int count = with_hist ? 3 : 2;
  const SeriesSpan sp = SpanOf(ds);
  if (sp.empty) return count;

  // Example: a 12, b 26, g 9, first 0: seeds at 11 and 25, m0 26, s0 35.
  const int m0 = sp.first + std::max(a, b);  // both averages defined (from the one before)
  const int s0 = m0 + g;                     // g MACD values behind
  SetLineRange(macd, std::max(m0, sp.start), sp.end);
  SetLineRange(sig, std::max(s0, sp.start), sp.end);
  if (hist) SetLineRange(hist, std::max(s0, sp.start), sp.end);
  if (m0 > sp.end) return count;

  static double ea[MAX_DATE], eb[MAX_DATE], mv[MAX_DATE];
  ExpAverage(ds, sp, a, ea);
  ExpAverage(ds, sp, b, eb);
  // mv is filled from m0 even before DispStart, since the signal's windows read g values back.
  for (int i = m0; i <= sp.end; ++i) mv[i] = ea[i] - eb[i];
  for (int i = std::max(m0, sp.start); i <= sp.end; ++i) macd->value[i] = mv[i];
  static double sums[MAX_DATE];
  // The first window ends at s0 = m0 + g and starts at m0 + 1, so every window reads only filled
  // mv values.
  WindowSums(mv, g, std::max(s0, sp.start), sp.end, sums);
  for (int i = std::max(s0, sp.start); i <= sp.end; ++i) {
    const double signal = sums[i] / g;
    sig->value[i] = signal;
    if (hist) hist->value[i] = mv[i] - signal;
  }
  return count;
}
