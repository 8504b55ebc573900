#include "platform/qt/pixel_font.h"

QFont MakePixelFont(const QString& face, int pixels, int weight) {
  QFont f(face);
  f.setPixelSize(pixels);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setStyleStrategy(QFont::NoAntialias);
  f.setKerning(false);
  return f;
}
