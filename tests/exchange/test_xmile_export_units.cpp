// Unit texts in XMILE's unit notation.
#include "exchange/xmile_write_units.h"

#include <gtest/gtest.h>

namespace {

TEST(XmileUnits, WrittenWithProductsPowersAndOneDivision) {
  // "-" means no dimension and becomes "1", while an empty text stays empty. After the first "/",
  // each further divisor joins one bracketed product: "km2/ind/yr" becomes km^2/(ind*yr).
  const std::pair<std::string, std::string> cases[] = {
      {"kg m-3", "kg/m^3"},
      {"kg/m3", "kg/m^3"},
      {"1/day", "1/day"},
      {"ind/km2", "ind/km^2"},
      {"km2/ind/yr", "km^2/(ind*yr)"},
      {"kg.m.s-2", "kg*m/s^2"},
      {"m2", "m^2"},
      {"d", "d"},
      {"-", "1"},
      {"", ""},
      {"µg/l", "µg/l"},
  };
  for (const auto& [text, xmile] : cases) {
    const auto unit = XmileUnit(text);
    ASSERT_TRUE(unit) << text;
    EXPECT_EQ(*unit, xmile) << text;
  }
}

TEST(XmileUnits, AnUnreadablePowerIsNoUnit) {
  // A power that does not read as a number gives no unit at all, not a partly converted one.
  EXPECT_FALSE(XmileUnit("m2x"));
}

} // namespace
