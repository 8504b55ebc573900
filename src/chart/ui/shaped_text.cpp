#include "chart/ui/shaped_text.h"

#include <QTextLayout>
#include <algorithm>

#include "platform/qt/qt_codepage.h"

namespace {

// A chart shows a few hundred different texts; past this many (prices scrolling through
// many values) the cache starts again rather than grow.
constexpr size_t kMostTexts = 4096;

ShapedText Shape(const QFont& font, const QFontMetrics& metrics, const QString& text) {
  ShapedText t;
  t.text = text;
  t.width = metrics.horizontalAdvance(text);
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return t;
  // The layout puts the baseline at the line's ascent; the runs keep their positions from
  // the baseline, so that they are drawn where drawText would draw them.
  const qreal baseline = line.y() + line.ascent();
  t.runs = layout.glyphRuns();
  for (QGlyphRun& run : t.runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p.ry() -= baseline;
    run.setPositions(positions);
  }
  return t;
}

}  // namespace

void ShapedTexts::Bound() {
  if (Count() < kMostTexts) return;
  by_text_.clear();
  by_cp932_.clear();
}

const ShapedText& ShapedTexts::Get(const QFont& font, const QFontMetrics& metrics, const QString& text) {
  auto it = by_text_.find(text);
  if (it != by_text_.end()) return it->second;
  Bound();
  return by_text_.emplace(text, Shape(font, metrics, text)).first->second;
}

const ShapedText& ShapedTexts::Get(const QFont& font, const QFontMetrics& metrics, std::string_view cp932) {
  auto it = by_cp932_.find(cp932);
  if (it != by_cp932_.end()) return it->second;
  Bound();
  return by_cp932_.emplace(std::string(cp932), Shape(font, metrics, FromCp932(cp932))).first->second;
}

namespace {

void DrawRuns(QPainter& painter, const ShapedText& text, QPointF origin) {
  for (const QGlyphRun& run : text.runs) painter.drawGlyphRun(origin, run);
}

// Draws the text once white on black at the density of the chart's image and keeps the
// covered pixels as runs; a glyph rasterised through Qt costs several times as much as
// writing its pixels.
void MakePixels(const ShapedText& text, int scale) {
  TextPixels& px = text.pixels;
  px.scale = scale;
  px.exact = false;
  px.runs.clear();
  // The glyphs' boxes and the font's line, with a margin; pixels on the border would mean
  // that the box was too small.
  QRectF bounds(0, 0, text.width, 0);
  for (const QGlyphRun& run : text.runs) {
    const QRawFont font = run.rawFont();
    bounds |= run.boundingRect() | QRectF(0, -font.ascent(), text.width, font.ascent() + font.descent());
  }
  const QRect box = bounds.toAlignedRect().adjusted(-4, -4, 4, 4);
  if (box.width() * scale > 4096 || box.height() * scale > 1024) return;
  QImage image(box.width() * scale, box.height() * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(0xFF000000u);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QColor(Qt::white));
    DrawRuns(p, text, QPointF(-box.left(), -box.top()));
  }
  const int ox = -box.left() * scale, oy = -box.top() * scale;
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w;) {
      if (line[x] == 0xFF000000u) {
        ++x;
        continue;
      }
      if (line[x] != 0xFFFFFFFFu || y == 0 || y == h - 1 || x == 0) return;
      const int from = x;
      while (x < w && line[x] == 0xFFFFFFFFu) ++x;
      if (x == w) return;
      px.runs.push_back({static_cast<int16_t>(y - oy), static_cast<int16_t>(from - ox), static_cast<int16_t>(x - from)});
    }
  }
  px.exact = true;
}

// The painter draws onto an RGB32 image exactly as onto the white-on-black picture above.
QImage* PlainImage(QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  QImage* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_RGB32 || !painter.worldTransform().isIdentity() || painter.hasClipping() ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0 ||
      painter.pen().color().alpha() != 255 || painter.testRenderHint(QPainter::TextAntialiasing))
    return nullptr;
  return image;
}

}  // namespace

void DrawShapedText(QPainter& painter, const ShapedText& text, int x, int baseline) {
  QImage* image = PlainImage(painter);
  if (image) {
    const int scale = qRound(image->devicePixelRatio());
    if (text.pixels.scale != scale) MakePixels(text, scale);
    if (text.pixels.exact) {
      const QRgb colour = painter.pen().color().rgb();
      const int ox = x * scale, oy = baseline * scale, w = image->width(), h = image->height();
      uchar* bits = image->bits();
      const qsizetype bpl = image->bytesPerLine();
      for (const TextPixels::Run& r : text.pixels.runs) {
        const int y = oy + r.dy;
        const int left = std::max(0, ox + r.dx), right = std::min(w, ox + r.dx + r.len);
        if (y < 0 || y >= h || left >= right) continue;
        QRgb* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * bpl);
        std::fill(line + left, line + right, colour);
      }
      return;
    }
  }
  DrawRuns(painter, text, QPointF(x, baseline));
}
