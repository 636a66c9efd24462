// Speed of the component dialog on a large scheme: filling the two model-wide tables with their
// views laid out and painted, and opening the dialog on one component.
#include "gui/dialogs/component_dlg.h"
#include "gui/dialogs/component_dlg_grid.h"
#include "gui/main_form.h"
#include "qt_bench_main.h"
#include "scheme/model/model.h"
#include "scheme_generator.h"

#include <QApplication>
#include <QTabWidget>

#include <benchmark/benchmark.h>

namespace {

// Showing a grid page writes the dialog back and rebuilds the table; the grab paints it.
void FillGridPage(benchmark::State& state, bool equations) {
  TMainForm form;
  generator::FillRealistic(form.TovalModel(), static_cast<int>(state.range(0)));
  auto* dlg = new TComponentDlg(form);
  dlg->SetComponent(nullptr);
  dlg->show();
  QWidget* page = equations ? dlg->EquationsTab : dlg->TabSheet4;
  QWidget* other = equations ? dlg->TabSheet4 : dlg->EquationsTab;
  TComponentGrid* grid = equations ? dlg->EqsGrid : dlg->ParamGrid;
  for (auto _ : state) {
    state.PauseTiming();
    dlg->PageControl->setCurrentWidget(other);
    state.ResumeTiming();
    dlg->PageControl->setCurrentWidget(page);
    grid->grab();
  }
  state.counters["rows"] = grid->Cells().rowCount();
  dlg->hide();
}

void BM_FillParameterGrid(benchmark::State& state) {
  FillGridPage(state, false);
}
BENCHMARK(BM_FillParameterGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FillEquationGrid(benchmark::State& state) {
  FillGridPage(state, true);
}
BENCHMARK(BM_FillEquationGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// What a double click on a component costs until the dialog is on the screen.
void BM_OpenOnComponent(benchmark::State& state) {
  TMainForm form;
  TTovalModel& model = form.TovalModel();
  generator::FillRealistic(model, static_cast<int>(state.range(0)));
  auto* dlg = new TComponentDlg(form);
  TTovalComponent* flow = nullptr;
  for (int i = model.Count() / 2; i < model.Count() && !flow; ++i) {
    if (model.Components(i)->TheType() == ctFlow)
      flow = model.Components(i);
  }
  model.SetSelected(flow);
  for (auto _ : state) {
    dlg->SetComponent(flow);
    dlg->show();
    QApplication::processEvents();
    state.PauseTiming();
    dlg->hide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenOnComponent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
