// Painting a window through a memory image, so that a window drawn in many small steps
// reaches the screen in one piece.
#pragma once

#include <QImage>
#include <functional>

class QWidget;

// Paints through a memory image: the image is brought to the window's size, the draw
// operation draws into it, and it is copied to the window in one piece. Used inside a
// paint event of the window. With device_pixels the image holds the screen's device
// pixels (its device pixel ratio set to the screen's, as a whole number), for drawing
// kept sharp on a high-density screen; otherwise one pixel per window pixel.
void PaintBuffered(QWidget* window, QImage* buffer, const std::function<void(QImage*)>& draw,
                   bool device_pixels = false);
// The window's device pixels per logical pixel, as a whole number, at least 1.
int DeviceScale(const QWidget* window);
