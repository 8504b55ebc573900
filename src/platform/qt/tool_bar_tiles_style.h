#pragma once

#include <QProxyStyle>
#include <QString>

// The program's style: the one Qt chose (or was told to use), with the tool bars' background
// drawn in tiles of fewer than 96 device pixels a side. Qt's raster engine hands a fill of 96
// spans or more to its thread pool and waits for it, and a style's line is one span a pixel: the
// hand-over of a bar's two outline lines costs far more than drawing them, and the first one
// starts the pool's threads. Each tile is the same drawing clipped to the tile, so the pixels
// are the same. (Scroll bars are left alone: clipped, their slider's outline comes out a shade
// different.)
class ToolBarTilesStyle : public QProxyStyle {
 public:
  explicit ToolBarTilesStyle(const QString& base_key) : QProxyStyle(base_key) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};
