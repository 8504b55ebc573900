// The RSI, volume ratio, psychological line and DMI as they were computed before their
// loops were split into branch-free passes: the reference for the tests that the chart's
// values keep every bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/indicator_common.h"
#include "chart/indicators/dmi.h"
#include "chart/indicators/psycho.h"
#include "chart/indicators/rsi.h"
#include "chart/indicators/volume_ratio.h"

namespace sliding_reference {
inline int CalcRSI(const DispSeries& ds, int ashi, int n, IndicatorLine* out) {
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

  const int32_t* c = ds.close;
  int64_t rise = 0, fall = 0;  // integer sums, so sliding them is exact
  auto add = [&](int k, int sign) {
    const int64_t d = static_cast<int64_t>(c[k]) - c[k - 1];
    if (d > 0) rise += sign * d;
    if (d < 0) fall -= sign * d;
  };
  // Seeds the sums with the N changes ending at from, reading closes from - N to from; the loop
  // skips the slide on its first pass so these are not counted twice.
  for (int k = from - N + 1; k <= from; ++k) add(k, 1);
  for (int i = from; i <= sp.end; ++i) {
    if (i > from) {
      add(i, 1);
      add(i - N, -1);
    }
    double g = static_cast<double>(rise) / N;
    double l = static_cast<double>(fall) / N;
    // A window without a single change has both sums zero; setting both to 1 gives 50 rather than
    // dividing zero by zero.
    if (g + l == 0) g = l = 1;
    line->value[i] = g / (l + g) * 100;
  }
  return RSI_LINES;
}

// The volume ratio is U * 100 / V. U takes each bar's volume on an up close, half of it on an
// unchanged close and nothing on a down close; V is all the volume in the window. Volumes 100 (up)
// and 50 (unchanged) give U = 125, V = 150 and about 83.3.
inline int CalcVR(const DispSeries& ds, int ashi, int n, IndicatorLine* out) {
  const int N = ClampWindow(n, 1);
  IndicatorLine* line = &out[0];
  BeginLine(line, LineKind::VolumeRatio, "ボリュームレシオ", "Clr_Volume", LINE_PANE, PEN_SOLID, 2, 0);
  SetLineText(line->label, "%2d%s", N, AshiUnitWord(ashi));
  SetLineText(line->short_label, "VR(%d)", N);
  const SeriesSpan sp = SpanOf(ds);
  if (sp.empty) return VR_LINES;
  const int from = ChangeStart(sp, N);
  SetLineRange(line, from, sp.end);
  if (from > sp.end) return VR_LINES;

  const int32_t *c = ds.close, *v = ds.deki;
  // 64-bit sums: one bar's volume alone can come near 2^31.
  auto rising = [c, v](int k) -> int64_t {
    if (c[k] > c[k - 1]) return v[k];
    // Integer division truncates, so an unchanged day with volume 5 adds 2.
    if (c[k] == c[k - 1]) return v[k] / 2;
    return 0;
  };
  int64_t U = 0, V = 0;
  for (int k = from - N + 1; k <= from; ++k) U += rising(k), V += v[k];
  for (int i = from; i <= sp.end; ++i) {
    if (i > from) {
      U += rising(i) - rising(i - N);
      // Widening before subtracting keeps the difference of two volumes near 2^31 from overflowing
      // int.
      V += static_cast<int64_t>(v[i]) - v[i - N];
    }
    // A window with no volume divides by 1 instead of 0.
    const int64_t all = V == 0 ? 1 : V;
    line->value[i] = static_cast<double>(U) * 100 / static_cast<double>(all);
  }
  return VR_LINES;
}

// balance runs from -N to N and maps linearly onto 0 to 100. With N = 4 and balance 2 the value is
// 75; unchanged days count as neither and pull toward 50.
inline int CalcPsycho(const DispSeries& ds, int ashi, int n, IndicatorLine* out) {
  const int N = ClampWindow(n, 1);
  IndicatorLine* line = &out[0];
  BeginLine(line, LineKind::Psycho, "サイコロジカル", "Clr_Psycho", LINE_PANE, PEN_SOLID, 1, 0);
  SetLineText(line->label, "%2d%s", N, AshiUnitWord(ashi));
  SetLineText(line->short_label, "Psycho");
  const SeriesSpan sp = SpanOf(ds);
  if (sp.empty) return PSYCHO_LINES;
  const int from = ChangeStart(sp, N);
  SetLineRange(line, from, sp.end);
  if (from > sp.end) return PSYCHO_LINES;

  const int32_t* c = ds.close;
  auto sign = [c](int k) { return c[k] > c[k - 1] ? 1 : (c[k] < c[k - 1] ? -1 : 0); };
  int balance = 0;  // rises minus falls over the window
  for (int k = from - N + 1; k <= from; ++k) balance += sign(k);
  for (int i = from; i <= sp.end; ++i) {
    if (i > from) balance += sign(i) - sign(i - N);
    line->value[i] = balance * 50.0 / N + 50;
  }
  return PSYCHO_LINES;
}

// +DI and -DI come from sliding sums of directional moves and true ranges over N changes. Each
// bar's DX goes into dx, and ADX is the plain mean of the last N DX values, summed afresh at every
// bar rather than slid.
inline int CalcDMI(const DispSeries& ds, int ashi, int n, IndicatorLine* out) {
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
  // ADX starts N bars after the DI lines because it needs N DX values, the first at f.
  SetLineRange(adx, f + N, sp.end);
  if (f > sp.end) return DMI_LINES;

  const int32_t *h = ds.high, *l = ds.low, *c = ds.close;
  struct Move {
    int64_t up, dn, tr;
  };
  auto move = [&](int k) {
    int64_t up = std::max<int64_t>(static_cast<int64_t>(h[k]) - h[k - 1], 0);
    int64_t dn = std::max<int64_t>(static_cast<int64_t>(l[k - 1]) - l[k], 0);
    // Only the larger of the two moves counts and a tie counts neither: up 5 with down 3 keeps up
    // 5 and down 0.
    if (up > dn)
      dn = 0;
    else if (up < dn)
      up = 0;
    else
      up = dn = 0;
    // True range is the widest of the bar's span and its gaps to the previous close, taken in 64
    // bits so that bars holding INT_MAX do not overflow.
    const int64_t tr =
        std::max({static_cast<int64_t>(h[k]) - l[k], static_cast<int64_t>(h[k]) - c[k - 1],
                  static_cast<int64_t>(c[k - 1]) - l[k]});
    return Move{up, dn, tr};
  };
  int64_t P = 0, M = 0, T = 0;
  for (int k = f - N + 1; k <= f; ++k) {
    const Move m = move(k);
    P += m.up, M += m.dn, T += m.tr;
  }
  // The array is static, so it keeps values between calls; the ADX loop reads only entries from f
  // + 1 to sp.end, which this call has just written.
  static double dx[MAX_DATE];
  for (int i = f; i <= sp.end; ++i) {
    if (i > f) {
      const Move a = move(i), b = move(i - N);
      P += a.up - b.up, M += a.dn - b.dn, T += a.tr - b.tr;
    }
    double pdi = 0, mdi = 0;
    // A zero true-range sum leaves both lines at 0; the divisions by N on both sides cancel.
    if (T != 0) {
      pdi = (static_cast<double>(P) / N) / (static_cast<double>(T) / N) * 100;
      mdi = (static_cast<double>(M) / N) / (static_cast<double>(T) / N) * 100;
    }
    plus->value[i] = pdi;
    minus->value[i] = mdi;
    // When both lines are 0, DX is 0 instead of 0 / 0.
    dx[i] = pdi + mdi != 0 ? std::fabs(pdi - mdi) / (pdi + mdi) * 100 : 0;
  }
  for (int i = f + N; i <= sp.end; ++i) {
    double s = 0;
    for (int k = i - N + 1; k <= i; ++k) s += dx[k];
    adx->value[i] = s / N;
  }
  return DMI_LINES;
}

}  // namespace sliding_reference
