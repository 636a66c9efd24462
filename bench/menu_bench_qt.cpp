// Opening a menu works out which items are enabled; on a large scheme with everything selected
// that must still feel instant.
#include "gui/main_form.h"
#include "qt_bench_main.h"
#include "scheme_generator.h"

#include <QApplication>
#include <QMenu>

#include <benchmark/benchmark.h>

namespace {

void BM_EnableMenuItems(benchmark::State& state) {
  TMainForm form;
  generator::FillRealistic(form.TovalModel(), static_cast<int>(state.range(0)));
  form.SelectAll();
  QMenu* menus[] = {form.File1, form.Edit1, form.PopupMenu1};
  QMenu* menu = menus[state.range(1)];
  for (auto _ : state) {
    emit menu->aboutToShow();
    emit menu->aboutToHide();
  }
  state.SetLabel(menu->objectName().toStdString());
}
BENCHMARK(BM_EnableMenuItems)
    ->ArgsProduct({{1000, 10000}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
