#include "platform/tool_window_closers.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<void (*)()>& Closers() {
  static std::vector<void (*)()> v;
  return v;
}
}  // namespace

// Windows register again whenever their owner is built anew: each closer is kept once.
void RegisterToolWindowCloser(void (*close)()) {
  std::vector<void (*)()>& closers = Closers();
  if (std::find(closers.begin(), closers.end(), close) == closers.end()) closers.push_back(close);
}

void CloseToolWindows() {
  for (auto close : Closers()) close();
}
