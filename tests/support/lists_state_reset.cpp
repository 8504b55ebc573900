// The lists' part of ResetProgramState: no screening data waiting for their first use.
#include "lists/screening_snapshot.h"
#include "support/program_state.h"

namespace {
const StateReset kListsReset(StateLayer::kLists, [] { fPhtPending = 0; });
}  // namespace
