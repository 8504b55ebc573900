#include "chart/ui/chart_raster.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>

int ChartScale(const QImage& image) {
  const int s = qRound(image.devicePixelRatio());
  return s < 1 ? 1 : s;
}

ChartRaster::ChartRaster(QImage* image)
    : bits_(image->bits()),
      bpl_(image->bytesPerLine()),
      w_(image->width() / ChartScale(*image)),
      h_(image->height() / ChartScale(*image)),
      dw_(image->width()),
      dh_(image->height()),
      s_(ChartScale(*image)) {}

void ChartRaster::FillRect(int left, int top, int right, int bottom, QRgb c) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, w_);
  bottom = std::min(bottom, h_);
  if (left >= right || top >= bottom) return;
  if (s_ != 1) left *= s_, top *= s_, right *= s_, bottom *= s_;
  for (int y = top; y < bottom; ++y) FillPixels(row(y) + left, right - left, c);
}

void ChartRaster::FillWithDottedColumns(QRgb background, const int* xs, int nx, const DottedSpan* spans, int nspans,
                                        QRgb c) {
  const int period = 6 * s_, lit = 3 * s_;
  // The fill covers the logical pixels; a line's pen may reach into the odd device pixels
  // of an image that is not a whole number of logical pixels across.
  const int width = w_ * s_, height = h_ * s_;
  for (int y = 0; y < dh_; ++y) {
    QRgb* line = row(y);
    if (y < height) FillPixels(line, width, background);
    for (int k = 0; k < nspans; ++k) {
      // The span's rows in device pixels, and this row's step from its start.
      const int a = spans[k].y0 * s_, b = spans[k].y1 * s_;
      const int step = a <= b ? y - a : a - y;
      if (step < 0 || step >= std::abs(b - a)) continue;
      const QRgb v = step % period < lit ? c : background;
      for (int j = 0; j < nx; ++j) {
        if (xs[j] < 0 || xs[j] > w_) continue;
        for (int px = xs[j] * s_, end = std::min(px + s_, dw_); px < end; ++px) line[px] = v;
      }
    }
  }
}

void ChartRaster::Rectangle(int left, int top, int right, int bottom, QRgb pen, QRgb brush) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left >= right || top >= bottom) return;
  // Two pixels or less across: all outline.
  if (pen == brush || right - left <= 2 || bottom - top <= 2) return FillRect(left, top, right, bottom, pen);
  // Each row once, outline and inside together: a tall narrow bar touches a cache line per
  // row, so a second pass over its rows would cost as much again.
  const int s = s_, width = w_ * s_;
  const int y0 = std::max(top * s, 0), y1 = std::min(bottom * s, h_ * s);
  const int l = left * s, r = right * s;
  auto span = [width](QRgb* line, int a, int b, QRgb c) {
    a = std::max(a, 0);
    b = std::min(b, width);
    if (a < b) FillPixels(line + a, b - a, c);
  };
  for (int y = y0; y < y1; ++y) {
    QRgb* line = row(y);
    if (y < (top + 1) * s || y >= (bottom - 1) * s) {
      span(line, l, r, pen);
    } else {
      span(line, l, l + s, pen);
      span(line, l + s, r - s, brush);
      span(line, r - s, r, pen);
    }
  }
}

