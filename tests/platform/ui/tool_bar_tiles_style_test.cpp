// The program's style draws a tool bar's background tile by tile: the picture must be the one
// the style it is based on draws in one go, whatever the bar's size, side and the painter's own
// clip.
#include "platform/qt/tool_bar_tiles_style.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A tool bar whose drawing options the test can ask for, as its own paint event takes them.
class OpenToolBar : public QToolBar {
 public:
  using QToolBar::initStyleOption;
};

QImage DrawToolBar(const QStyle& style, const OpenToolBar& bar, const QRect& painter_clip, qreal density) {
  QStyleOptionToolBar opt;
  bar.initStyleOption(&opt);
  QImage image((QSizeF(bar.size() + QSize(20, 20)) * density).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(density);
  image.fill(Qt::magenta);
  QPainter p(&image);
  p.translate(10, 10);
  if (!painter_clip.isNull()) p.setClipRect(painter_clip);
  style.drawControl(QStyle::CE_ToolBar, &opt, &p, &bar);
  p.end();
  return image;
}

TEST(ToolBarTilesStyle, DrawsTheBaseStylesPicture) {
  const QString base_key = QApplication::style()->name();
  const std::unique_ptr<QStyle> base(QStyleFactory::create(base_key));
  ASSERT_NE(base, nullptr);
  const ToolBarTilesStyle tiles(base_key);
  QMainWindow window;  // the bevelled background is a main window's tool bars' alone
  struct Case {
    Qt::ToolBarArea area;
    QSize size;
    QRect painter_clip;  // none when null
    qreal density = 1;   // device pixels per pixel
  };
  const Case cases[] = {
      {Qt::TopToolBarArea, {760, 34}, {}},          // the main window's bar: eight tiles across
      {Qt::TopToolBarArea, {95, 95}, {}},           // one tile
      {Qt::TopToolBarArea, {96, 20}, {}},           // one pixel into a second tile
      {Qt::LeftToolBarArea, {34, 400}, {}},         // down the side
      {Qt::BottomToolBarArea, {300, 200}, {}},      // tiles both ways
      {Qt::TopToolBarArea, {760, 34}, {50, 5, 300, 20}},  // the painter's clip stays in force
      {Qt::TopToolBarArea, {760, 34}, {}, 2},       // tiles of half the pixels on a dense screen
      {Qt::LeftToolBarArea, {34, 400}, {}, 2},
      {Qt::TopToolBarArea, {760, 34}, {}, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " area " << c.area << " density "
                                    << c.density);
    auto* bar = new OpenToolBar;
    bar->addAction(u"一"_qs);
    bar->addAction(u"二"_qs);
    window.addToolBar(c.area, bar);
    bar->resize(c.size);
    const QImage expected = DrawToolBar(*base, *bar, c.painter_clip, c.density);
    EXPECT_TRUE(DrawToolBar(tiles, *bar, c.painter_clip, c.density) == expected);
    // Something was drawn: the background is not the bare canvas.
    const QPointF inside(10 + std::min(60, c.size.width() / 2), 20);
    EXPECT_NE(expected.pixelColor((inside * c.density).toPoint()), QColor(Qt::magenta));
    window.removeToolBar(bar);
    delete bar;
  }
}

}  // namespace
