// Every seed and every input a fuzz target once failed on goes through the same target function
// on each test run: a mended crash stays mended, and the invariants hold on the seeds.
#include "../../fuzz/targets/array_parse.h"
#include "../../fuzz/targets/config_file.h"
#include "../../fuzz/targets/equations.h"
#include "../../fuzz/targets/expression.h"
#include "../../fuzz/targets/grid_text.h"
#include "../../fuzz/targets/matrix_command.h"
#include "../../fuzz/targets/model_file.h"
#include "../../fuzz/targets/scheme_fragment.h"
#include "../../fuzz/targets/scheme_text.h"
#include "../../fuzz/targets/sim_model.h"
#include "../../fuzz/targets/unit_text.h"
#include "../../fuzz/targets/unit_check.h"
#include "../../fuzz/targets/xmile.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// From the test data's absolute path: this file's own name may be relative to the build folder,
// and loading a model moves the current folder.
const fs::path FuzzRoot = fs::path(SKIZZA_TEST_DATA).parent_path().parent_path() / "fuzz";

struct TTarget {
  const char* Name;
  void (*Run)(std::string_view);
};

const TTarget Targets[] = {
    {"expression", FuzzExpression},
    {"matrix_command", FuzzMatrixCommand},
    {"model_file", FuzzModelFile},
    {"scheme_text", FuzzSchemeText},
    {"grid_text", FuzzGridText},
    {"config_file", FuzzConfigFile},
    {"unit_text", FuzzUnitText},
    {"equations", FuzzEquations},
    {"scheme_fragment", FuzzSchemeFragment},
    {"sim_model", FuzzSimModel},
    {"array_parse", FuzzArrayParse},
    {"unit_check", FuzzUnitCheck},
    {"xmile", FuzzXmile},
};

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file())
      files.push_back(entry.path());
  std::ranges::sort(files);
  return files;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzInputs : public ::testing::TestWithParam<TTarget> {};

TEST_P(FuzzInputs, SeedsAndFoundCrashesKeepTheInvariants) {
  const TTarget& target = GetParam();
  const std::vector<fs::path> seeds = FilesIn(FuzzRoot / "corpus" / target.Name);
  EXPECT_FALSE(seeds.empty()) << "no seeds for " << target.Name;
  std::vector<fs::path> inputs = seeds;
  for (fs::path& found : FilesIn(FuzzRoot / "regressions" / target.Name))
    inputs.push_back(std::move(found));
  const fs::path startFolder = fs::current_path();
  for (const fs::path& input : inputs) {
    try {
      target.Run(Bytes(input));
    } catch (const std::exception& e) {
      ADD_FAILURE() << input << ": " << e.what();
    }
  }
  // The model file reader moves into the model folder, as the editor does.
  fs::current_path(startFolder);
}

// Input that would exhaust memory ends at a named limit with a message saying so.
TEST(InputLimits, AreClearErrors) {
  const fs::path startFolder = fs::current_path();
  TTempFolder folder;
  const fs::path huge = folder.Path / "huge.ini";
  { std::ofstream(huge) << "%model\r\n"; }
  fs::resize_file(huge, MaxTextFileBytes + 1); // sparse: a gigabyte line costs no disk
  const std::string tooLarge =
      "Cannot read \"" + huge.string() + "\": the file is larger than 256 MB";

  TTextGrid grid;
  const std::string manyRows = std::string(5000, '\n') + "x\n" + std::string(5000, '\t') + "y";
  struct TCase {
    const char* What;
    std::function<void()> Run;
    std::string Message;
  } cases[] = {
      {"text file", [&] { ReadTextFile(huge); }, tooLarge},
      {"model file",
       [&] {
         TModelDocument doc;
         LoadInifile(doc, huge.string());
       },
       tooLarge},
      {"far column", [&] { TextToGrid("x", grid, '\t', 0, MaxGridCells); },
       "The table is too large: more than 20000000 cells"},
      {"long row below many", [&] { TextToGrid(manyRows, grid, '\t', 4000, 0); },
       "The table is too large: more than 20000000 cells"},
  };
  for (const TCase& c : cases) {
    try {
      c.Run();
      ADD_FAILURE() << c.What << ": no error";
    } catch (const ETextFileError& e) {
      EXPECT_EQ(e.what(), c.Message) << c.What;
    }
  }
  fs::current_path(startFolder);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(Targets),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
