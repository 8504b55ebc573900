// The candlestick chart renderer: draws the daily, weekly or monthly chart of the shown
// stock into the chart's memory image, step by step in the designed order.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "platform/qt/buffered_paint.h"

// One text drawn by the chart (for tests and diagnostics): its top-left corner, colour
// and font height.
struct ChartText {
  QString text;
  int x, y;
  QRgb colour;
  int pixels;
};

// Draws the chart of DispNum in the current bar period into image (RGB32, the client
// size; on a high-density screen that size times the image's device pixel ratio). scale_hold keeps the vertical scales while Ctrl and a scrolling key are held.
void PaintChart(QImage* image, bool scale_hold = false);

// While set, every text PaintChart draws is appended here.
void SetChartTextLog(std::vector<ChartText>* log);
