#include "platform/tool_window_closers.h"

#include <gtest/gtest.h>

namespace {

int g_closer_calls;

TEST(ToolWindowClosers, ACloserRegisteredAgainRunsOnce) {
  g_closer_calls = 0;
  void (*closer)() = [] { ++g_closer_calls; };
  // As when the main window is built a second time.
  RegisterToolWindowCloser(closer);
  RegisterToolWindowCloser(closer);
  CloseToolWindows();
  EXPECT_EQ(g_closer_calls, 1);
}

}  // namespace
