#include "shell/window_placement.h"

#include "platform/diagnostics.h"
#include "platform/hooks.h"


void ApplyMainWindowPlacement() {
  if (!MainPlacementApply) return;
  WinPlacement p = WinPos;
  p.show = SW_SHOW;
  if (!MainPlacementApply(p)) PRT("Fail SetWinPlace!\n");
}

void RecordMainWindowPlacement() {
  if (!MainPlacementRead) return;
  WinPlacement p = WinPos;
  if (MainPlacementRead(p)) WinPos = p;
  else PRT("画面配置位置取得失敗\n");
}
