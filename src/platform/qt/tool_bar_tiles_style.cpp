#include "platform/qt/tool_bar_tiles_style.h"

#include <QPainter>
#include <QStyleOption>

namespace {

// Below the raster engine's threshold for sharing a fill between threads.
constexpr int kTile = 95;

}  // namespace

void ToolBarTilesStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  const QRect r = option->rect;
  if (element != CE_ToolBar || (r.width() <= kTile && r.height() <= kTile)) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  for (int y = r.top(); y <= r.bottom(); y += kTile)
    for (int x = r.left(); x <= r.right(); x += kTile) {
      painter->save();
      painter->setClipRect(QRect(x, y, kTile, kTile) & r, Qt::IntersectClip);
      QProxyStyle::drawControl(element, option, painter, widget);
      painter->restore();
    }
}
