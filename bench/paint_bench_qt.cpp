// Speed of repainting the main window's drawing surface on large schemes: a paint event covers
// the visible part only, so its cost should not grow with the scheme.
#include "gui/main_form.h"
#include "qt_bench_main.h"
#include "scheme_generator.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The part of the surface a window of the default size shows, at the top left and further in.
void BM_PaintVisibleView(benchmark::State& state) {
  TMainForm form;
  generator::FillRealistic(form.TovalModel(), static_cast<int>(state.range(0)));
  const QRect view(0, static_cast<int>(state.range(1)), 800, 500);
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.translate(-view.topLeft());
    painter.fillRect(view, Qt::white);
    form.ThePaintBoxPaint(painter, view);
  }
}
BENCHMARK(BM_PaintVisibleView)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 3000})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
