// Speed of the model search through a large folder tree: 10,000 files in 1,000 folders, three
// levels deep, searched by a part of a name and by two wildcard patterns.
#include "editor/model_search.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// Created on first use and removed when the program ends.
class TFolderTree {
public:
  TFolderTree() {
    std::random_device random;
    Root = fs::temp_directory_path() / ("skizza-search-bench-" + std::to_string(random()));
    int file = 0;
    for (int folder = 0; folder < 1000; ++folder) {
      // The files lie in the 1,000 folders of the third level.
      const fs::path path = Root / ("d" + std::to_string(folder % 10)) /
                            ("e" + std::to_string(folder / 10 % 10)) /
                            ("f" + std::to_string(folder / 100));
      fs::create_directories(path);
      for (int i = 0; i < 10; ++i, ++file) {
        const char* kind = file % 3 == 0 ? "lake" : file % 3 == 1 ? "river" : "pond";
        const char* extension = file % 5 == 0 ? ".txt" : ".ini";
        std::ofstream(path / (kind + std::to_string(file) + extension)) << "%model\n";
      }
    }
  }
  ~TFolderTree() {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  TFolderTree(const TFolderTree&) = delete;
  TFolderTree& operator=(const TFolderTree&) = delete;
  fs::path Root;
};

const TFolderTree& Tree() {
  static const TFolderTree tree;
  return tree;
}

void BM_SearchPartOfName(benchmark::State& state) {
  const fs::path root = Tree().Root;
  size_t found = 0;
  for (auto _ : state) {
    found = SearchModelFiles(root, "lake", ".ini").size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchPartOfName)->Unit(benchmark::kMillisecond);

void BM_SearchTwoPatterns(benchmark::State& state) {
  const fs::path root = Tree().Root;
  size_t found = 0;
  for (auto _ : state) {
    found = SearchModelFiles(root, "lake1*.ini;river?.*", "").size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchTwoPatterns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
