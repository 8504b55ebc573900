#include "chart/ui/shaped_text.h"

#include <QTextLayout>

#include "platform/qt/qt_codepage.h"

namespace {

// A chart shows a few hundred different texts; past this many (prices scrolling through
// many values) the cache starts again rather than grow.
constexpr size_t kMostTexts = 4096;

ShapedText Shape(const QFont& font, const QFontMetrics& metrics, const QString& text) {
  ShapedText t;
  t.text = text;
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) {
    t.width = metrics.horizontalAdvance(text);
    return t;
  }
  // The metrics' advance of the text, taken from the shaping just done.
  t.width = qRound(line.horizontalAdvance());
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

// The text's pixels at the density: the glyphs' boxes and the font's line, with a margin.
void MakePixels(const ShapedText& text, int scale) {
  QRectF bounds(0, 0, text.width, 0);
  for (const QGlyphRun& run : text.runs) {
    const QRawFont font = run.rawFont();
    bounds |= run.boundingRect() | QRectF(0, -font.ascent(), text.width, font.ascent() + font.descent());
  }
  CapturePixels(&text.pixels, bounds.toAlignedRect().adjusted(-4, -4, 4, 4), scale,
                [&text](QPainter& p) { DrawRuns(p, text, QPointF(0, 0)); });
}

// The painter draws onto an RGB32 image as onto the white-on-black picture of a capture.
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
    // Captured at the second drawing: a start draws most of its texts once.
    const int scale = qRound(image->devicePixelRatio());
    if (text.pixels.scale != scale && text.drawn++ > 0) MakePixels(text, scale);
    if (text.pixels.scale == scale && text.pixels.exact) {
      WritePixels(image, text.pixels, x, baseline, painter.pen().color().rgb());
      return;
    }
  }
  DrawRuns(painter, text, QPointF(x, baseline));
}
