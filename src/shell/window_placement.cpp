/*
 * Moves the main window's placement between WinPos and the desktop through callbacks that the
 * caller supplies.
 */
#include "shell/window_placement.h"

#include "platform/diagnostics.h"

void ApplyMainWindowPlacement(const std::function<bool(const WinPlacement&)>& apply) {
  // A copy, so that forcing SW_SHOW never changes the stored record.
  WinPlacement p = WinPos;
  p.show = SW_SHOW;
  if (!apply(p)) PRT("Fail SetWinPlace!\n");
}

void RecordMainWindowPlacement(const std::function<bool(WinPlacement&)>& read) {
  WinPlacement p = WinPos;
  if (read(p)) WinPos = p;
  else PRT("画面配置位置取得失敗\n");
}
