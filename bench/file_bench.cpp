// Speed of the model file on large generated models: loading, checking, compiling and saving
// should grow about linearly with the number of components, wherever the components lie.
#include "check_walk.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme_generator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using generator::TLayout;

namespace {

using TFill = std::function<void(TTovalModel&, int)>;

// A model file written as the editor writes it, compiled first; removed with its backup at the
// end.
class TGeneratedFile {
public:
  // The file lies in the temp folder and is named by the size, e.g. 1200 gives
  // skizza-bench-1200.ini; the model is compiled before it is written so the file holds its
  // compiled lines.
  TGeneratedFile(const TFill& fill, int components)
      : FName(fs::temp_directory_path() / ("skizza-bench-" + std::to_string(components) + ".ini")) {
    TModelDocument doc;
    fill(doc.Model(), components);
    CompileModel(doc);
    saveinifile(doc, FName.string());
  }
  // The saved folder is restored first; then the file and its backup are removed, e.g.
  // skizza-bench-1200.~ini.
  ~TGeneratedFile() {
    fs::current_path(FFolder);
    fs::remove(FName);
    fs::remove(fs::path(FName).replace_extension(".~ini"));
  }
  TGeneratedFile(const TGeneratedFile&) = delete;
  TGeneratedFile& operator=(const TGeneratedFile&) = delete;

  std::string Name() const { return FName.string(); }

private:
  fs::path FName;
  // Initialized before the constructor's body runs, so the folder is taken before anything is
  // loaded.
  fs::path FFolder = fs::current_path(); // loading enters the model's folder
};

// These adapters give every generator the same two-argument form so a case can hold it in a TFill.
void Units(TTovalModel& model, int n) {
  generator::FillUnits(model, n);
}
void Realistic(TTovalModel& model, int n) {
  generator::FillRealistic(model, n);
}
void UnitsOnALine(TTovalModel& model, int n) {
  generator::FillUnits(model, n, TLayout::Line);
}
void StackedUnits(TTovalModel& model, int n) {
  generator::FillUnits(model, n, TLayout::Stacked);
}
void StackedFlows(TTovalModel& model, int n) {
  generator::FillLoose(model, n, TLayout::Stacked, generator::JustFlows);
}

// The file is written once per size; each round loads into a new document so nothing piles up.
void Load(benchmark::State& state, const TFill& fill) {
  const TGeneratedFile file(fill, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TModelDocument doc;
    LoadInifile(doc, file.Name());
    benchmark::DoNotOptimize(doc.Model().Count());
  }
}

// The walk over all findings that the check command makes.
void Check(benchmark::State& state, const TFill& fill) {
  const TGeneratedFile file(fill, static_cast<int>(state.range(0)));
  TModelDocument doc;
  LoadInifile(doc, file.Name());
  int findings = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(findings = CountFindings(doc.Model()));
  // Reports the count of the last round; every round walks the same loaded model.
  state.counters["findings"] = findings;
}

void Compile(benchmark::State& state, const TFill& fill) {
  const TGeneratedFile file(fill, static_cast<int>(state.range(0)));
  TModelDocument doc;
  LoadInifile(doc, file.Name());
  for (auto _ : state) {
    CompileModel(doc);
    benchmark::DoNotOptimize(doc.ModelLines.size());
  }
}

// Writing the scheme section from the model and the whole file, backup included.
void Save(benchmark::State& state, const TFill& fill) {
  const TGeneratedFile file(fill, static_cast<int>(state.range(0)));
  TModelDocument doc;
  LoadInifile(doc, file.Name());
  for (auto _ : state) {
    // Each round rebuilds the scheme lines from the model and then overwrites the same file.
    doc.SchemeLines = SchemeSectionLines(doc);
    saveinifile(doc, file.Name());
  }
}

using TMeasure = void (*)(benchmark::State&, const TFill&);

struct TCase {
  const char* Name;
  TMeasure Measure;
  TFill Fill;
  std::vector<int64_t> Sizes;
};

void RegisterCases() {
  // Most cases use these two sizes; the pile of flows has its own.
  const std::vector<int64_t> sizes{1200, 12000};
  const TCase cases[] = {
      {"Load/Units", Load, Units, sizes},
      {"Load/Realistic", Load, Realistic, sizes},
      {"Load/UnitsOnALine", Load, UnitsOnALine, sizes},
      {"Load/StackedUnits", Load, StackedUnits, sizes},
      {"Load/StackedFlows", Load, StackedFlows, {1000, 16000, 50000}},
      {"Check/Units", Check, Units, sizes},
      {"Check/StackedUnits", Check, StackedUnits, sizes},
      {"Compile/Units", Compile, Units, sizes},
      {"Compile/StackedUnits", Compile, StackedUnits, sizes},
      {"Save/Realistic", Save, Realistic, sizes},
  };
  for (const TCase& c : cases) {
    // The fill is passed on to the measure function, and each size becomes one argument read back
    // as state.range(0).
    auto* b = benchmark::RegisterBenchmark(c.Name, c.Measure, c.Fill);
    for (int64_t n : c.Sizes)
      b->Arg(n);
    b->Unit(benchmark::kMillisecond);
  }
}

} // namespace

int main(int argc, char** argv) {
  // Must come before RunSpecifiedBenchmarks, which runs only benchmarks registered by then;
  // Initialize also applies command-line filters to these names.
  RegisterCases();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
