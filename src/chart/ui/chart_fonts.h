// The chart's fonts: "ＭＳ ゴシック" and "ＭＳ 明朝" by pixel height (the IPA faces stand in
// for them, with the same widths), never antialiased.
#pragma once

#include <QFont>
#include <QFontMetrics>

#include <string_view>

#include "chart/ui/shaped_text.h"
#include "platform/qt/pixel_font.h"

struct ChartFont {
  QFont font;
  QFontMetrics metrics;
  mutable ShapedTexts shaped;  // the texts drawn in it so far
  explicit ChartFont(const QFont& f) : font(f), metrics(f) {}
  const ShapedText& Shaped(const QString& text) const { return shaped.Get(font, metrics, text); }
  const ShapedText& Shaped(std::string_view cp932) const { return shaped.Get(font, metrics, cp932); }
};

struct ChartFonts {
  ChartFont gothic14;  // axis, price and scale labels, high/low marks, average legends
  ChartFont gothic12;  // other legends, margin labels, stop-loss and take-profit labels
  ChartFont mincho10;  // indicator pane titles
  ChartFont mincho16;  // header line and no-data notice (weight 500)
};

// Made on first use (after the application object exists).
const ChartFonts& TheChartFonts();
