// Window placements: the nine numbers under which the main window and the tool windows
// keep their screen positions from run to run (keys ending in "WinPos" of section
// "General"). Their rows in the settings table (shell/settings_table.cpp) give the defaults
// and define the records; the windows apply and read them through the desktop.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win_placement.h"

// The records, named after their keys (a rectangle that no window could have, empty,
// inverted or beyond the 16-bit coordinates of any desktop, is replaced by the default
// placement when the file is read).
extern WinPlacement WinPos;          // main window
extern WinPlacement FunWinPos;       // company information window
extern WinPlacement PntFgrWinPos;    // point-and-figure / comparison window
extern WinPlacement FavoriteWinPos;  // favourites window
extern WinPlacement KensakuWinPos;   // stock search result window
extern WinPlacement YutaiWinPos;     // shareholder-benefit window
extern WinPlacement JuniWinPos;      // ranking window
extern WinPlacement ScreWinPos;      // screening window
extern WinPlacement RirekiWinPos;    // trade-history window
extern WinPlacement CrossWinPos;     // cross-cursor price box

// The main window takes WinPos once the settings are loaded and gives its placement back
// before they are saved; apply and read are the desktop's (true on success).
// Applies WinPos with the show state replaced by SW_SHOW, so a window saved maximised reopens
// in its normal rectangle; "Fail SetWinPlace!\n" on failure.
void ApplyMainWindowPlacement(const std::function<bool(const WinPlacement&)>& apply);
// Reads the window's placement back into WinPos; "画面配置位置取得失敗\n" on failure, leaving
// WinPos as it was.
void RecordMainWindowPlacement(const std::function<bool(WinPlacement&)>& read);
