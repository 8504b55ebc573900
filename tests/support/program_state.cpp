/*
 * Collects the reset functions that layer files register through file-scope StateReset objects,
 * and runs them in layer order.
 */
#include "support/program_state.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Filled while the program starts, before any test runs.
std::vector<std::pair<StateLayer, void (*)()>>& Resets() {
  static std::vector<std::pair<StateLayer, void (*)()>> resets;
  return resets;
}

}  // namespace

StateReset::StateReset(StateLayer layer, void (*reset)()) {
  auto& resets = Resets();
  resets.emplace_back(layer, reset);
  // A stable sort: lowest layer first, and resets of the same layer in registration order.
  std::stable_sort(resets.begin(), resets.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void ResetProgramState() {
  for (const auto& [layer, reset] : Resets()) reset();
}
