#include "platform/qt/tiled_fills_style.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Below the raster engine's threshold for sharing a fill between threads, in device pixels.
constexpr int kTilePixels = 95;
// Far enough to stand for no bound, near enough for any device's coordinates.
constexpr int kFar = 1 << 20;

// Whether a scroll bar's groove may be drawn into pictures of a tile each and put down on the
// painter with the pixels it would draw itself: a raster painter at one device pixel a pixel,
// moved by whole pixels only, drawing opaquely over what is there, without a clip of its own (the
// style replaces the painter's clip with its own while it draws the groove, and so draws past
// it); and a groove that covers the whole bar (a transient bar shows it only while in use, over
// what lies beneath). A bar of one tile gains nothing.
bool GrooveInTiles(const QStyle& style, const QStyleOptionSlider& bar, const QPainter& painter, const QWidget* widget) {
  if (!(bar.subControls & QStyle::SC_ScrollBarGroove) || !painter.paintEngine() ||
      painter.paintEngine()->type() != QPaintEngine::Raster || !painter.device())
    return false;
  const QTransform& t = painter.transform();
  if (painter.device()->devicePixelRatioF() != 1.0 || painter.hasClipping() || t.type() > QTransform::TxTranslate ||
      t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) || painter.opacity() != 1.0 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  if (style.styleHint(QStyle::SH_ScrollBar_Transient, &bar, widget)) return false;
  return (bar.orientation == Qt::Horizontal ? bar.rect.width() : bar.rect.height()) > kTilePixels;
}

}  // namespace

void TiledFillsStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  const QRect r = option->rect;
  const qreal density = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const int tile = std::max(1, static_cast<int>(kTilePixels / density));
  if (element != CE_ToolBar || (r.width() <= tile && r.height() <= tile)) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // The tiles cut the bar's rectangle and reach out from its edges without bound: a style
  // may draw a little outside the rectangle (half a pixel on a dense screen), and every
  // point is still drawn exactly once.
  const auto cut = [tile](int from, int to) {
    std::vector<int> edges{-kFar};
    for (int e = from + tile; e <= to; e += tile) edges.push_back(e);
    edges.push_back(kFar);
    return edges;
  };
  const std::vector<int> xs = cut(r.left(), r.right()), ys = cut(r.top(), r.bottom());
  for (size_t j = 0; j + 1 < ys.size(); ++j)
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      painter->save();
      painter->setClipRect(QRect(QPoint(xs[i], ys[j]), QPoint(xs[i + 1] - 1, ys[j + 1] - 1)), Qt::IntersectClip);
      QProxyStyle::drawControl(element, option, painter, widget);
      painter->restore();
    }
}

void TiledFillsStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const {
  const auto* bar = control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
  if (!bar || !painter || !GrooveInTiles(*this, *bar, *painter, widget)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  const bool across = bar->orientation == Qt::Horizontal;
  const QRect r = bar->rect;
  QStyleOptionSlider groove(*bar);
  groove.subControls = SC_ScrollBarGroove;
  const int first = across ? r.left() : r.top(), last = across ? r.right() : r.bottom();
  // One picture for every tile: each is drawn whole and put down before the next.
  QImage picture(across ? QSize(kTilePixels, r.height()) : QSize(r.width(), kTilePixels),
                 QImage::Format_ARGB32_Premultiplied);
  for (int from = first; from <= last; from += kTilePixels) {
    const int length = std::min(kTilePixels, last - from + 1);
    const QRect part = across ? QRect(from, r.top(), length, r.height()) : QRect(r.left(), from, r.width(), length);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.translate(-part.topLeft());
    QProxyStyle::drawComplexControl(control, &groove, &p, widget);
    p.end();
    painter->drawImage(part.topLeft(), picture, QRect(QPoint(0, 0), part.size()));
  }
  // The slider and the arrows over the groove, as the style draws them after it.
  QStyleOptionSlider rest(*bar);
  rest.subControls &= ~SC_ScrollBarGroove;
  if (rest.subControls != SC_None) QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}
