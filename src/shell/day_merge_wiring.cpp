#include "shell/day_merge_wiring.h"

#include "db/day_merge.h"
#include "lists/screening_refresh.h"
#include "platform/hooks.h"

void RegisterDayMerge() {
  RecordMergedHook = RefreshScreeningStock;
  ScreeningStaleHook = MarkScreeningStale;
  MergeFinishedHook = SaveScreeningAfterMerge;
}
