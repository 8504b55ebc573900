/*
 * Keeps a small Qt drawing as horizontal runs of device pixels. CapturePixels paints it white on
 * black into a scratch image and scans the rows; WritePixels fills those runs in a colour at an
 * origin scaled by the same density.
 */
#include "chart/ui/pixel_runs.h"

#include <algorithm>

void CapturePixels(PixelRuns* out, const QRect& box, int scale, const std::function<void(QPainter&)>& draw) {
  out->scale = scale;
  out->exact = false;
  out->runs.clear();
  // A box over 4096 device pixels wide or 1024 high is not captured: the runs stay empty and exact
  // stays false.
  if (box.isEmpty() || box.width() * scale > 4096 || box.height() * scale > 1024) return;
  QImage image(box.width() * scale, box.height() * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(0xFF000000u);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QColor(Qt::white));
    p.translate(-box.left(), -box.top());
    draw(p);
  }
  const int ox = -box.left() * scale, oy = -box.top() * scale;
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w;) {
      if (line[x] == 0xFF000000u) {
        ++x;
        continue;
      }
      // A lit pixel that is not pure white, or that lies on the top, bottom or left border, ends
      // the scan with exact false. A run reaching the right border does the same, so runs kept so
      // far are left behind.
      if (line[x] != 0xFFFFFFFFu || y == 0 || y == h - 1 || x == 0) return;
      const int from = x;
      while (x < w && line[x] == 0xFFFFFFFFu) ++x;
      if (x == w) return;
      // Runs are stored relative to the origin. With box top -10 and scale 2, oy is 20, so image
      // row 5 is stored as dy -15.
      out->runs.push_back(
          {static_cast<int16_t>(y - oy), static_cast<int16_t>(from - ox), static_cast<int16_t>(x - from)});
    }
  }
  out->exact = true;
}

void WritePixels(QImage* image, const PixelRuns& runs, int x, int y, QRgb colour) {
  const int ox = x * runs.scale, oy = y * runs.scale, w = image->width(), h = image->height();
  uchar* bits = image->bits();
  const qsizetype bpl = image->bytesPerLine();
  for (const PixelRuns::Run& r : runs.runs) {
    const int row = oy + r.dy;
    // Columns are cut to the image, and rows outside it are skipped. With x 3 at scale 2 the
    // origin is 6, so a run with dx -4 and len 6 fills columns 2 to 7.
    const int left = std::max(0, ox + r.dx), right = std::min(w, ox + r.dx + r.len);
    if (row < 0 || row >= h || left >= right) continue;
    QRgb* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(row) * bpl);
    std::fill(line + left, line + right, colour);
  }
}
