#pragma once

#include <QProxyStyle>
#include <QString>

// The program's style: the one Qt chose (or was told to use), with the long fills of tool bars
// and scroll bars drawn in tiles of fewer than 96 device pixels. Qt's raster engine hands a
// fill of 96 spans or more to its thread pool and waits for it, and a style's line is one span
// a pixel: the hand-over of a bar's outline lines costs far more than drawing them (on a
// virtual machine a sleeping pool thread takes 0.1 ms and more to wake), the first one starts
// the pool's threads, and a scroll bar is drawn again at every scroll step.
//  - A tool bar's background is drawn once per tile, clipped to the tile: the same pixels.
//  - A scroll bar's groove is drawn into small pictures, one per tile, put down side by side;
//    the slider and the arrow buttons are then drawn over it in one go, as a clip through a
//    slider's outline would change the shade of its corners. Where a picture's edge cuts the
//    groove's faint outline, its first corner pixel comes out a few levels darker. On a dense
//    screen, or through a painter's own clip, the bar is drawn as the base style draws it.
class TiledFillsStyle : public QProxyStyle {
 public:
  explicit TiledFillsStyle(const QString& base_key) : QProxyStyle(base_key) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
};
