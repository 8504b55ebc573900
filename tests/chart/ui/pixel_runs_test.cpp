// A drawing kept as the pixels it covers: written anywhere, cut by the image's edges, it
// gives the pixels the painter gives; a drawing that blends or leaves its box is not kept.
#include "chart/ui/pixel_runs.h"

#include <gtest/gtest.h>

namespace {

// Fills the square of side 2r centred on (x, y) with a white ellipse and leaves the pen as it is,
// so the capture takes the dot's outline too.
void Dot(QPainter& p, int x, int y, int r) {
  p.setBrush(QColor(Qt::white));
  p.drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
}

TEST(PixelRuns, DotsWrittenWhereverThePainterWouldDrawThem) {
  const QRgb under = 0xFF204060u, colour = 0xFFFFFF00u;
  // Each dot is captured once at the origin and then written at points inside, on and beyond the
  // 40 by 20 image's edges, even wholly off it at (-30, -30).
  for (const int scale : {1, 2}) {
    for (const int r : {0, 1, 2, 3, 5, 8}) {
      PixelRuns dot;
      // The capture box leaves four pixels beyond the dot on every side, so the whole dot fits in
      // it.
      CapturePixels(&dot, QRect(-r - 4, -r - 4, 2 * r + 8, 2 * r + 8), scale, [r](QPainter& p) { Dot(p, 0, 0, r); });
      ASSERT_TRUE(dot.exact) << "radius " << r;
      const QPoint places[] = {{20, 10}, {0, 0}, {-2, 5}, {39, 19}, {41, 10}, {10, -1}, {-30, -30}};
      for (const QPoint& at : places) {
        QImage want(40 * scale, 20 * scale, QImage::Format_RGB32), got(want.size(), QImage::Format_RGB32);
        for (QImage* img : {&want, &got}) {
          img->setDevicePixelRatio(scale);
          img->fill(under);
        }
        {
          QPainter p(&want);
          p.setPen(QColor(colour));
          p.setBrush(QColor(colour));
          p.drawEllipse(QRect(at.x() - r, at.y() - r, 2 * r, 2 * r));
        }
        // The runs carry only coverage; the colour given here replaces the white they were
        // captured in.
        WritePixels(&got, dot, at.x(), at.y(), colour);
        EXPECT_EQ(got, want) << "radius " << r << " at " << at.x() << "," << at.y() << ", scale " << scale;
      }
    }
  }
}

TEST(PixelRuns, BlendedOrOverflowingDrawingsAreNotKept) {
  PixelRuns blended, overflowing, empty;
  // Antialiasing blends the edge pixels, which a set of covered pixels cannot hold.
  CapturePixels(&blended, QRect(-10, -10, 20, 20), 1, [](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    Dot(p, 0, 0, 6);
  });
  EXPECT_FALSE(blended.exact);
  // A radius-6 dot needs 12 pixels but the box gives 6.
  CapturePixels(&overflowing, QRect(-3, -3, 6, 6), 1, [](QPainter& p) { Dot(p, 0, 0, 6); });
  EXPECT_FALSE(overflowing.exact);
  CapturePixels(&empty, QRect(-3, -3, 6, 6), 2, [](QPainter&) {});
  EXPECT_TRUE(empty.exact);
  EXPECT_TRUE(empty.runs.empty());
  EXPECT_EQ(empty.scale, 2);
}

}  // namespace
