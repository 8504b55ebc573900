/*
 * Builds the chart's four pixel fonts on the first call and hands out that one shared set.
 */
#include "chart/ui/chart_fonts.h"

const ChartFonts& TheChartFonts() {
  static const ChartFonts fonts{
      ChartFont(MakePixelFont(u"ＭＳ ゴシック"_qs, 14)),
      ChartFont(MakePixelFont(u"ＭＳ ゴシック"_qs, 12)),
      ChartFont(MakePixelFont(u"ＭＳ 明朝"_qs, 10)),
      ChartFont(MakePixelFont(u"ＭＳ 明朝"_qs, 16, 500)),
  };
  return fonts;
}
