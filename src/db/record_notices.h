// What the jobs that write price records tell the layers above (the screening data keeps a
// summary of every record). Shell joins them at start-up; tests join to watch a job.
#pragma once

#include "db/price_model.h"
#include "platform/notice_list.h"

// A record was stored (stock slot, the record as written).
extern NoticeList<int, const Hiashi&> RecordStored;
// A job stopped after it may have stored records it did not tell of: whatever was derived
// from the records must be rebuilt from the file.
extern NoticeList<> StoreStopped;
// A job that stored records finished: derived data may be saved.
extern NoticeList<> StoreFinished;
