#include "platform/qt/tool_bar_tiles_style.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <vector>

namespace {

// Below the raster engine's threshold for sharing a fill between threads, in device pixels.
constexpr int kTilePixels = 95;
// Far enough to stand for no bound, near enough for any device's coordinates.
constexpr int kFar = 1 << 20;

}  // namespace

void ToolBarTilesStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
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
