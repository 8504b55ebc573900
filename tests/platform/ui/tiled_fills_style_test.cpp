// The program's style draws the long fills of tool bars and scroll bars tile by tile: the
// picture must be the one the style it is based on draws in one go, whatever the bar's size,
// side, state and the painter's own clip and density.
#include "platform/qt/tiled_fills_style.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// A tool bar whose drawing options the test can ask for, as its own paint event takes them.
class OpenToolBar : public QToolBar {
 public:
  using QToolBar::initStyleOption;
};

// A control of the given size drawn on a magenta canvas with a margin of 10 around it,
// through the painter's own clip when one is given, at the given density.
QImage DrawOnCanvas(QSize size, const QRect& painter_clip, qreal density, const std::function<void(QPainter*)>& draw) {
  QImage image((QSizeF(size + QSize(20, 20)) * density).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(density);
  image.fill(Qt::magenta);
  QPainter p(&image);
  p.translate(10, 10);
  if (!painter_clip.isNull()) p.setClipRect(painter_clip);
  draw(&p);
  p.end();
  return image;
}

QImage DrawToolBar(const QStyle& style, const OpenToolBar& bar, const QRect& painter_clip, qreal density) {
  QStyleOptionToolBar opt;
  bar.initStyleOption(&opt);
  return DrawOnCanvas(bar.size(), painter_clip, density,
                      [&](QPainter* p) { style.drawControl(QStyle::CE_ToolBar, &opt, p, &bar); });
}

TEST(TiledFillsStyle, DrawsTheBaseStylesToolBar) {
  const QString base_key = QApplication::style()->name();
  const std::unique_ptr<QStyle> base(QStyleFactory::create(base_key));
  ASSERT_NE(base, nullptr);
  const TiledFillsStyle tiles(base_key);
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

// A scroll bar whose drawing options the test can ask for, as its own paint event takes them.
class OpenScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;
  using QScrollBar::initStyleOption;
};

// How far two pictures of one size are apart: the pixels that differ, and the largest
// difference of one colour channel.
struct Apart {
  int pixels = 0, most = 0;
};
Apart PixelsApart(const QImage& a, const QImage& b) {
  Apart apart;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (p == q) continue;
      ++apart.pixels;
      apart.most = std::max({apart.most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
    }
  return apart;
}

QImage DrawScrollBar(const QStyle& style, const QStyleOptionSlider& opt, const QRect& painter_clip, qreal density,
                     const QWidget* bar) {
  return DrawOnCanvas(opt.rect.size(), painter_clip, density,
                      [&](QPainter* p) { style.drawComplexControl(QStyle::CC_ScrollBar, &opt, p, bar); });
}

// A scroll bar's groove is drawn in pictures put side by side. Where a picture's edge cuts the
// groove's faint outline, the raster engine blends the outline's first corner twice: that one
// pixel comes out up to three levels darker, which nobody sees. Every other pixel is the same.
TEST(TiledFillsStyle, DrawsTheBaseStylesScrollBar) {
  const QString base_key = QApplication::style()->name();
  const std::unique_ptr<QStyle> base(QStyleFactory::create(base_key));
  ASSERT_NE(base, nullptr);
  const TiledFillsStyle tiles(base_key);
  struct Case {
    Qt::Orientation orientation;
    QSize size;
    int maximum, page, value;  // the range is 0 ... maximum
    QStyle::SubControls active = QStyle::SC_None;
    bool sunken = false;
    QRect painter_clip;  // none when null
    qreal density = 1;   // device pixels per pixel
  };
  const Case cases[] = {
      {Qt::Horizontal, {760, 16}, 2700, 60, 2700},  // the chart's bar at the newest day: eight tiles
      {Qt::Horizontal, {760, 16}, 2700, 60, 0},     // at the oldest
      {Qt::Horizontal, {760, 16}, 100, 300, 40},    // a slider longer than a tile, cut by tile edges
      {Qt::Horizontal, {95, 16}, 100, 10, 50},      // one tile: drawn as it is
      {Qt::Horizontal, {96, 16}, 100, 10, 50},      // one pixel into a second tile
      {Qt::Vertical, {16, 400}, 50, 20, 25},        // a list's bar
      {Qt::Horizontal, {760, 16}, 2700, 60, 900, QStyle::SC_ScrollBarSlider, true},  // the slider held
      {Qt::Horizontal, {760, 16}, 2700, 60, 900, QStyle::SC_ScrollBarAddLine, true},  // an arrow held
      {Qt::Horizontal, {760, 16}, 2700, 60, 900, QStyle::SC_ScrollBarSlider},         // under the mouse
      {Qt::Horizontal, {760, 16}, 2700, 60, 900, QStyle::SC_None, false, {50, 2, 300, 10}},  // the clip holds
      {Qt::Horizontal, {760, 16}, 2700, 60, 900, QStyle::SC_None, false, {}, 2},    // tiles of half the pixels
      {Qt::Vertical, {16, 400}, 50, 20, 25, QStyle::SC_None, false, {}, 2},
      {Qt::Horizontal, {760, 16}, 2700, 60, 900, QStyle::SC_None, false, {}, 1.5},  // drawn as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " value " << c.value << " active "
                                    << c.active << " density " << c.density);
    OpenScrollBar bar(c.orientation);
    bar.resize(c.size);
    bar.setRange(0, c.maximum);
    bar.setPageStep(c.page);
    bar.setValue(c.value);
    QStyleOptionSlider opt;
    bar.initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = c.active;
    if (c.active != QStyle::SC_None) opt.state |= c.sunken ? QStyle::State_Sunken : QStyle::State_MouseOver;
    const QImage expected = DrawScrollBar(*base, opt, c.painter_clip, c.density, &bar);
    const Apart apart = PixelsApart(DrawScrollBar(tiles, opt, c.painter_clip, c.density, &bar), expected);
    EXPECT_LE(apart.pixels, 1);
    EXPECT_LE(apart.most, 3);
    const QPointF inside = c.painter_clip.isNull() ? QPointF(10 + c.size.width() / 2, 10 + c.size.height() / 2)
                                                   : QPointF(c.painter_clip.center() + QPoint(10, 10));
    EXPECT_NE(expected.pixelColor((inside * c.density).toPoint()), QColor(Qt::magenta));
  }
}

}  // namespace
