/*
 * Counts chart repaint requests and tells ChartRepaintRequested's listeners of each one.
 */
#include "chart/chart_repaint.h"

NoticeList<> ChartRepaintRequested;

namespace {
int g_requests = 0;
}  // namespace

void RequestChartRepaint() {
  ++g_requests;
  ChartRepaintRequested.Tell();
}

int ChartRepaintRequests() { return g_requests; }
