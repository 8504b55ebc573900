/*
 * Brings a saved window rectangle onto the desktop: ClampPlacementPosition bounds the top-left
 * corner by the window's size, and FitPlacementToDesktop first cuts the size to the area, moves to
 * the area's origin, clamps there, then moves back.
 */
#include "platform/win_placement.h"

#include <algorithm>

void ClampPlacementPosition(WinPlacement& rec, int w, int h, int desk_right, int desk_bottom) {
  // Up to 80% may lie off the left or top: a width of 500 keeps left at -400 or more.
  int left = std::max(rec.left, -(80 * w / 100));
  int top = std::max(rec.top, -(80 * h / 100));
  left = std::min(left, desk_right - 20 * w / 100);
  // A height of 100 gives 20, so the floor of 50 wins: top is at most desk_bottom - 50.
  top = std::min(top, desk_bottom - std::max(20 * h / 100, 50));
  rec.left = left;
  rec.top = top;
}

void FitPlacementToDesktop(WinPlacement& rec, int desk_left, int desk_top, int desk_right, int desk_bottom) {
  const int desk_w = std::max(desk_right - desk_left, 1), desk_h = std::max(desk_bottom - desk_top, 1);
  // Widths in 64 bits: the record may hold any coordinates the file held.
  const int w = static_cast<int>(std::clamp<long long>(static_cast<long long>(rec.right) - rec.left, 1, desk_w));
  const int h = static_cast<int>(std::clamp<long long>(static_cast<long long>(rec.bottom) - rec.top, 1, desk_h));
  WinPlacement p = rec;
  // Cut to the area's size before clamping, so the int arithmetic there cannot overflow.
  p.left = static_cast<int>(std::clamp<long long>(static_cast<long long>(rec.left) - desk_left, -desk_w, desk_w));
  p.top = static_cast<int>(std::clamp<long long>(static_cast<long long>(rec.top) - desk_top, -desk_h, desk_h));
  ClampPlacementPosition(p, w, h, desk_w, desk_h);
  rec.left = p.left + desk_left;
  rec.top = p.top + desk_top;
  rec.right = rec.left + w;
  rec.bottom = rec.top + h;
}
