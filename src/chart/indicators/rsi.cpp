#include "chart/indicators/rsi.h"

#include <cstdint>

#include "chart/indicator_common.h"

int CalcRSI(const DispSeries& ds, int ashi, int n, IndicatorLine* out) {
  const int N = ClampWindow(n, 1);
  IndicatorLine* line = &out[0];
  BeginLine(line, LineKind::Rsi, "ＲＳＩ(相対力指数)", "Clr_Rsi", LINE_PANE, PEN_SOLID, 1, 0);
  SetLineText(line->label, "%2d%s", N, AshiUnitWord(ashi));
  SetLineText(line->short_label, "RSI(%d)", N);
  const SeriesSpan sp = SpanOf(ds);
  if (sp.empty) return RSI_LINES;
  const int from = ChangeStart(sp, N);
  SetLineRange(line, from, sp.end);
  if (from > sp.end) return RSI_LINES;

  // The rises and falls of the changes first, then their window sums (integers, so sliding
  // them is exact), then the values in a loop of their own: without branches on the data,
  // and the last loop vectorised.
  static int64_t up[MAX_DATE], down[MAX_DATE];
  static double rise[MAX_DATE], fall[MAX_DATE];
  const int32_t* c = ds.close;
  for (int k = from - N + 1; k <= sp.end; ++k) {
    const int64_t d = static_cast<int64_t>(c[k]) - c[k - 1];
    up[k] = d > 0 ? d : 0;
    down[k] = d < 0 ? -d : 0;
  }
  int64_t r = 0, f = 0;
  for (int k = from - N + 1; k < from; ++k) r += up[k], f += down[k];
  for (int i = from; i <= sp.end; ++i) {
    r += up[i], f += down[i];
    if (i > from) r -= up[i - N], f -= down[i - N];
    rise[i] = static_cast<double>(r);
    fall[i] = static_cast<double>(f);
  }
  double* value = line->value;
  for (int i = from; i <= sp.end; ++i) {
    // Both 0 (no change in the window) count as 1 each: written without a branch, which
    // gives the same numbers (the sums are never negative).
    double g = rise[i] / N, l = fall[i] / N;
    const double flat = static_cast<double>(g + l == 0);
    g += flat * (1 - g);
    l += flat * (1 - l);
    value[i] = g / (l + g) * 100;
  }
  return RSI_LINES;
}
