#include "chart/indicators/dmi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/indicator_common.h"

int CalcDMI(const DispSeries& ds, int ashi, int n, IndicatorLine* out) {
  const int N = ClampWindow(n, 1);
  const char* unit = AshiUnitWord(ashi);
  IndicatorLine* adx = &out[0];
  IndicatorLine* plus = &out[1];
  IndicatorLine* minus = &out[2];
  const char* title = "ＤＭＩ(トレンドの強弱)";
  BeginLine(adx, LineKind::Dmi, title, "Clr_DmiADX", LINE_PANE, PEN_DOT, 1, 0);
  BeginLine(plus, LineKind::Dmi, title, "Clr_DmiPlus", LINE_PANE, PEN_SOLID, 1, 1);
  BeginLine(minus, LineKind::Dmi, title, "Clr_DmiMinus", LINE_PANE, PEN_SOLID, 1, 2);
  SetLineText(adx->label, "ADX %d%s", N, unit);
  SetLineText(plus->label, "+DI %d%s", N, unit);
  SetLineText(minus->label, "-DI %d%s", N, unit);
  SetLineText(adx->short_label, "DMI %.3s", adx->label);
  SetLineText(plus->short_label, "DMI %.3s", plus->label);
  SetLineText(minus->short_label, "DMI %.3s", minus->label);
  const SeriesSpan sp = SpanOf(ds);
  if (sp.empty) return DMI_LINES;
  // The first bar is independent of DispStart so that ADX has its history; its window's
  // first change compares FirstData + 1 with FirstData.
  const int f = sp.first + N;
  SetLineRange(plus, f, sp.end);
  SetLineRange(minus, f, sp.end);
  SetLineRange(adx, f + N, sp.end);
  if (f > sp.end) return DMI_LINES;

  // Each bar's moves first, in a loop without branches on the data; then their window sums
  // (integers, so sliding them is exact).
  const int32_t *h = ds.high, *l = ds.low, *c = ds.close;
  static int64_t up[MAX_DATE], dn[MAX_DATE], tr[MAX_DATE];
  for (int k = f - N + 1; k <= sp.end; ++k) {
    const int64_t u = std::max<int64_t>(static_cast<int64_t>(h[k]) - h[k - 1], 0);
    const int64_t d = std::max<int64_t>(static_cast<int64_t>(l[k - 1]) - l[k], 0);
    up[k] = u > d ? u : 0;  // only the larger move counts, neither when they are equal
    dn[k] = d > u ? d : 0;
    tr[k] = std::max({static_cast<int64_t>(h[k]) - l[k], static_cast<int64_t>(h[k]) - c[k - 1],
                      static_cast<int64_t>(c[k - 1]) - l[k]});
  }
  // The window sums, then the ratios in a loop of their own, without branches on the data
  // and vectorised.
  static double plus_sum[MAX_DATE], minus_sum[MAX_DATE], range_sum[MAX_DATE];
  int64_t P = 0, M = 0, T = 0;
  for (int k = f - N + 1; k < f; ++k) P += up[k], M += dn[k], T += tr[k];
  for (int i = f; i <= sp.end; ++i) {
    P += up[i], M += dn[i], T += tr[i];
    if (i > f) P -= up[i - N], M -= dn[i - N], T -= tr[i - N];
    plus_sum[i] = static_cast<double>(P);
    minus_sum[i] = static_cast<double>(M);
    range_sum[i] = static_cast<double>(T);
  }
  static double dx[MAX_DATE];
  double *pv = plus->value, *mv = minus->value;
  for (int i = f; i <= sp.end; ++i) {
    // Both quotients are worked out and one is kept: the same numbers as with branches.
    const double t = range_sum[i] / N;
    const double p = plus_sum[i] / N / t * 100, m = minus_sum[i] / N / t * 100;
    const bool moved = range_sum[i] != 0;
    const double pdi = moved ? p : 0, mdi = moved ? m : 0;
    pv[i] = pdi;
    mv[i] = mdi;
    const double d = std::fabs(pdi - mdi) / (pdi + mdi) * 100;
    dx[i] = pdi + mdi != 0 ? d : 0;
  }
  static double sum[MAX_DATE];
  WindowSums(dx, N, f + N, sp.end, sum);
  for (int i = f + N; i <= sp.end; ++i) adx->value[i] = sum[i] / N;
  return DMI_LINES;
}
