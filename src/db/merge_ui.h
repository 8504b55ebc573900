// What merging a day needs from whoever runs it: the program's progress dialog and message
// boxes, or the console of the data tool. The merge calls these between stocks only;
// pending events run there and nowhere else.
#pragma once

#include "platform/host.h"
#include "platform/progress.h"

// The progress: the stage "DBチェック中" (the check pass), then "DB更新中" (the save pass),
// End when the merge ends. Before each stock the text "%4d/%4d\n%s %s" (position in code
// order + 1 and the stock count, code text and name), then the stock's slot of LastKabu.
// CancelRequested is tested between stocks while stopping still leaves the database as it
// was.
struct MergeUi : Progress {
  // Questions and messages (CP932), answered IDOK, IDCANCEL, ...
  virtual int Box(const char* text, const char* caption, unsigned type) { return HostMessageBox(text, caption, type); }
  // Every reason the merge stopped for, whether or not a box showed it (CP932).
  virtual void Stopped(const char* reason) {}
  // Runs as the timed download does: the append and gap questions are not asked, and
  // refusals and the completion are only written to the diagnostic history.
  bool timed = false;
};
