// Asking the chart window to paint again, from core code that changed what it shows.
#pragma once

#include "platform/notice_list.h"

// Marks the chart for a repaint; the chart window paints at its next turn.
void RequestChartRepaint();
// Told at each request; the chart window joins while it exists.
extern NoticeList<> ChartRepaintRequested;
// Number of repaint requests so far (tests).
int ChartRepaintRequests();
