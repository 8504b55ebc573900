/*
 * Volume ratio: over a window of N bars, the volume of bars closing higher plus half the volume of
 * unchanged closes, as a percentage of all the volume.
 */
#include "chart/indicators/volume_ratio.h"

#include <cstdint>

#include "chart/indicator_common.h"

int CalcVR(const DispSeries& ds, int ashi, int n, IndicatorLine* out) {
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

  // Each bar's rising volume first (without branches on the data), then the window sums
  // (64 bits: one bar's volume alone can come near 2^31), then the values, vectorised.
  const int32_t *c = ds.close, *v = ds.deki;
  static int64_t rising[MAX_DATE];
  static double up[MAX_DATE], all[MAX_DATE];
  for (int k = from - N + 1; k <= sp.end; ++k) {
    const int64_t vol = v[k];
    // The halving is integer, so volume 7 on an unchanged close adds 3.
    rising[k] = c[k] > c[k - 1] ? vol : (c[k] == c[k - 1] ? vol / 2 : 0);
  }
  int64_t U = 0, V = 0;
  // Primes the sums with the N - 1 bars before from, so that adding bar from in the loop below
  // completes its window.
  for (int k = from - N + 1; k < from; ++k) U += rising[k], V += v[k];
  for (int i = from; i <= sp.end; ++i) {
    U += rising[i], V += v[i];
    if (i > from) U -= rising[i - N], V -= v[i - N];
    up[i] = static_cast<double>(U);
    // A window without volume divides by 1 instead of 0.
    all[i] = static_cast<double>(V == 0 ? 1 : V);
  }
  double* value = line->value;
  // With N = 3 and volumes 100 up, 200 unchanged and 300 down: (100 + 100) * 100 / 600 = 33.3.
  for (int i = from; i <= sp.end; ++i) value[i] = up[i] * 100 / all[i];
  return VR_LINES;
}
