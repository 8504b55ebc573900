/*
 * Computes the psychological line: rises minus falls over the last N close changes, scaled to 0
 * ... 100 so that an unchanged close counts half. Example: N 12 with 8 rises, 2 falls and 2
 * unchanged gives balance 6 and 6 * 50 / 12 + 50 = 75.
 */
#include "chart/indicators/psycho.h"

#include "chart/indicator_common.h"

int CalcPsycho(const DispSeries& ds, int ashi, int n, IndicatorLine* out) {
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

  // Each change's direction first (without branches on the data), then the window's
  // balance of rises and falls, then the values, vectorised.
  const int32_t* c = ds.close;
  static int32_t sign[MAX_DATE];
  static double balance[MAX_DATE];
  // From is at least first + N, so k - 1 never reaches a bar before FirstData.
  for (int k = from - N + 1; k <= sp.end; ++k) sign[k] = (c[k] > c[k - 1]) - (c[k] < c[k - 1]);
  int b = 0;
  for (int k = from - N + 1; k < from; ++k) b += sign[k];
  for (int i = from; i <= sp.end; ++i) {
    b += sign[i];
    // Running sum: the first window is built before the loop, and from the second bar on the
    // change leaving the window is taken off.
    if (i > from) b -= sign[i - N];
    balance[i] = b;
  }
  double* value = line->value;
  for (int i = from; i <= sp.end; ++i) value[i] = balance[i] * 50.0 / N + 50;
  return PSYCHO_LINES;
}
