// Every hook of the program in one list: a function pointer through which a lower layer, or
// core code, reaches a module above it or a window. Each is empty (nullptr) until the module
// named installs it, and every caller tests for that, so core code and tests run without the
// desktop. A hook that a key or a menu can also reach is a command instead (command_ids.h).
//
// When adding one: declare it here with who calls it and who installs it, define it in
// hooks.cpp, and clear it when the installer goes away.
#pragma once

struct Hiashi;
struct WinPlacement;

// ---- The update lock (db) ----
// Called once when taking the update lock has to wait for another program, with the longest
// wait in seconds; installed by the data tools, which say so on standard error.
extern void (*LockWaitHook)(int seconds);

// ---- Database maintenance (db) ----
// Installed by the four-price list window: the modal dialog "CSV_DATE_SET", which sets
// CsvFirst and CsvLast (db/csv_export.h) on OK and keeps them on Cancel.
extern void (*CsvDateRangeDialog)();

// ---- The main window (shell) ----
// Installed by the main window while it exists: apply a placement (true on success), read
// the window's placement back (true on success). Used by the settings load and save.
extern bool (*MainPlacementApply)(const WinPlacement& p);
extern bool (*MainPlacementRead)(WinPlacement& p);
// Called by the minute timer; installed by the timed download.
extern void (*TimedDownloadCheckHook)();
// Called before the commands that fetch from the web (with the command's identifier);
// installed by the access throttling. False when the user chose not to go on.
extern bool (*AccessWarningHook)(int command_id);
// Called by the timed download: how many main windows of the program are open (nullptr:
// one). Installed by the main window.
extern int (*CountMainWindowsHook)();

// ---- The features behind the update commands (shell/update_command.h) ----
// Each runs inside the common steps of its command; installed by its feature.
extern void (*TodayDownloadFeature)();   // 40082
extern void (*DayFileUpdateFeature)();   // 40015
extern void (*BackfillFeature)();        // 40104
extern void (*DeletionFeature)();        // 40134

// ---- Today's download and the lists ----
// Installed by the program's dialog: opens "WEB_DOWNLOAD" and returns its result (1 when a
// day file was written). nullptr without a desktop.
extern int (*TodayDownloadDialog)();
// Installed by the program's dialog: the countdown "COUNT_DOWN" in mode 1 (timed download)
// or 2 (rest of the access throttle); 1 when it ran out, 0 when interrupted. Without it the
// countdown sleeps through the host.
extern int (*CountDownDialog)(int mode);
// Installed by the program's dialog: opens "MILLER_DOWNLOAD" (the back-fill) and returns its
// result. nullptr without a desktop.
extern int (*BackfillDialog)();
// Installed by the program's dialog: opens "DBMAKE_DOWNLOAD" (building the regular database
// from the web, command 40133) and returns its result. nullptr without a desktop.
extern int (*DbMakeDialog)();
// Called when the access counter or a back-fill resume position changed; shell writes the
// section "YahooBlock" of the settings file at once, so that a kill keeps them.
extern void (*DownloadStateChangedHook)();
// Merges the day file today's download wrote (path), unattended while the timed download
// runs; 1 when merged. Tests may put another merge here.
extern int (*MergeDayFileHook)(const char* path, bool unattended);

