/*
 * Checks price alerts when any exist and tells AlertsChecked the hit count; at start-up it does
 * this only with KidouView on and no sample database.
 */
#include "lists/alarum_check.h"

#include "db/database_file.h"
#include "lists/list_settings.h"
#include "lists/price_alerts.h"

NoticeList<int> AlertsChecked;

void CheckAlarumAfterDownload() {
  if (Alarum_Num <= 0) return;
  const int hits = CheckAlarum();
  AlertsChecked.Tell(hits);
}

void CheckAlarumAtStartup() {
  if (KidouView && !fSampleDB) CheckAlarumAfterDownload();
}
