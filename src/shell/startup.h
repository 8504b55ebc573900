// The start of the main window (loading in the designed order) and its orderly end.
#pragma once

#include <functional>

#include "platform/win_placement.h"

// Runs the loading steps when the main window is created.
// place_main_window: how the desktop places the main window, which takes its placement as
// soon as the settings are loaded (none: not placed).
void MainOnCreate(const std::function<bool(const WinPlacement&)>& place_main_window = {});
struct TimedDownloadUi;

// The minute tick of timer 3 (60000 ms): the timed-download check, with what the main window
// answers it (net/timed_download.h).
void MainOnMinuteTimer(const TimedDownloadUi& ui);

// Runs the orderly end when the main window is destroyed: tool windows, settings, lists.
void MainOnDestroy();
