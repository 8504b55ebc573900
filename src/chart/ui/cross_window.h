// The cross window ("CrossClass"): the price box beside the chart that lists the lines of
// the bar under the cross cursor. It is dragged by its client area, keeps handing the
// keyboard focus back to the main window, and its right-button menu "CROSS_POPUP"
// switches the cross cursor off. Also the XOR cross-hair on the chart image.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <vector>

#include "platform/win_placement.h"

class CrossWindow final : public QWidget {
  Q_OBJECT
 public:
  explicit CrossWindow(QWidget* owner);
  ~CrossWindow() override;
  // The value rectangles of the last paint, one per line.
  const std::vector<QRect>& ValueRects() const { return value_rects_; }
  // Where each line's value was drawn from, at the last paint.
  const std::vector<int>& ValueLefts() const { return value_x_; }
  // Shows the right-button menu at a screen position; returns the chosen command or 0
  // (tests pass a chooser in place of the user).
  int PopupMenu(const QPoint& global);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void timerEvent(QTimerEvent*) override;

 private:
  friend void InstallCrossWindow(QWidget*);
  int timer_ = 0;
  bool popup_open_ = false;
  QPoint drag_offset_;
  std::vector<QRect> value_rects_;
  std::vector<int> value_x_;
};

// The record of the window's position (the shell's "CrossWinPos"): restored when the window
// is made, read back when it goes. None: the window stays where it is made.
void SetCrossWindowPlacement(WinPlacement* placement);

// Registers the cross window with the cross cursor logic; the owner is the main window.
void InstallCrossWindow(QWidget* owner);
CrossWindow* TheCrossWindow();
// Draws the dotted cross-hair by XOR into the chart image: the vertical line from y = 20
// down, the horizontal line across. Drawing it twice restores the image.
void XorCrossHair(QImage* image, int x, int y, bool vertical);
