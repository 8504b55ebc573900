/*
 * Builds a QFont from InstalledFace's name at an exact pixel size and weight, with no
 * antialiasing, no font merging and no kerning.
 */
#include "platform/qt/pixel_font.h"

#include "platform/qt/qt_codepage.h"

QFont MakePixelFont(const QString& face, int pixels, int weight) {
  QFont f(InstalledFace(face));
  f.setPixelSize(pixels);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  f.setKerning(false);
  return f;
}
