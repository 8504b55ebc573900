// The chart's texts shaped once per font: their widths and glyphs, drawn again at the next
// paint without shaping them anew (a chart's labels repeat from paint to paint; shaping is
// most of what drawing a text costs).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "chart/ui/pixel_runs.h"

struct ShapedText {
  QString text;
  int width = 0;          // the font metrics' advance of the text
  QList<QGlyphRun> runs;  // glyph positions from the left end of the baseline
  mutable PixelRuns pixels;  // made when the text is drawn again on a plain image
  mutable int drawn = 0;     // drawings before that
};

class ShapedTexts {
 public:
  // The text shaped in the font (whose metrics these are), from the cache or shaped now. The
  // reference holds until the next call.
  const ShapedText& Get(const QFont& font, const QFontMetrics& metrics, const QString& text);
  const ShapedText& Get(const QFont& font, const QFontMetrics& metrics, std::string_view cp932);
  size_t Count() const { return by_text_.size() + by_cp932_.size(); }

 private:
  struct QStringHash {
    size_t operator()(const QString& s) const { return qHash(s); }
  };
  // Looked up by a view of the caller's bytes, without making a string of them.
  struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void Bound();
  std::unordered_map<QString, ShapedText, QStringHash> by_text_;
  std::unordered_map<std::string, ShapedText, BytesHash, std::equal_to<>> by_cp932_;
};

// Draws the text with its baseline's left end at (x, baseline), as QPainter::drawText draws
// it there without antialiasing; the painter's pen and font are the caller's. On an RGB32
// image with nothing but an opaque pen set, the covered pixels are written directly.
void DrawShapedText(QPainter& painter, const ShapedText& text, int x, int baseline);
