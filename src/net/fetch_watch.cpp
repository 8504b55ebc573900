/*
 * FetchWatch scopes swap the one global watched progress and restore the previous one;
 * FetchStopRequested asks the current one.
 */
#include "net/fetch_watch.h"

#include "platform/progress.h"

namespace {
Progress* g_watch = nullptr;
}  // namespace

FetchWatch::FetchWatch(Progress* progress) : saved_(g_watch) { g_watch = progress; }
FetchWatch::~FetchWatch() { g_watch = saved_; }

bool FetchStopRequested() { return g_watch && g_watch->CancelDuringFetch(); }
