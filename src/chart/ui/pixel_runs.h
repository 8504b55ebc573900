// A small drawing through Qt (a text, a dot) kept as the device pixels it covers, so that
// drawing it again is writing those pixels: rasterising through QPainter costs several times
// as much, and the chart draws the same texts and dots at every paint.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

struct PixelRuns {
  struct Run {
    int16_t dy, dx, len;  // from the origin, in device pixels
  };
  int scale = 0;       // device pixels per pixel they were drawn for; 0: not drawn yet
  bool exact = false;  // every pixel either covered or not (no blended edge), so the runs are the drawing
  std::vector<Run> runs;
};

// Draws draw(painter) white on black without antialiasing at the density, over box (pixels
// about the origin), and keeps the pixels covered. Not exact when a pixel came out blended
// or the drawing reached the border of the box.
void CapturePixels(PixelRuns* out, const QRect& box, int scale, const std::function<void(QPainter&)>& draw);

// Writes the runs in colour with the origin at (x, y) (pixels), cut where the image ends.
void WritePixels(QImage* image, const PixelRuns& runs, int x, int y, QRgb colour);
