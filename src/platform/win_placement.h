// A window's placement: the nine numbers under which a window keeps its screen position
// from run to run, and the rules that bring a saved placement onto the desktop.
#pragma once

// Show states of a placement.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

// Order of the nine numbers in the file.
struct WinPlacement {
  int show;          // show state when it was read back
  int min_x, min_y;  // minimised position
  int max_x, max_y;  // maximised position
  int left, top, right, bottom;  // the normal (restored) rectangle, right and bottom excluded
};

// The position-only restore of a tool window of size w x h on a desktop whose client area
// ends at desk_right, desk_bottom: left and top are clamped so that at least a fifth of the
// width, and of the height but no less than 50 pixels, stays on the desktop. Only the
// record's left and top change; the window keeps its current size.
void ClampPlacementPosition(WinPlacement& rec, int w, int h, int desk_right, int desk_bottom);

// Fits a placement's normal rectangle to the available desktop area (left, top, right and
// bottom, right and bottom excluded) before a window is given it: a width or height larger
// than the area is cut to the area's, and the position is then clamped as the
// position-only restore does, relative to the area's origin.
void FitPlacementToDesktop(WinPlacement& rec, int desk_left, int desk_top, int desk_right, int desk_bottom);
