// Every example is drawn with consistent units, under the time unit its scheme stores.
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/model/model.h"
#include "units/unit_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The model's time unit, or the line that stores it while the reader does not take it yet.
std::string TimeUnitOf(const TModelDocument& doc, const std::filesystem::path& file) {
  if (!doc.Model().TimeUnit().empty())
    return doc.Model().TimeUnit();
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("%tim="))
      return line.substr(5, line.find_last_not_of('\r') - 4);
  return {};
}

TEST(UnitExamples, EveryExampleGivesNoFinding) {
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SKIZZA_EXAMPLES)) {
    if (entry.path().extension() != ".ini")
      continue;
    ++examples;
    TModelDocument doc;
    ASSERT_TRUE(LoadInifile(doc, entry.path().string()));
    const std::string timeUnit = TimeUnitOf(doc, entry.path());
    EXPECT_FALSE(timeUnit.empty()) << entry.path();
    const TUnitCheck check = CheckUnits(doc.Model(), timeUnit);
    for (const TUnitFinding& f : check.Findings)
      ADD_FAILURE() << entry.path() << ": " << f.Symbol << ": " << f.Message;
    for (const TInferredUnit& u : check.Inferred)
      EXPECT_NE(u.Unit, "?") << entry.path() << ": " << u.Symbol;
  }
  EXPECT_GE(examples, 5);
}

} // namespace
