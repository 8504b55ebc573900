// The chart's part of ResetProgramState: no stock shown. Its listeners stay, as the program
// connected them.
#include "chart/shown_stock.h"
#include "support/program_state.h"

namespace {
const StateReset kChartReset(StateLayer::kChart, [] { DispNum = 0; });
}  // namespace
