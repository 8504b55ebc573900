// One reset of the program's state between tests. Each layer's test support adds the reset of
// its own modules' state (support/<layer>_state_reset.cpp, compiled into every test program
// that links that layer), and ResetProgramState runs the resets of the layers the program
// links, lowest layer first. So a fixture of one layer never reaches into a layer above it.
#pragma once

enum class StateLayer { kPlatform, kDb, kChart, kLists, kNet, kShell };

// Joins `reset` to ResetProgramState; a file-scope object of each layer's state reset file.
struct StateReset {
  StateReset(StateLayer layer, void (*reset)());
};

// Forgets what earlier tests left: the diagnostic history, the loaded database (stock table,
// calendar, work record, sample flag), the shown stock and the screening data still waiting
// for their first use, as far as the test program links those layers.
void ResetProgramState();
