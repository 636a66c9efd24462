// Speed of drawing and geometry on large schemes: keeping connections, repainting a view,
// finding the component under the mouse.
#include "scheme/draw/text_metrics.h"
#include "scheme/draw/canvas.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme_generator.h"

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

using generator::TLayout;

// Realistic sectors laid out as drawn, squeezed onto one line or piled up at one point.
void BM_UpdateConnections(benchmark::State& state) {
  TTovalModel model;
  const auto layout = static_cast<TLayout>(state.range(1));
  generator::FillRealistic(model, static_cast<int>(state.range(0)), layout);
  state.SetLabel(generator::LayoutName(layout));
  for (auto _ : state)
    model.UpdateConnections();
}
BENCHMARK(BM_UpdateConnections)
    ->ArgsProduct({{1000, 10000}, {int(TLayout::Grid), int(TLayout::Line), int(TLayout::Stacked)}})
    ->ArgNames({"components", "layout"})
    ->Unit(benchmark::kMillisecond);

// Flows with open ends piled up at one point: every end looks at the whole pile.
void BM_UpdateConnectionsOnAPileOfFlows(benchmark::State& state) {
  TTovalModel model;
  generator::FillLoose(model, static_cast<int>(state.range(0)), TLayout::Stacked,
                       generator::JustFlows);
  for (auto _ : state)
    model.UpdateConnections();
}
BENCHMARK(BM_UpdateConnectionsOnAPileOfFlows)
    ->Arg(1000)
    ->Arg(16000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

void BM_DrawVisibleView(benchmark::State& state) {
  TTovalModel model;
  generator::FillRealistic(model, static_cast<int>(state.range(0)));
  TNullCanvas canvas;
  for (auto _ : state)
    model.Draw(canvas, TRect{0, 0, 1000, 800});
}
BENCHMARK(BM_DrawVisibleView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GetXY(benchmark::State& state) {
  TTovalModel model;
  generator::FillRealistic(model, static_cast<int>(state.range(0)));
  TNullCanvas canvas;
  model.Draw(canvas);
  const TRect extent = model.GetCanvasRect();
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> x(extent.Left, extent.Right), y(extent.Top, extent.Bottom);
  for (auto _ : state)
    benchmark::DoNotOptimize(model.GetXY(x(rng), y(rng), nullptr));
}
BENCHMARK(BM_GetXY)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A drag step of a state variable: move, follow its flows, look for connectors to attach.
void BM_DragStateVariable(benchmark::State& state) {
  TTovalModel model;
  generator::FillRealistic(model, static_cast<int>(state.range(0)));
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
