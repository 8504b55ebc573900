#include "platform/win_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowPlacement, PositionOnlyRestoreKeepsPartOnDesktop) {
  struct Case {
    int left, top, want_left, want_top;
  } const cases[] = {
      {100, 100, 100, 100},     // on the desktop: unchanged
      {-500, -500, -160, -80},  // at most 80 % off to the left and top
      {5000, 5000, 1880, 1030}, // a fifth of the width, and 50 pixels of height, stay visible
  };
  for (const Case& c : cases) {
    WinPlacement p = {1, -1, -1, -1, -1, c.left, c.top, c.left + 200, c.top + 100};
    ClampPlacementPosition(p, 200, 100, 1920, 1080);
    EXPECT_EQ(p.left, c.want_left);
    EXPECT_EQ(p.top, c.want_top);
    EXPECT_EQ(p.right, c.left + 200);
  }
}

// A size beyond the screen is cut to the available area before a window gets it; the
// position then follows the position-only rule, relative to the area's origin.
TEST(WindowPlacement, FitToDesktopCutsSizeAndKeepsPartVisible) {
  struct Case {
    WinPlacement in;
    int desk[4];
    int want[4];
  } const cases[] = {
      {{1, -1, -1, -1, -1, 14, 12, 774, 592}, {0, 0, 1920, 1080}, {14, 12, 774, 592}},        // fits: unchanged
      {{1, -1, -1, -1, -1, 14, 12, 25014, 25012}, {0, 0, 1920, 1040}, {14, 12, 1934, 1052}},  // cut to the area
      {{1, -1, -1, -1, -1, 30000, -30000, 30400, -29700}, {0, 0, 800, 600}, {720, -240, 1120, 60}},
      {{1, -1, -1, -1, -1, 2000, 100, 2600, 500}, {1920, 0, 3840, 1080}, {2000, 100, 2600, 500}},  // second screen
      {{1, -1, -1, -1, -1, -32767, -32767, 32767, 32767}, {1920, 0, 3840, 1080}, {384, -864, 2304, 216}},
  };
  for (const Case& c : cases) {
    WinPlacement p = c.in;
    FitPlacementToDesktop(p, c.desk[0], c.desk[1], c.desk[2], c.desk[3]);
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.right, p.bottom}),
              (std::vector<int>{c.want[0], c.want[1], c.want[2], c.want[3]}))
        << c.in.left << "," << c.in.top;
    EXPECT_EQ(p.show, c.in.show);
  }
}

}  // namespace
