// The price database's part of ResetProgramState: the stock table, the calendar, the work
// record and the sample flag.
#include "db/database_file.h"
#include "support/program_state.h"

namespace {
const StateReset kDbReset(StateLayer::kDb, ForgetLoadedDatabase);
}  // namespace
