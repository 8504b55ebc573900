/*
 * Turns host clock readings into the elapsed and remaining-time texts of a job's progress and
 * drives the host's progress dialog through ProgressRun. ProgressRun opens the dialog when
 * constructed and closes it when destroyed. Its Step feeds StepProgress, which shows both times
 * and reports whether the job should go on.
 */
#include "platform/progress.h"

#include <cstdio>

#include "platform/host.h"
#include "platform/stop_signal.h"

std::string ProgressTimeText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char buf[64];
  // Exactly 3600 seconds still takes the minutes form and reads "60分00秒".
  if (seconds > 3600)
    std::snprintf(buf, sizeof buf, "%d時間%2d分", static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60));
  else
    std::snprintf(buf, sizeof buf, "%d分%02d秒", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
  return buf;
}

int64_t ProgressRemaining(int64_t elapsed, int done, int total) {
  if (done < 0) done = 0;
  // The +1 keeps done=0 from dividing by zero: 30 s with done=2 of 10 gives 30*10/3-30 = 70.
  const int64_t r = elapsed * total / (static_cast<int64_t>(done) + 1) - elapsed;
  return r > 0 ? r : 0;
}

bool StepProgress(Progress* progress, int64_t start, int done, int total) {
  if (!progress) return true;
  int64_t elapsed = HostNow() - start;
  if (elapsed < 0) elapsed = 0;
  progress->ShowProgress(done, total, ProgressTimeText(elapsed).c_str(),
                         ProgressTimeText(ProgressRemaining(elapsed, done, total)).c_str());
  return !progress->CancelRequested();
}

ProgressRun::ProgressRun(const char* title, const char* text, int total)
    : start_(HostNow()), total_(total) {
  CurrentHost().ProgressOpen(title ? title : "", text ? text : "", total);
}

// Closes the dialog on every way out of the job's scope, early breaks included.
ProgressRun::~ProgressRun() { CurrentHost().ProgressClose(); }

bool ProgressRun::Step(int done) { return StepProgress(this, start_, done, total_); }

void ProgressRun::ShowProgress(int done, int total, const char* elapsed, const char* remaining) {
  CurrentHost().ProgressShow(done, elapsed, remaining);
}

// A data tool's stop signal cancels as the dialog's Cancel does.
bool ProgressRun::Cancelled() const { return StopSignal() != 0 || CurrentHost().ProgressCancelled(); }

void ProgressRun::SetText(const char* text) { CurrentHost().ProgressSetText(text ? text : ""); }

int64_t ProgressRun::ElapsedSeconds() const {
  const int64_t e = HostNow() - start_;
  return e > 0 ? e : 0;
}
