// Speed of opening the matrix dialog on a large generated matrix: the command is parsed, every
// cell's text is written and the table shows the cells in view.
#include "gui/dialogs/matrix_dialog.h"
#include "gui/main_form.h"
#include "gui/memo_longstrings.h"
#include "qt_bench_main.h"

#include <QTableView>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

void BM_ShowMatrixDialog(benchmark::State& state) {
  TMainForm form;
  auto* dlg = new TMatrixDialog(form);
  auto* callerMemo = new QTextEdit(&form);
  auto* callerText = new TMemoLongstrings(callerMemo, &form);
  callerText->SetText(QString("ones(%1)").arg(state.range(0)));
  for (auto _ : state) {
    dlg->SetExpressionLongMemo(callerText);
    dlg->show();
    dlg->TableGrid->repaint();
    dlg->hide();
  }
}
BENCHMARK(BM_ShowMatrixDialog)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One cell edit turns the generated matrix into a literal of every cell.
void BM_EditCellOfLargeMatrix(benchmark::State& state) {
  TMainForm form;
  auto* dlg = new TMatrixDialog(form);
  auto* callerMemo = new QTextEdit(&form);
  auto* callerText = new TMemoLongstrings(callerMemo, &form);
  callerText->SetText(QString("ones(%1)").arg(state.range(0)));
  dlg->SetExpressionLongMemo(callerText);
  dlg->show();
  QAbstractItemModel* table = dlg->TableGrid->model();
  int value = 2;
  for (auto _ : state)
    table->setData(table->index(0, 0), QString::number(value++), Qt::EditRole);
}
BENCHMARK(BM_EditCellOfLargeMatrix)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv);
}
