// Every hook of the program in one list: a function pointer through which a lower layer, or
// core code, reaches a module above it or a window. Each is empty (nullptr) until the module
// named installs it, and every caller tests for that, so core code and tests run without the
// desktop. A hook that a key or a menu can also reach is a command instead (command_ids.h).
//
// When adding one: declare it here with who calls it and who installs it, define it in
// hooks.cpp, and clear it when the installer goes away.
#pragma once

struct Hiashi;

// ---- The diagnostic history (platform) ----
// Called by PRT after the history changed; the open diagnostic window repaints.
extern void (*PrtChangedHook)();
// Called by the diagnostic window when it is destroyed; the main window clears its check mark.
extern void (*PrtWindowClosedHook)();

// ---- Merging a day of prices (db) ----
// Called after a record was stored (save pass); shell refreshes its screening data.
extern void (*RecordMergedHook)(int stock_num, const Hiashi& record);
// Called when a merge stopped after storing records: the screening data must be rebuilt.
extern void (*ScreeningStaleHook)();
// Called when a merge finished: the screening snapshot is saved.
extern void (*MergeFinishedHook)();

// ---- The chart (chart) ----
// Called by RequestChartRepaint; installed by the chart window (SetChartRepaintNotifier),
// which paints at its next turn.
extern void (*ChartRepaintHook)();
// Called when the scroll range or position changed; the chart window shows it on its bar.
extern void (*ChartScrollBarHook)(int min, int max, int pos);
// Called when the bar period changed; the main window selects entry `index` of its box.
extern void (*AshiBoxSelectHook)(int index);

// ---- The main window (shell) ----
// Called by the keys "1" to "9" with the digit typed; installed by the stock search.
extern void (*OpenCodeInputDialog)(int first_digit);
// Called by the wheel; installed by the favourites. False when wheel stepping through the
// favourites is off (the wheel then steps through the code order).
extern bool (*FavoriteWheelHook)(int steps);

// ---- The lists ----
// The add-to-favourites operation of the favourites window: one stock by code, or -1 for the
// codes in SelectCode. Until it is installed the list windows say the favourites are not
// available.
extern void (*AddToFavouritesHook)(int code);
// Installed by the screening result window: opens it over KensakuList (an open one is
// replaced).
extern void (*OpenKensakuResult)();

// ---- The user's lists (lists) ----
// Called after a change of the favourites or of the current folder; installed by the main
// window, which rebuilds the favourites entries of its menu.
extern void (*TyumokuMenuHook)();
// Called after the alerts were checked with the number of hits; installed by the alert
// window, which opens on a hit (or refills when open).
extern void (*AlarumCheckedHook)(int hits);
// Asked by the chart paint for the stop-loss and take-profit levels of a code; installed by
// the alerts. Returns bit 1 with *stop_loss set and bit 2 with *take_profit set.
extern int (*AlarumLimitsHook)(int code, int* stop_loss, int* take_profit);
