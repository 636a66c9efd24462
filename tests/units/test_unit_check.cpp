#include "unit_model_builder.h"
#include "units/unit_check.h"

#include <gtest/gtest.h>

namespace {

std::string Listed(const TUnitCheck& check) {
  std::string text;
  for (const TUnitFinding& f : check.Findings)
    text += f.Symbol + ": " + f.Message + "\n";
  return text;
}

TEST(UnitCheck, LogisticGrowthIsConsistent) {
  TUnitModel m;
  m.State("N", "ind", "10");
  m.Param("r", "1/day", "0.5");
  m.Param("K", "ind", "100");
  m.Flow("growth", "", "N", "r*N*(1-N/K)");
  m.Model.UpdateConnections();
  const TUnitCheck check = CheckUnits(m.Model, "day");
  EXPECT_EQ(Listed(check), "");
}

} // namespace