template <typename Plot>
void ChartRaster::Walk(int x0, int y0, int x1, int y1, int w, int h, Plot plot) {
  // Both ends beyond the same edge: nothing of the line is visible.
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= w && x1 >= w) || (y0 >= h && y1 >= h)) return;
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    plot(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

template <typename Plot>
void ChartRaster::WalkScaled(int x0, int y0, int x1, int y1, int width, Plot plot) {
  const int span = width * s_;
  const bool flat = std::abs(x1 - x0) >= std::abs(y1 - y0);
  int k = 0;
  Walk(x0 * s_, y0 * s_, x1 * s_, y1 * s_, dw_, dh_, [&](int x, int y) {
    for (int j = 0; j < span; ++j) {
      const int px = flat ? x : x + j, py = flat ? y + j : y;
      if (px >= 0 && py >= 0 && px < dw_ && py < dh_) plot(row(py) + px, k);
    }
    ++k;
  });
}

void ChartRaster::Line(int x0, int y0, int x1, int y1, QRgb c) {
  if (y0 == y1) {  // the common case: grid and scale lines
    if (y0 < 0 || y0 >= h_ || x0 == x1) return;
    const int a = x0 < x1 ? x0 : x1 + 1, b = x0 < x1 ? x1 : x0 + 1;  // [a, b)
    if (s_ != 1) return FillRect(a, y0, b, y0 + 1, c);
    const int l = std::max(a, 0), r = std::min(b, w_);
    if (l < r) std::fill(row(y0) + l, row(y0) + r, c);
    return;
  }
  if (x0 == x1) {
    if (x0 < 0 || x0 >= w_) return;
    const int a = y0 < y1 ? y0 : y1 + 1, b = y0 < y1 ? y1 : y0 + 1;
    if (s_ != 1) return FillRect(x0, a, x0 + 1, b, c);
    const int t = std::max(a, 0), e = std::min(b, h_);
    for (int y = t; y < e; ++y) row(y)[x0] = c;
    return;
  }
  if (s_ != 1) return WalkScaled(x0, y0, x1, y1, 1, [c](QRgb* p, int) { *p = c; });
  Walk(x0, y0, x1, y1, w_, h_, [&](int x, int y) { Pixel(x, y, c); });
}

// A dotted horizontal or vertical line at scale 1, as Walk would plot it point by point (the
// pattern counted from the start point, nothing drawn and the phase left when both ends lie
// beyond the same edge), with the visible points written in one run. put(pixel, on).
template <typename Put>
bool ChartRaster::StraightDots(int x0, int y0, int x1, int y1, int& k, Put put) {
  if (s_ != 1 || (x0 != x1 && y0 != y1)) return false;
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= w_ && x1 >= w_) || (y0 >= h_ && y1 >= h_)) return true;
  const bool flat = y0 == y1;
  const int len = flat ? std::abs(x1 - x0) : std::abs(y1 - y0);
  const int dir = flat ? (x0 < x1 ? 1 : -1) : (y0 < y1 ? 1 : -1);
  const int start = flat ? x0 : y0, limit = flat ? w_ : h_;
  // Points j = 0 ... len - 1 lie at start + dir * j; the visible ones are a run of j.
  int lo = 0, hi = len;
  if (flat ? (y0 >= 0 && y0 < h_) : (x0 >= 0 && x0 < w_)) {
    if (dir > 0) {
      lo = std::max(lo, -start);
      hi = std::min(hi, limit - start);
    } else {
      lo = std::max(lo, start - limit + 1);
      hi = std::min(hi, start + 1);
    }
  } else {
    hi = lo;
  }
  if (lo < hi) {
    const qsizetype step = flat ? dir : dir * static_cast<qsizetype>(bpl_ / sizeof(QRgb));
    QRgb* p = flat ? row(y0) + start + dir * lo : row(start + dir * lo) + x0;
    int phase = (k + lo) % 6;
    for (int j = lo; j < hi; ++j, p += step) {
      put(p, phase < 3);
      if (++phase == 6) phase = 0;
    }
  }
  k = (k + len) % 6;
  return true;
}

// A level dotted line drawn rightwards, as StraightDots draws it, a period of the pattern
// at a time: the grid of a chart is mostly such lines.
void ChartRaster::LevelDottedLine(int x0, int x1, int y, QRgb c, QRgb background, int& k) {
  if ((x0 < 0 && x1 < 0) || y < 0 || (x0 >= w_ && x1 >= w_) || y >= h_) return;
  const int len = x1 - x0;
  const int lo = std::max(0, -x0), hi = std::min(len, w_ - x0);
  if (lo < hi) {
    QRgb period[6];
    for (int i = 0; i < 6; ++i) period[i] = (k + lo + i) % 6 < 3 ? c : background;
    QRgb* p = row(y) + x0 + lo;
    int n = hi - lo;
    for (; n >= 6; n -= 6, p += 6) std::memcpy(p, period, sizeof period);
    std::memcpy(p, period, sizeof(QRgb) * static_cast<size_t>(n));
  }
  k = (k + len) % 6;
}

