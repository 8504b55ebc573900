// The chart draws the stop-loss and take-profit lines of the shown stock's price alert; the
// alerts live in a layer above the chart, so shell connects them here at start-up.
#pragma once

// The levels of a code's alert: bit 1 with *stop_loss set, bit 2 with *take_profit set; 0
// without an alert. nullptr (no lines) until shell connects it.
extern int (*AlertLevelsOf)(int code, int* stop_loss, int* take_profit);
