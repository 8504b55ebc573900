// The one progress protocol of every batch job (downloads, back-fill, merges, the database
// build): the job reports its items to a Progress between items and asks it whether to stop;
// a dialog, the data tools' console or a test implements it. ProgressRun is the host's own
// progress dialog as a Progress.
//
//   ProgressRun run("過去株価を補充", "しばらくお待ち下さい。", LastKabu);
//   for (int i = 0; i < LastKabu; ++i) {
//     if (!run.Step(i)) break;   // the user cancelled
//     ... one stock ...
//   }                            // the dialog closes when `run` goes out of scope
#pragma once

#include <cstdint>
#include <string>

struct Progress {
  virtual ~Progress() = default;
  // A stage of the job begins under a title ("DBチェック中", then "DB更新中"); the times
  // count from here. Jobs of one stage do not call it.
  virtual void Stage(const char* title) {}
  // The job ended (it closes whatever Stage opened).
  virtual void End() {}
  // `done` of `total` items, with the elapsed and the remaining time as texts.
  virtual void ShowProgress(int done, int total, const char* elapsed, const char* remaining) {}
  virtual void ShowText(const char* text) {}
  // Lets the watcher's events run; true once the user (or a stop signal) asked to stop.
  // Tested between items.
  virtual bool CancelRequested() { return false; }
  // Asked every few hundred milliseconds while a page fetch waits (net/fetch_watch.h): true
  // ends the fetch as failed. A dialog answers as CancelRequested; without one a fetch is
  // only bounded by its time-outs.
  virtual bool CancelDuringFetch() { return false; }
};

// Shows `done` of `total` items of a stage that started at `start` (host clock): the elapsed
// time and the remaining one. False once the user asked to stop. Without a progress nothing
// is shown and the job goes on.
bool StepProgress(Progress* progress, int64_t start, int done, int total);

// A duration as the download dialogs show it: "%d時間%2d分" above an hour, else "%d分%02d秒".
std::string ProgressTimeText(int64_t seconds);
// The time still to go when `done` of `total` items took `elapsed` seconds:
// elapsed × total ÷ (done + 1) − elapsed, never below 0.
int64_t ProgressRemaining(int64_t elapsed, int done, int total);

class ProgressRun final : public Progress {
 public:
  // Opens the dialog; the clock starts now (the host's clock).
  ProgressRun(const char* title, const char* text, int total);
  ~ProgressRun();
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;

  // Before each item: shows `done` items done with the two times and lets events run.
  // False once the user has cancelled.
  bool Step(int done);
  bool Cancelled() const;
  void SetText(const char* text);
  int64_t ElapsedSeconds() const;

  void ShowProgress(int done, int total, const char* elapsed, const char* remaining) override;
  void ShowText(const char* text) override { SetText(text); }
  bool CancelRequested() override { return Cancelled(); }

 private:
  int64_t start_;
  int total_;
};
