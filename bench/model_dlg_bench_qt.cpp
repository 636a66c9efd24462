// Speed of showing the model dialog on a large scheme: every showing compiles the scheme and
// fills the memos, the solver and the phase-plane lists.
#include "gui/dialogs/model_dlg.h"
#include "gui/main_form.h"
#include "qt_bench_main.h"
#include "scheme_generator.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_ShowModelDialog(benchmark::State& state) {
  TMainForm form;
  generator::FillRealistic(form.TovalModel(), static_cast<int>(state.range(0)));
  auto* dlg = new TModelDlg(form);
  for (auto _ : state) {
    dlg->ShowModel();
    dlg->hide();
  }
}
BENCHMARK(BM_ShowModelDialog)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
