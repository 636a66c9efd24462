// Speed of the data import and of merging the data page back: both should grow about linearly
// with the number of rows, times arriving in any order.
#include "editor/data_import.h"
#include "editor/data_view.h"
#include "modelfile/text_grid.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/model/null_host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const Symbols[] = {"A", "B", "C", "D"};

// Row k of the result is time k; the rows are written in a scrambled but fixed order.
std::vector<int> ScrambledOrder(int rows) {
  std::vector<int> order(static_cast<size_t>(rows));
  for (int k = 0; k < rows; ++k)
    order[static_cast<size_t>(k)] = k;
  std::uint64_t state = 12345;
  for (int k = rows - 1; k > 0; --k) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::swap(order[static_cast<size_t>(k)], order[static_cast<size_t>((state >> 33) % (k + 1))]);
  }
  return order;
}

std::string ValueText(int time, int column) {
  return std::to_string(time % 1000) + "." + std::to_string(column) + "5e-1";
}

// "t,A,B,C,D" and the rows, comma separated with CR LF, as a spreadsheet writes them.
std::string CommaText(int rows) {
  std::string text = "t,A,B,C,D\r\n";
  text.reserve(static_cast<size_t>(rows) * 40);
  for (int time : ScrambledOrder(rows)) {
    text += std::to_string(time) + ".25";
    for (int column = 1; column <= 4; ++column)
      text += "," + ValueText(time, column);
    text += "\r\n";
  }
  return text;
}

class TImportModel {
public:
  TImportModel() {
    for (const char* symbol : Symbols)
      Model.AddComponent(100, 100, ctStatevar)->SetSymbol(symbol);
  }
  TNullHost Host;
  TTovalModel Model{&Host};
};

// The whole OK path: analysis with its automatic mappings, four columns imported, sorted.
void BM_ImportCommaText(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string text = CommaText(rows);
  TImportModel model;
  for (auto _ : state) {
    const TPreviewAnalysis analysis = AnalysePreview(text, SymbolChoices(model.Model));
    TTextGrid table;
    const int read = ImportData(table, text, analysis.Delimiter, analysis.Mappings);
    if (read != rows || table.RowCount() != rows + 1)
      state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ImportCommaText)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Merging an edited symbol view into a table that holds the symbol and another column.
void BM_MergeView(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  TImportModel model;
  TTextGrid table(3, rows + 1);
  TTextGrid view(2, rows + 1);
  table.SetCell(0, 0, "t");
  table.SetCell(1, 0, "A");
  table.SetCell(2, 0, "B");
  view.SetCell(0, 0, "t");
  view.SetCell(1, 0, "A");
  const std::vector<int> order = ScrambledOrder(rows);
  for (int k = 0; k < rows; ++k) {
    const std::string time = std::to_string(k) + ".25";
    table.SetCell(0, k + 1, time);
    table.SetCell(1, k + 1, ValueText(k, 1));
    table.SetCell(2, k + 1, ValueText(k, 2));
    const std::string viewTime = std::to_string(order[static_cast<size_t>(k)]) + ".25";
    view.SetCell(0, k + 1, viewTime);
    view.SetCell(1, k + 1, ValueText(k, 3));
  }
  for (auto _ : state) {
    state.PauseTiming();
    TTextGrid merged = table;
    state.ResumeTiming();
    MergeDataView(merged, view, "A", model.Model, nullptr);
    if (merged.RowCount() != rows + 1)
      state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(merged);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_MergeView)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
