// The price-alert check after new prices came in (a download or a merged day file) and at
// start-up.
#pragma once

#include "platform/notice_list.h"

// Told after the alerts were checked, with the number of hits; the alert window opens on a
// hit or refills when open.
extern NoticeList<int> AlertsChecked;
// Checks every alert against the latest closes and tells AlertsChecked.
void CheckAlarumAfterDownload();
// At start-up: the same check when "起動時に表示" (KidouView) is on, unless the sample
// database is in use.
void CheckAlarumAtStartup();
