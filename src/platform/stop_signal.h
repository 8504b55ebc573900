// Ending a data tool on SIGINT or SIGTERM without leaving a half-written file: the handler
// only notes the signal, and the work stops at its next safe point (between stocks, before
// a commit), removes its temporary file and reports. The database is then as before, or as
// after when the last step (the rename) had already been taken.
#pragma once

// Installs the handlers (without SA_RESTART, so a wait is cut short).
void CatchStopSignals();
// The signal caught (SIGINT or SIGTERM), or 0.
int StopSignal();
// The exit status of a run ended by sig: 128 + sig, as the shell reports a signal.
inline int StopExitCode(int sig) { return 128 + sig; }
// The signal's name for a message ("SIGINT", "SIGTERM").
const char* StopSignalName(int sig);

// Tests stop a run at a chosen point: with VURN_TEST_RAISE=<point>:<n> in the environment
// the process raises SIGINT (SIGTERM with <point>:<n>:TERM) at the n-th time it passes the
// point. "step" counts the steps that change a file (platform/file_io.h); other names count
// calls of StopTestPoint with that name ("stock": before each stock). Installed by
// CatchStopSignals; without the variable nothing is counted.
void StopTestPoint(const char* point);
