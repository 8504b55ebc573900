// The chart's scroll bar (760 pixels long, as in the main window at its first size) drawn as
// at every scroll step: by the toolkit's own style, whose long outline lines go through the
// raster engine's thread pool, and by the program's style, which draws the groove in tiles.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "bench_qt_main.h"
#include "platform/qt/tiled_fills_style.h"

namespace {

class OpenScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;
  using QScrollBar::initStyleOption;
};

void PaintScrollBar(benchmark::State& state, const QStyle& style) {
  OpenScrollBar bar(Qt::Horizontal);
  bar.resize(760, 16);
  bar.setRange(0, 2700);
  bar.setPageStep(60);
  QImage canvas(bar.size(), QImage::Format_ARGB32_Premultiplied);
  int value = 0;
  for (auto _ : state) {
    bar.setValue(value = (value + 37) % 2700);  // a scroll step
    QStyleOptionSlider opt;
    bar.initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    QPainter p(&canvas);
    style.drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, &bar);
    p.end();
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

void BM_ScrollBarToolkitStyle(benchmark::State& state) {
  const std::unique_ptr<QStyle> base(QStyleFactory::create(QApplication::style()->name()));
  PaintScrollBar(state, *base);
}
BENCHMARK(BM_ScrollBarToolkitStyle)->Unit(benchmark::kMicrosecond);

void BM_ScrollBarProgramStyle(benchmark::State& state) {
  const TiledFillsStyle tiles(QApplication::style()->name());
  PaintScrollBar(state, tiles);
}
BENCHMARK(BM_ScrollBarProgramStyle)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunPaintBenchmarks(argc, argv); }
