// Pixel helpers for the chart's memory image (RGB32) with the drawing rules the chart was
// laid out for: a rectangle covers left <= x < right and top <= y < bottom (its right and
// bottom edge are left out), a line leaves out its end point, dotted lines draw three
// pixels on and three off with the gaps in the background colour, nothing is antialiased.
//
// Coordinates are the window's (logical) pixels. An image made for a high-density screen
// (device pixel ratio 2, 3, ...) holds that many device pixels per logical pixel: every
// rule is kept in logical pixels, and lines are walked at device resolution with a pen as
// wide as one logical pixel, so they stay sharp instead of being a small picture blown up.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

// A colour setting (blue * 65536 + green * 256 + red) as an RGB32 pixel.
inline QRgb PixelOf(int32_t c) {
  return 0xFF000000u | (static_cast<uint32_t>(c & 0xFF) << 16) | static_cast<uint32_t>(c & 0xFF00) |
         static_cast<uint32_t>((c >> 16) & 0xFF);
}

// Fills n pixels with one colour.
inline void FillPixels(QRgb* p, qsizetype n, QRgb c) {
#if defined(__x86_64__) && defined(__GNUC__)
  // A long run with the string store, which writes whole cache lines without reading them
  // first: twice as fast as a loop over a row of a large image.
  if (n >= 256) {
    size_t count = static_cast<size_t>(n);
    asm volatile("rep stosl" : "+D"(p), "+c"(count) : "a"(c) : "memory");
    return;
  }
#endif
  for (qsizetype i = 0; i < n; ++i) p[i] = c;
}

// A dotted vertical line's rows: from y0 towards y1, not including it, with the pattern
// counted from y0 (as DottedLine draws it from a phase of 0).
struct DottedSpan {
  int y0, y1;
};

// Device pixels per logical pixel of a chart image: its device pixel ratio as a whole
// number, at least 1.
int ChartScale(const QImage& image);

class ChartRaster {
 public:
  explicit ChartRaster(QImage* image);
  // The image's size in logical pixels.
  int Width() const { return w_; }
  int Height() const { return h_; }
  int Scale() const { return s_; }
  void Pixel(int x, int y, QRgb c) {
    if (s_ != 1) return FillRect(x, y, x + 1, y + 1, c);
    if (x >= 0 && y >= 0 && x < w_ && y < h_) row(y)[x] = c;
  }
  // Fills left <= x < right, top <= y < bottom (the corners in either order).
  void FillRect(int left, int top, int right, int bottom, QRgb c);
  // Fills the image with the background and draws a dotted line in colour c down each
  // column xs[0 ... nx - 1] over each span, the gaps in the background: the same pixels as
  // FillRect over the whole image and then DottedLine for each column and span in turn.
  void FillWithDottedColumns(QRgb background, const int* xs, int nx, const DottedSpan* spans, int nspans, QRgb c);
  // A rectangle outlined with the pen colour and filled with the brush colour, over the
  // same pixels as FillRect.
  void Rectangle(int left, int top, int right, int bottom, QRgb pen, QRgb brush);
  // A one-pixel line from (x0, y0) up to, not including, (x1, y1).
  void Line(int x0, int y0, int x1, int y1, QRgb c);
  // A dotted one-pixel line; the gaps take the background colour. phase carries the
  // pattern from one segment of a polyline to the next.
  void DottedLine(int x0, int y0, int x1, int y1, QRgb c, QRgb background, int* phase = nullptr);
  // The same dots with the gaps left as they are (a transparent background).
  void Dots(int x0, int y0, int x1, int y1, QRgb c, int* phase = nullptr);
  // XOR of a one-pixel line with a colour (drawing it twice restores the image).
  void XorLine(int x0, int y0, int x1, int y1, QRgb c, int width);
  // XOR of a dotted one-pixel line: the dots with the pen colour, the gaps with the
  // background colour, so the line shows on any background and drawing it again restores
  // the image.
  void XorDottedLine(int x0, int y0, int x1, int y1, QRgb c, QRgb background);

 private:
  QRgb* row(int y) { return reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * bpl_); }
  // Walks the line's points from (x0, y0) up to, not including, (x1, y1) in pixels of
  // the image, within bounds w x h.
  template <typename Plot>
  static void Walk(int x0, int y0, int x1, int y1, int w, int h, Plot plot);
  // Walks a logical line at device resolution: plot(x, y, k) gets the device point, the
  // pen's span (s_ device pixels across the line's main direction starts there) and the
  // step count k in logical pixels times s_.
  // The dots of a horizontal or vertical line at scale 1 in one run; false for any other
  // line, which the walk draws.
  template <typename Put>
  bool StraightDots(int x0, int y0, int x1, int y1, int& k, Put put);
  void LevelDottedLine(int x0, int x1, int y, QRgb c, QRgb background, int& k);
  template <typename Plot>
  void WalkScaled(int x0, int y0, int x1, int y1, int width, Plot plot);
  uchar* bits_;
  qsizetype bpl_;
  int w_, h_;    // logical size
  int dw_, dh_;  // device size
  int s_;        // device pixels per logical pixel
};
