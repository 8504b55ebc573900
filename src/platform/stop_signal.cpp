/*
 * The handler only stores the first signal caught, which StopSignal reports for the work to check
 * at its safe points. CatchStopSignals also reads VURN_TEST_RAISE once into g_raise; Pass counts
 * passes of the named point and raises the signal on the n-th, the "step" point counted through
 * the file step hook and other names through StopTestPoint.
 */
#include "platform/stop_signal.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_io.h"

namespace {

volatile std::sig_atomic_t g_signal = 0;

void NoteSignal(int sig) {
  // A second signal does not overwrite the first.
  if (g_signal == 0) g_signal = sig;
}

// The test point of VURN_TEST_RAISE: its name, the pass that raises, the signal.
struct RaisePoint {
  std::string name;
  int at = 0;
  int sig = SIGINT;
  int passed = 0;
};
RaisePoint g_raise;

void Pass(const char* point) {
  if (g_raise.at <= 0 || g_raise.name != point) return;
  if (++g_raise.passed == g_raise.at) std::raise(g_raise.sig);
}

int StepPoint(const FileStep&) {
  Pass("step");
  return 0;
}

void ReadRaisePoint() {
  const char* text = std::getenv("VURN_TEST_RAISE");
  if (!text || !*text) return;
  const std::string point = text;
  const size_t colon = point.find(':');
  if (colon == std::string::npos) return;
  g_raise.name = point.substr(0, colon);
  // atoi stops at a second colon, so "step:3:TERM" gives 3; text that is no number gives 0, and
  // Pass then never raises.
  g_raise.at = std::atoi(point.c_str() + colon + 1);
  if (point.find(":TERM") != std::string::npos) g_raise.sig = SIGTERM;
  if (g_raise.name == "step") SetFileStepHook(StepPoint);
}

}  // namespace

void CatchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = NoteSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  ReadRaisePoint();
}

int StopSignal() { return g_signal; }

const char* StopSignalName(int sig) { return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "signal"; }

void StopTestPoint(const char* point) { Pass(point); }
