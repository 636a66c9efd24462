// The time-unit field of the settings pages and the unit warnings of the check dialog.
#include "scheme_fixture.h"

#include "editor/time_unit_setting.h"
#include "editor/unit_warnings.h"
#include "units/unit_check.h"

namespace {

TEST(TimeUnitSetting, BlankMeansNoneAndTheRestIsTrimmedOntoOneLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},        {"   ", ""},         {" . ", ""},
      {"day", "day"},  {"  year ", "year"}, {"1/day.", "1/day"},
      {"d\nx", "d x"}, {"\r\nh\r\n", "h"},  {"µs", "µs"},
  };
  for (const auto& [edited, stored] : cases)
    EXPECT_EQ(TimeUnitSetting(edited), stored) << edited;
}

class UnitWarnings : public SchemeTest {};

TEST_F(UnitWarnings, AFindingSelectsTheComponentItNames) {
  TTovalComponent* first = Add(ctStatevar, 100, 100);
  first->SetSymbol("N");
  TTovalComponent* second = Add(ctParameter, 300, 100);
  second->SetSymbol("r");
  ASSERT_EQ(first->ID(), 0);

  const struct {
    TUnitFinding Finding;
    TTovalComponent* Component;
    std::string Text;
  } cases[] = {
      {{0, "N", "flow F into N has ind, expected ind/day"},
       first,
       "Warning in N: flow F into N has ind, expected ind/day"},
      {{99, "r", "unit inferred: 1/day"}, second, "Warning in r: unit inferred: 1/day"},
      {{second->ID(), "", "unit inferred"}, second, "Warning: unit inferred"},
      {{-1, "", "no time unit: flows are not checked"},
       nullptr,
       "Warning: no time unit: flows are not checked"},
      {{0, "gone", "deleted since"}, nullptr, "Warning in gone: deleted since"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindingComponent(model, c.Finding), c.Component) << c.Finding.Message;
    EXPECT_EQ(UnitWarningText(c.Finding), c.Text);
  }
}

} // namespace
