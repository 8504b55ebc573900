// Today's prices as a command: 40082 opens the download dialog (or runs the download
// without one), merges the day file it wrote and checks the price alerts; the data tool's
// "today" runs the same download and merge unattended, as the timed download does.
#pragma once

#include <functional>
#include <string>

struct Progress;

// The merge of a day file (path), unattended while the timed download runs: UpdateFromDayFile
// (db/day_file_update.h), or a test's own. 1 when merged.
using DayFileMerge = int (*)(const std::string& path, bool unattended);

// The feature of command 40082, run inside the update-command steps: the dialog
// "WEB_DOWNLOAD" when one is given (1 when it wrote a day file), else the download without a
// display; then merge of the day file written and, unless the timed download runs, the
// price alerts.
void TodayDownloadCommand(const std::function<int()>& dialog, DayFileMerge merge);

// The unattended update of the working folder: master file, database header and
// calendar, settings, then under the update lock the download and the merge. *reason
// (CP932) says why a run failed.
// TODAY_LATER: nothing was done, a later run may succeed (another program holds the update
// lock, the portal's rest window is open as the download command's check counts it, or the
// site did not answer at all).
// TODAY_CURRENT: nothing to do, the site's day is in the database already (an earlier run, or
// the program's own download, took it; on a holiday the site still shows the last trading day).
enum TodayUpdateResult {
  TODAY_UPDATED = 0,
  TODAY_NO_DATABASE = 1,
  TODAY_FAILED = 2,
  TODAY_LATER = 3,
  TODAY_CURRENT = 4
};
TodayUpdateResult RunTodayUpdate(Progress* progress, std::string* reason);
