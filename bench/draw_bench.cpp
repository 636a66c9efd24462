// Speed of drawing and geometry on large schemes: keeping connections, repainting a view,
// finding the component under the mouse.
#include "render/text_metrics.h"
#include "scheme/canvas.h"
#include "scheme/components.h"
#include "scheme/model.h"
#include "scheme_grid.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Draws nothing; measures text as the picture writers without a font engine do.
class TNullCanvas : public TCanvas {
public:
  void MoveTo(int X, int Y) override { FPenPos = {X, Y}; }
  void LineTo(int X, int Y) override { FPenPos = {X, Y}; }
  void Rectangle(const TRect&) override {}
  void RoundRect(int, int, int, int, int, int) override {}
  void Ellipse(const TRect&) override {}
  void Polygon(const std::vector<TPoint>&) override {}
  void PolyBezier(const std::vector<TPoint>&) override {}
  void DrawFocusRect(const TRect&) override {}
  void TextOut(int, int, const std::string&) override {}
  void TextRect(const TRect&, int, int, const std::string&) override {}
  TSize TextExtent(const std::string& Text) override { return ApproxTextExtent(Font, Text); }
};

void BM_UpdateConnections(benchmark::State& state) {
  TTovalModel model;
  FillGrid(model, static_cast<int>(state.range(0)));
  for (auto _ : state)
    model.UpdateConnections();
}
BENCHMARK(BM_UpdateConnections)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawVisibleView(benchmark::State& state) {
  TTovalModel model;
  FillGrid(model, static_cast<int>(state.range(0)));
  TNullCanvas canvas;
  for (auto _ : state)
    model.Draw(canvas, TRect{0, 0, 1000, 800});
}
BENCHMARK(BM_DrawVisibleView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GetXY(benchmark::State& state) {
  TTovalModel model;
  FillGrid(model, static_cast<int>(state.range(0)));
  TNullCanvas canvas;
  model.Draw(canvas);
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> x(0, Columns * Spacing), y(0, 5 * Spacing);
  for (auto _ : state)
    benchmark::DoNotOptimize(model.GetXY(x(rng), y(rng), nullptr));
}
BENCHMARK(BM_GetXY)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A drag step of a state variable: move, follow its flows, look for connectors to attach.
void BM_DragStateVariable(benchmark::State& state) {
  TTovalModel model;
  FillGrid(model, static_cast<int>(state.range(0)));
  TTovalComponent* s = model.Components(0);
  model.SetSelected(s);
  int step = 0;
  for (auto _ : state) {
    ++step;
    s->DragComponent(30 + step % 20, 70);
  }
}
BENCHMARK(BM_DragStateVariable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
