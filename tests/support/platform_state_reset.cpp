// The platform's part of ResetProgramState: the diagnostic history.
#include "platform/diagnostics.h"
#include "support/program_state.h"

namespace {
const StateReset kPlatformReset(StateLayer::kPlatform, ClearPrtHistory);
}  // namespace
