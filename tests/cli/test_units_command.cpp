// skizza-cli units: findings one per line, the exit code, --time-unit, --infer and bad arguments.
#include "cli_run.h"
#include "example_models.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// String literals are joined onto the SKIZZA_TEST_DATA folder when compiled.
const std::string PerYear = SKIZZA_TEST_DATA "/units/per_year.ini";
const std::string RateWithoutUnit = SKIZZA_TEST_DATA "/units/rate_without_unit.ini";

TEST(UnitsCommand, EveryExampleIsConsistent) {
  const std::vector<std::filesystem::path> examples = ExampleModels();
  EXPECT_GE(examples.size(), 5u);
  for (const std::filesystem::path& file : examples) {
    // Each example is checked in its own time unit. Consistent means exit OK and no lines on Out.
    const TRun r = RunCommand({"units", file.string(), "--time-unit", ExampleTimeUnit(file)});
    EXPECT_EQ(r.Code, cli::exOK) << file << "\n" << r.Out;
    EXPECT_EQ(r.Out, "") << file;
  }
}

TEST(UnitsCommand, AFindingNamesTheComponentAndFails) {
  const TRun r = RunCommand({"units", PerYear, "--time-unit", "day"});
  EXPECT_EQ(r.Code, cli::exFailed);
  // A finding is the component's symbol, a tab, and the message. The model gives ind/yr, so the
  // day asked for here fails.
  EXPECT_EQ(r.Out, "growth\tThe flow growth needs the unit \"ind/day\" (the unit of N per day) "
                   "but its equation gives \"ind/yr\".\n");
}

TEST(UnitsCommand, TheTimeUnitGivenOverridesTheModels) {
  // The same model checked in yr has no finding, so --time-unit replaces the model's own unit.
  const TRun r = RunCommand({"units", PerYear, "--time-unit", "yr"});
  EXPECT_EQ(r.Code, cli::exOK) << r.Out;
  EXPECT_EQ(r.Out, "");
}

TEST(UnitsCommand, InferListsEveryComponentsUnit) {
  const TRun r = RunCommand({"units", RateWithoutUnit, "--infer", "--time-unit", "d"});
  EXPECT_EQ(r.Code, cli::exOK) << r.Err;
  // --infer prints symbol, tab and unit for each component. A third field, "unit inferred", marks
  // units the model did not give, here r's 1/d.
  EXPECT_EQ(r.Out, "N\tind\nr\t1/d\tunit inferred\nK\tind\ngrowth\tind/d\n");
}

TEST(UnitsCommand, WithoutATimeUnitOneFindingSaysTheFlowRuleIsOff) {
  const TRun r = RunCommand({"units", RateWithoutUnit, "--time-unit", ""});
  EXPECT_EQ(r.Code, cli::exFailed);
  // An empty --time-unit leaves the model without one. The finding then has an empty component
  // field and the command fails.
  EXPECT_EQ(r.Out, "\tThe model has no time unit, so flows are not checked against the units of "
                   "their state variables. Set the time unit in the model settings.\n");
}

TEST(UnitsCommand, BadArgumentsAreUsageErrors) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"units"}, "missing model file"},
      {{"units", "--infer"}, "missing model file"},
      {{"units", PerYear, "--time-unit"}, "missing value after --time-unit"},
      {{"units", PerYear, "--time-unit", "d", "--time-unit", "h"}, "--time-unit given twice"},
      {{"units", PerYear, "--time-unit", "d\nh"}, "--time-unit needs a unit text on one line"},
      {{"units", PerYear, "--verbose"}, "unknown option --verbose"},
      {{"units", PerYear, PerYear}, "too many arguments"},
  };
  // Every case is a usage error with an empty Out and the given text on Err.
  for (const auto& [args, message] : cases) {
    const TRun r = RunCommand(args);
    EXPECT_EQ(r.Code, cli::exUsage) << message;
    EXPECT_NE(r.Err.find(message), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "") << message;
  }
}

TEST(UnitsCommand, AMissingModelFails) {
  // The file is absent, so the command fails with some error text and without a usage error.
  const TRun r = RunCommand({"units", SKIZZA_TEST_DATA "/units/none.ini"});
  EXPECT_EQ(r.Code, cli::exFailed);
  EXPECT_NE(r.Err, "");
}

} // namespace
