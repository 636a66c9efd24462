// Speed of XMILE exchange on a generated model of 5,000 variables: reading it should take well
// under a second; writing it is measured beside.
#include "exchange/xmile.h"
#include "modelfile/document.h"
#include "scheme_generator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int Variables = 5000;
// Ten realistic sectors hold 103 variables: each two stocks, three parameters, an external
// variable and a total; three flows where no trains move the material (eight sectors in ten);
// a permanent variable where no user function stands (nine in ten).
constexpr int SectorsFor(int variables) {
  return (variables * 10 + 102) / 103;
}
constexpr int Components = SectorsFor(Variables) * generator::SectorSize;

// The generated model and its XMILE text, made once for all runs.
struct TGenerated {
  TModelDocument Doc;
  std::string Text;
  TGenerated() {
    generator::FillRealistic(Doc.Model(), Components);
    Text = ExportXmile(Doc).Text;
  }
};

const TGenerated& Generated() {
  static const TGenerated generated;
  return generated;
}

// Every variable written holds one equation.
int CountVariables(const std::string& text) {
  int n = 0;
  for (size_t at = text.find("<eqn>"); at != std::string::npos; at = text.find("<eqn>", at + 1))
    ++n;
  return n;
}

void Describe(benchmark::State& state, const std::string& text) {
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["variables"] = CountVariables(text);
}

void BM_XmileImport(benchmark::State& state) {
  const std::string& text = Generated().Text;
  for (auto _ : state) {
    TModelDocument doc;
    const TXmileImport imported = ImportXmile(text, doc);
    if (!imported.Ok) {
      state.SkipWithError(imported.Error.c_str());
      break;
    }
    benchmark::DoNotOptimize(doc.Model().Count());
  }
  Describe(state, text);
}
BENCHMARK(BM_XmileImport)->Unit(benchmark::kMillisecond);

void BM_XmileExport(benchmark::State& state) {
  const TModelDocument& doc = Generated().Doc;
  for (auto _ : state) {
    const TXmileExport exported = ExportXmile(doc);
    benchmark::DoNotOptimize(exported.Text.data());
  }
  Describe(state, Generated().Text);
}
BENCHMARK(BM_XmileExport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
