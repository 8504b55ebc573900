/*
 * Defines the notice lists declared in the header for record-writing jobs.
 */
#include "db/record_notices.h"

NoticeList<int, const Hiashi&> RecordStored;
NoticeList<> StoreStopped;
NoticeList<> StoreFinished;
