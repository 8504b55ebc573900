/*
 * Joins the merge's three record notices to the screening refresh, stale mark and save, and leaves
 * all three again.
 */
#include "shell/day_merge_wiring.h"

#include "db/day_merge.h"
#include "db/record_notices.h"
#include "lists/screening_refresh.h"

namespace {
// Handles in the record notices; 0 while not joined.
int g_stored = 0, g_stopped = 0, g_finished = 0;
}  // namespace

void RegisterDayMerge() {
  // Each old handle is passed back, so calling this again keeps one join per notice.
  g_stored = RecordStored.Rejoin(g_stored, RefreshScreeningStock);
  g_stopped = StoreStopped.Rejoin(g_stopped, MarkScreeningStale);
  g_finished = StoreFinished.Rejoin(g_finished, SaveScreeningAfterMerge);
}

void UnregisterDayMerge() {
  RecordStored.Remove(g_stored);
  StoreStopped.Remove(g_stopped);
  StoreFinished.Remove(g_finished);
  // Zeroed, so a later RegisterDayMerge joins anew.
  g_stored = g_stopped = g_finished = 0;
}