// Dotted lines at device resolution: the pattern runs in logical pixels (s_ device steps
// each) and carries on from the phase a previous segment left.
void ChartRaster::DottedLine(int x0, int y0, int x1, int y1, QRgb c, QRgb background, int* phase) {
  int local = 0;
  int& k = phase ? *phase : local;
  if (s_ == 1 && y0 == y1 && x0 < x1) return LevelDottedLine(x0, x1, y0, c, background, k);
  if (StraightDots(x0, y0, x1, y1, k, [c, background](QRgb* p, bool on) { *p = on ? c : background; })) return;
  if (s_ != 1) {
    const int start = k * s_, period = 6 * s_, on = 3 * s_;
    WalkScaled(x0, y0, x1, y1, 1, [&](QRgb* p, int step) { *p = (start + step) % period < on ? c : background; });
    k = (k + std::max(std::abs(x1 - x0), std::abs(y1 - y0))) % 6;
    return;
  }
  // The phase counted up and wrapped by a compare: a division per point is most of a short
  // segment's cost.
  int j = (k % 6 + 6) % 6;
  Walk(x0, y0, x1, y1, w_, h_, [&](int x, int y) {
    Pixel(x, y, j < 3 ? c : background);
    if (++j == 6) j = 0;
  });
  k = j;
}

void ChartRaster::Dots(int x0, int y0, int x1, int y1, QRgb c, int* phase) {
  int local = 0;
  int& k = phase ? *phase : local;
  if (StraightDots(x0, y0, x1, y1, k, [c](QRgb* p, bool on) { if (on) *p = c; })) return;
  if (s_ != 1) {
    const int start = k * s_, period = 6 * s_, on = 3 * s_;
    WalkScaled(x0, y0, x1, y1, 1, [&](QRgb* p, int step) {
      if ((start + step) % period < on) *p = c;
    });
    k = (k + std::max(std::abs(x1 - x0), std::abs(y1 - y0))) % 6;
    return;
  }
  int j = (k % 6 + 6) % 6;
  Walk(x0, y0, x1, y1, w_, h_, [&](int x, int y) {
    if (j < 3) Pixel(x, y, c);
    if (++j == 6) j = 0;
  });
  k = j;
}

void ChartRaster::XorLine(int x0, int y0, int x1, int y1, QRgb c, int width) {
  const QRgb mask = c & 0x00FFFFFFu;
  if (s_ != 1) return WalkScaled(x0, y0, x1, y1, width, [mask](QRgb* p, int) { *p ^= mask; });
  // A wide pen as a span across the line's main direction, so that every pixel is
  // inverted once and drawing the line again restores it.
  const bool flat = std::abs(x1 - x0) >= std::abs(y1 - y0);
  Walk(x0, y0, x1, y1, w_, h_, [&](int x, int y) {
    for (int j = 0; j < width; ++j) {
      const int px = flat ? x : x + j, py = flat ? y + j : y;
      if (px >= 0 && py >= 0 && px < w_ && py < h_) row(py)[px] ^= mask;
    }
  });
}

void ChartRaster::XorDottedLine(int x0, int y0, int x1, int y1, QRgb c, QRgb background) {
  const QRgb on = c & 0x00FFFFFFu, off = background & 0x00FFFFFFu;
  if (s_ != 1) {
    const int period = 6 * s_, lit = 3 * s_;
    return WalkScaled(x0, y0, x1, y1, 1, [&](QRgb* p, int step) { *p ^= step % period < lit ? on : off; });
  }
  int k = 0;
  Walk(x0, y0, x1, y1, w_, h_, [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) row(y)[x] ^= (k % 6) < 3 ? on : off;
    k = (k + 1) % 6;
  });
}
