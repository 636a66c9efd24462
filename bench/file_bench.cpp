// Speed of the model file: loading and saving large generated models.
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "modelfile/text_file.h"
#include "scheme/model.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

void Block(TLines& lines, const char* kind, int x, int y, const std::string& symbol,
           const TLines& attributes) {
  lines.push_back(std::string("%[") + kind + ";" + std::to_string(x) + ";" + std::to_string(y) +
                  "]");
  lines.push_back("%sym=" + symbol);
  lines.insert(lines.end(), attributes.begin(), attributes.end());
}

// A chain of stocks, each fed by a flow from the one before, with a rate parameter and two
// connectors per flow: five components per link, the first flow coming from a cloud.
TLines ModelFileLines(int components) {
  TLines lines{"%model"};
  const int links = components / 5;
  for (int i = 0; i < links; ++i)
    lines.push_back("F" + std::to_string(i) + " = k" + std::to_string(i) + "*N" +
                    std::to_string(i) + ";");
  lines.emplace_back("%commands");
  lines.emplace_back("%%Parameters:");
  for (int i = 0; i < links; ++i)
    lines.push_back("k" + std::to_string(i) + " = 0.1; %rate,1/d");
  lines.emplace_back("%scheme");
  lines.emplace_back("%com=A generated chain of stocks");
  Block(lines, "Cloud", 10, 10, "W0", {});
  std::vector<TLines> connecting;
  for (int i = 0; i < links; ++i) {
    const std::string n = std::to_string(i);
    const int x = 60 + (i % 19) * 100;
    const int y = 40 + (i / 19) * 18;
    Block(lines, "State variable", x, y, "N" + n,
          {"%exp=1", "%tex=Stock " + n, "%uni=kg", "%des=stock number " + n});
    Block(lines, "Parameter", x + 20, y - 30, "k" + n, {"%exp=0.1", "%tex=Parameter"});
    const std::string source = i == 0 ? "W0" : "N" + std::to_string(i - 1);
    TLines flow;
    Block(flow, "Flow", x, y + 20, "F" + n,
          {"%exp=k" + n + "*" + source, "%tex=Flow", "%fro=" + source, "%to =N" + n,
           "%frx=" + std::to_string(x - 50), "%fry=" + std::to_string(y + 20),
           "%Vax=" + std::to_string(x - 25), "%Vay=" + std::to_string(y + 10), "$VeV=False"});
    Block(flow, "Connector", x - 20, y + 10, "Ck" + n,
          {"%fro=k" + n, "%to =F" + n, "%frx=" + std::to_string(x + 30),
           "%fry=" + std::to_string(y - 10)});
    Block(flow, "Connector", x - 20, y + 15, "Cs" + n,
          {"%fro=" + source, "%to =F" + n, "%frx=" + std::to_string(x - 60),
           "%fry=" + std::to_string(y + 30), "%FHX=0", "%FHY=40", "%THX=0", "%THY=40"});
    connecting.push_back(std::move(flow));
  }
  for (const TLines& flow : connecting)
    lines.insert(lines.end(), flow.begin(), flow.end());
  return lines;
}

fs::path ModelFile(int components) {
  const fs::path name =
      fs::temp_directory_path() / ("skizza-bench-" + std::to_string(components) + ".ini");
  SaveTextFileLines(name, ModelFileLines(components), sbNoBackup);
  return name;
}

void BM_LoadModelFile(benchmark::State& state) {
  const fs::path name = ModelFile(static_cast<int>(state.range(0)));
  const fs::path folder = fs::current_path();
  for (auto _ : state) {
    TModelDocument doc;
    LoadInifile(doc, name.string());
    benchmark::DoNotOptimize(doc.Model().Count());
  }
  fs::current_path(folder);
  fs::remove(name);
}
BENCHMARK(BM_LoadModelFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Writing the scheme section from the model and the whole file, backup included.
void BM_SaveModelFile(benchmark::State& state) {
  const fs::path name = ModelFile(static_cast<int>(state.range(0)));
  const fs::path folder = fs::current_path();
  TModelDocument doc;
  LoadInifile(doc, name.string());
  for (auto _ : state) {
    doc.SchemeLines = SchemeSectionLines(doc);
    saveinifile(doc, name.string());
  }
  fs::current_path(folder);
  fs::remove(name);
  fs::remove(fs::path(name).replace_extension(".~ini"));
}
BENCHMARK(BM_SaveModelFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
