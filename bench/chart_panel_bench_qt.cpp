// Speed of the data page's preview on a long measurement: the series handed to the chart and the
// chart drawn once at a usual window size.
#include "gui/chart_panel.h"
#include "editor/data_view.h"
#include "qt_bench_main.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

std::vector<TObservedSeries> Measurement(int points, int columns) {
  std::vector<TObservedSeries> series(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    series[c].Caption = "Observed X" + std::to_string(c + 1);
    series[c].Column = c + 1;
    series[c].Points.reserve(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
      series[c].Points.push_back({i * 0.01, 50 * std::sin(i * 0.001 + c) + (i % 7), i + 1});
  }
  return series;
}

void BM_ShowPreview(benchmark::State& state) {
  const std::vector<TObservedSeries> series =
      Measurement(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TChartPanel panel;
  panel.resize(800, 500);
  QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    panel.ShowPreview(series);
    QPainter painter(&image);
    panel.render(&painter);
  }
}
BENCHMARK(BM_ShowPreview)
    ->Args({100000, 1})
    ->Args({100000, 3})
    ->Args({300, 3})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
