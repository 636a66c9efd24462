// Every example is drawn with consistent units, under the time unit it counts in.
#include "example_models.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/model/model.h"
#include "units/unit_check.h"

#include <gtest/gtest.h>

namespace {

// Loads each example model and checks it under the time unit ExampleTimeUnit gives for that file.
TEST(UnitExamples, EveryExampleGivesNoFinding) {
  const std::vector<std::filesystem::path> examples = ExampleModels();
  EXPECT_GE(examples.size(), 5u);
  for (const std::filesystem::path& file : examples) {
    TModelDocument doc;
    ASSERT_TRUE(LoadInifile(doc, file.string()));
    const std::string timeUnit = ExampleTimeUnit(file);
    // A stated time unit must match the expected one. A model without one is still checked under
    // the expected unit.
    if (!doc.Model().TimeUnit().empty()) {
      EXPECT_EQ(doc.Model().TimeUnit(), timeUnit) << file;
    }
    EXPECT_FALSE(timeUnit.empty()) << file;
    const TUnitCheck check = CheckUnits(doc.Model(), timeUnit);
    // Any finding fails the test, and so does an inferred unit written as "?".
    for (const TUnitFinding& f : check.Findings)
      ADD_FAILURE() << file << ": " << f.Symbol << ": " << f.Message;
    for (const TInferredUnit& u : check.Inferred)
      EXPECT_NE(u.Unit, "?") << file << ": " << u.Symbol;
  }
}

} // namespace
