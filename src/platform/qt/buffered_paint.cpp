/*
 * Keeps a window's paint image at the window's size and device scale, and reuses it from paint to
 * paint while both still match.
 */
#include "platform/qt/buffered_paint.h"

#include <QPainter>
#include <QWidget>

int DeviceScale(const QWidget* window) {
  const int s = qRound(window->devicePixelRatioF());
  return s < 1 ? 1 : s;
}

void PaintBuffered(QWidget* window, QImage* buffer, const std::function<void(QImage*)>& draw, bool device_pixels) {
  const QSize size = window->size();
  if (size.isEmpty()) return;
  const int s = device_pixels ? DeviceScale(window) : 1;
  const int held = qRound(buffer->devicePixelRatio());
  // Any mismatch makes a new image: a 200×100 window at scale 2 needs 400×200 pixels.
  if (buffer->size() != size * s || (held < 1 ? 1 : held) != s) {
    *buffer = QImage(size * s, QImage::Format_RGB32);
    buffer->setDevicePixelRatio(s);
  }
  draw(buffer);
  QPainter p(window);
  p.drawImage(0, 0, *buffer);
}
