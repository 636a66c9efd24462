// Speed of a parameter slider in the results window: one change re-runs predator and prey over
// 1,000 output times, refills every plot and draws them at a usual window size.
#include "gui/parameter_sliders.h"
#include "gui/results_window.h"
#include "qt_bench_main.h"
#include "sim/simulation.h"

#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <QSlider>

#include <benchmark/benchmark.h>

namespace {

const TSimTexts PredatorPrey{
    {"predation = b*Prey*Pred;", "Prey' = a*Prey -predation;", "Pred' = predation -c*Pred;"},
    {"a = 0.6;", "b = 0.025;", "c = 0.8;", "Pred = 9;", "Prey = 40;", "simtime 0 50 999",
     "solver ode45 1e-6 1e-6", "out -1 Prey Pred", "ax x Prey [0 120]", "ax y Pred [0 60]"},
    nullptr,
    ""};

void BM_SliderChange(benchmark::State& state) {
  TResultsWindow window;
  window.Simulate(std::make_unique<TSimModel>(PredatorPrey), "predator_prey");
  while (window.Running())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  std::vector<QChartView*> views = window.TimePlots();
  views.push_back(window.PhasePlot());
  for (QChartView* view : views)
    view->resize(800, 500);
  QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
  TParameterSliders& sliders = window.Sliders();
  const int a = sliders.IndexOf("a");
  int position = 0;
  for (auto _ : state) {
    // Back and forth across the slider, as a drag goes.
    position = (position + 37) % 1000;
    sliders.Slider(a)->setValue(position);
    for (QChartView* view : views) {
      QPainter painter(&image);
      view->render(&painter);
    }
  }
  if (window.Result().Times.size() != 1000)
    state.SkipWithError("the run did not give 1,000 output times");
  state.counters["points"] = static_cast<double>(window.Result().Times.size());
}
BENCHMARK(BM_SliderChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
