/*
 * Checks the text side of units: rewriting a unit text between the scientific, division, bracket
 * and dot styles, splitting a factor into prefix, unit and power, and locating the factor under an
 * editor caret. It also covers composing and adding factors, normalizing typed text, detecting a
 * style, parsing to signed exponents and listing the units a model uses. Most tests are tables of
 * input and expected output run in a loop, with the input streamed into each failure message.
 */
#include "units/unit_text.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

namespace {

struct TStyleCase {
  const char* Text;
  TUnitStyle Style;
  const char* Expected;
};

TEST(UnitText, StyleChangeRewritesTheText) {
  // A single denominator is written the same way in bracket and division styles ("kg m/s2"). With
  // two denominators, brackets group them as "/(s2 K)" while division chains them as "/s2/K".
  const TStyleCase cases[] = {
      {"kg m s-2", usDivision, "kg m/s2"},
      {"kg m s-2", usBrackets, "kg m/s2"},
      {"kg m s-2", usDots, "kg.m.s-2"},
      {"kg m s-2", usScientific, "kg m s-2"},
      {"kg m s-2 K-1", usBrackets, "kg m/(s2 K)"},
      {"kg m s-2 K-1", usDivision, "kg m/s2/K"},
      {"kg m/(s2 K)", usScientific, "kg m s-2 K-1"},
      {"kg m/(s2 K)", usDots, "kg.m.s-2.K-1"},
      {"kg m/(s2 K)", usDivision, "kg m/s2/K"},
      {"kg m/s2", usScientific, "kg m s-2"},
      {"kg.m.s-2", usBrackets, "kg m/s2"},
      {"m s-1", usDivision, "m/s"},
      {"µmol l-1", usBrackets, "µmol/l"},
      {"°C d-1", usDots, "°C.d-1"},
      {"", usBrackets, ""},
  };
  for (const TStyleCase& c : cases)
    EXPECT_EQ(StyleComboChange(c.Text, c.Style), c.Expected)
        << c.Text << " in " << UnitStyleNames()[c.Style];
}

// Each written style must be detected again, and converting back to scientific must restore the
// text exactly.
TEST(UnitText, StylesRoundTrip) {
  const char* text = "kg m2 s-3 A-1";
  for (TUnitStyle style : {usDivision, usDots, usBrackets}) {
    const std::string written = StyleComboChange(text, style);
    EXPECT_EQ(DetectStyle(written), style) << written;
    EXPECT_EQ(StyleComboChange(written, usScientific), text) << written;
  }
}

struct TSplitCase {
  const char* Factor;
  TUnitFactor Expected;
};

TEST(UnitText, SplitFactor) {
  // Prefixes split off as in "kPa" or "mum", yet "min", "cd", "day" and "ha" stay whole. A leading
  // "/" becomes the power "/#" followed by the exponent.
  const TSplitCase cases[] = {
      {"km2", {"k", "m", "2"}},  {"km", {"k", "m", ""}},     {"mmol", {"m", "mol", ""}},
      {"mum", {"mu", "m", ""}},  {"µm", {"µ", "m", ""}},     {"µmol-1", {"µ", "mol", "-1"}},
      {"dam", {"da", "m", ""}},  {"kat", {"", "kat", ""}},   {"min", {"", "min", ""}},
      {"hr", {"", "hr", ""}},    {"cd", {"", "cd", ""}},     {"Pa", {"", "Pa", ""}},
      {"day", {"", "day", ""}},  {"days", {"", "days", ""}}, {"ha", {"", "ha", ""}},
      {"kPa", {"k", "Pa", ""}},  {"mS", {"m", "S", ""}},     {"°C", {"", "°C", ""}},
      {"/s2", {"", "s", "/#2"}}, {"/s", {"", "s", "/#"}},    {"/km3", {"k", "m", "/#3"}},
      {"s-2", {"", "s", "-2"}},  {"xyz", {"", "xyz", ""}},   {"m", {"", "m", ""}},
      {"-", {"", "", ""}},       {"", {"", "", ""}},
  };
  for (const TSplitCase& c : cases)
    EXPECT_EQ(SplitFactor(c.Factor), c.Expected) << c.Factor;
}

struct TCaretCase {
  const char* Text;
  size_t Caret;
  TFactorAtCaret Expected;
};

TEST(UnitText, FactorUnderTheCaret) {
  // Results are (text before, factor, text after). A caret on or just after a factor selects it,
  // and a caret beyond the end selects the last factor. Between two spaces the selected factor is
  // empty.
  const TCaretCase cases[] = {
      {"km2 h-1", 1, {"", "km2", " h-1"}},
      {"km2 h-1", 0, {"", "km2", " h-1"}},
      {"km2 h-1", 3, {"", "km2", " h-1"}},
      {"km2 h-1", 5, {"km2 ", "h-1", ""}},
      {"km2 h-1", 7, {"km2 ", "h-1", ""}},
      {"km2 h-1", 99, {"km2 ", "h-1", ""}},
      // After a space the factor that follows it is meant.
      {"kg m", 3, {"kg ", "m", ""}},
      {"kg  m", 3, {"kg  ", "", "m"}},
      {"kg ", 3, {"kg ", "", ""}},
      {"kg.", 3, {"kg.", "", ""}},
      {"kg.m.s-2", 6, {"kg.m.", "s-2", ""}},
      {"kg m/s2", 6, {"kg m", "/s2", ""}},
      {"kg m/s2", 5, {"kg m", "/s2", ""}},
      {"kg m/(s2 K)", 7, {"kg m/(", "s2", " K)"}},
      {"kg m/(s2 K)", 11, {"kg m/(s2 ", "K", ")"}},
      {"kg m/(s2 K)", 6, {"kg m/(", "s2", " K)"}},
      {"[m]", 2, {"[", "m", "]"}},
      // Byte offsets: "µ" and "°" take two bytes each.
      {"µm °C", 1, {"", "µm", " °C"}},
      {"µm °C", 7, {"µm ", "°C", ""}},
      {"   ", 2, {"", "", ""}},
      {"", 0, {"", "", ""}},
  };
  for (const TCaretCase& c : cases)
    EXPECT_EQ(FactorAtCaret(c.Text, c.Caret), c.Expected) << c.Text << " at " << c.Caret;
}

TEST(UnitText, FactorBoundsNeverCutACharacter) {
  const std::string text = "µm °C";
  // Runs one past the end to cover an out-of-range caret. No bound may land on a byte of the form
  // 10xxxxxx, which continues a UTF-8 character.
  for (size_t caret = 0; caret <= text.size() + 1; ++caret) {
    const TFactorBounds b = FactorBounds(text, caret);
    ASSERT_LE(b.Start, b.End);
    ASSERT_LE(b.End, text.size());
    for (size_t at : {b.Start, b.End}) {
      const bool continuesACharacter =
          at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
      EXPECT_FALSE(continuesACharacter) << caret;
    }
  }
}

TEST(UnitText, ListsAndHints) {
  EXPECT_EQ(UnitPrefixes().size(), 22u);
  EXPECT_EQ(UnitPrefixes().front().Text, "Y");
  EXPECT_EQ(UnitPrefixes().back().Hint, "yocto - 10^-24");
  EXPECT_EQ(PrefixHint("µ"), "micro - 10^-6");
  EXPECT_EQ(PrefixHint("mu"), "micro - 10^-6");
  EXPECT_EQ(PrefixHint(""), "");
  EXPECT_EQ(BasicUnitHint("cd"), "candela - lumious intensity");
  EXPECT_EQ(BasicUnitHint("M"), "");
  EXPECT_TRUE(IsBasicUnit("mol"));
  EXPECT_TRUE(IsBasicUnit(""));
  EXPECT_FALSE(IsBasicUnit("M"));
  EXPECT_TRUE(IsDerivedUnit("°C"));
  EXPECT_FALSE(IsDerivedUnit("xyz"));
  EXPECT_FALSE(IsBasicUnit("xyz"));
  EXPECT_EQ(DerivedUnits().size(), 35u);
  EXPECT_EQ(DerivedUnits().front(), "#");
  EXPECT_EQ(DerivedUnits().back(), "yr");
}

TEST(UnitText, PowerListPerStyle) {
  using TList = std::vector<std::string>;
  // Scientific powers are signed, and division powers use "/#" with the exponent after "#". The "
  // " entry sits between positive and negative powers.
  const TList scientific = {"6", "5", "4", "3", "2", " ", "-1", "-2", "-3", "-4", "-5", "-6"};
  const TList division = {"6", "5", "4", "3", "2", " ", "/#", "/#2", "/#3", "/#4", "/#5", "/#6"};
  EXPECT_EQ(UpdatePowerList(usScientific), scientific);
  // Dots and scientific always give the scientific list, and division gives the division list.
  // Brackets keep whichever list is passed in.
  EXPECT_EQ(UpdatePowerList(usDots, division), scientific);
  EXPECT_EQ(UpdatePowerList(usDivision, scientific), division);
  EXPECT_EQ(UpdatePowerList(usBrackets, division), division);
  EXPECT_EQ(UpdatePowerList(usBrackets, scientific), scientific);
}

struct TComposeCase {
  const char* Prev;
  TUnitFactor Factor;
  const char* Next;
  TUnitStyle Style;
  const char* Expected;
};

TEST(UnitText, ComposeFactor) {
  // Prev and Next surround the new factor, and a separator is added only where one is missing. A
  // "/#2" power becomes "/s2" in division style and "s-2" in scientific style.
  const TComposeCase cases[] = {
      {"", {"k", "m", "2"}, " h-1", usScientific, "km2 h-1"},
      {"", {"", "m", "2"}, " h-1", usScientific, "m2 h-1"},
      {"kg", {"", "m", ""}, "", usScientific, "kg m"},
      {"kg ", {"", "m", ""}, "", usScientific, "kg m"},
      {"", {"", "kg", ""}, "m", usScientific, "kg m"},
      {"kg m", {"", "s", "/#2"}, "", usDivision, "kg m/s2"},
      {"kg m", {"", "s", "/#"}, "", usDivision, "kg m/s"},
      {"kg m", {"", "s", "/#2"}, "", usScientific, "kg m s-2"},
      {"kg.m.", {"", "s", "-2"}, "", usDots, "kg.m.s-2"},
      {"kg.", {"", "m", ""}, ".s-2", usDots, "kg.m.s-2"},
      {"", {"", "", ""}, "", usScientific, ""},
  };
  for (const TComposeCase& c : cases)
    EXPECT_EQ(ComposeFactor(c.Prev, c.Factor, c.Next, c.Style), c.Expected)
        << c.Prev << "|" << c.Factor.Prefix << c.Factor.Unit << c.Factor.Power << "|" << c.Next;
}

TEST(UnitText, AddLeavesRoomForANewFactor) {
  // Surrounding spaces are trimmed and the style's separator is appended once. A trailing space
  // becomes a dot in dot style.
  EXPECT_EQ(AddFactor("kg", usScientific), "kg ");
  EXPECT_EQ(AddFactor(" kg  ", usBrackets), "kg ");
  EXPECT_EQ(AddFactor("kg.", usDots), "kg.");
  EXPECT_EQ(AddFactor("kg ", usDots), "kg.");
  // The added separator leaves the caret on an empty factor, ready for the next one.
  EXPECT_EQ(FactorAtCaret("kg ", 3), (TFactorAtCaret{"kg ", "", ""}));
}

TEST(UnitText, NormalizeUnit) {
  // "oC" becomes "°C" only as a whole factor ("oCx" stays as it is). "^" is dropped, repeated
  // separators collapse, and spaces around "/" and brackets go.
  const std::pair<const char*, const char*> cases[] = {
      {"oC", "°C"},
      {"oC d-1", "°C d-1"},
      {"mol oC-1", "mol °C-1"},
      {"m ^2", "m 2"},
      {"m^2", "m2"},
      {"kg..m", "kg.m"},
      {"kg   m", "kg m"},
      {" .kg m. ", "kg m"},
      {"kg m / s2", "kg m/s2"},
      {"kg / ( s2 K )", "kg/(s2 K)"},
      {"m ^", "m"},
      {"...", ""},
      {"oCx", "oCx"},
      {"µm", "µm"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(NormalizeUnit(text), expected) << text;
}

TEST(UnitText, DetectStyle) {
  // A trailing dot without a second factor is not taken as dot style. Empty text gives scientific.
  const std::pair<const char*, TUnitStyle> cases[] = {
      {"kg m s-2", usScientific}, {"kg m/s2", usDivision}, {"kg m/(s2 K)", usBrackets},
      {"kg.m.s-2", usDots},       {"kg.", usScientific},   {"", usScientific},
  };
  for (const auto& [text, style] : cases)
    EXPECT_EQ(DetectStyle(text), style) << text;
}

TEST(UnitText, ParseUnitTextGivesExponents) {
  using TTerms = std::vector<TUnitTerm>;
  // All four styles yield the same terms, with the prefix split from the unit and the exponents
  // signed.
  const TTerms expected = {{"k", "g", 1}, {"", "m", 1}, {"", "s", -2}, {"", "K", -1}};
  for (const char* text : {"kg m s-2 K-1", "kg m/s2/K", "kg m/(s2 K)", "kg.m.s-2.K-1"})
    EXPECT_EQ(ParseUnitText(text), expected) << text;
  EXPECT_EQ(ParseUnitText("µmol/(m2 s)"), (TTerms{{"µ", "mol", 1}, {"", "m", -2}, {"", "s", -1}}));
  EXPECT_EQ(ParseUnitText(""), TTerms{});
  // An unknown factor or an overflowing exponent gives nullopt rather than partial terms.
  EXPECT_EQ(ParseUnitText("m2x"), std::nullopt);
  EXPECT_EQ(ParseUnitText("s-99999999999"), std::nullopt);
}

TEST(UnitText, PowerExponent) {
  // A bare "-" or a trailing minus is rejected. "/#-2" gives 2, because the division form negates
  // the signed exponent.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"", 1},     {"2", 2},   {"-2", -2}, {"/#", -1},
      {"/#3", -3}, {"-", {}},  {"x", {}},  {"--2", std::nullopt},
      {"/#-2", 2}, {"2-", {}},
  };
  for (const auto& [power, exponent] : cases)
    EXPECT_EQ(PowerExponent(power), exponent) << power;
}

TEST(UnitText, UsedUnitsAreDistinctAndSorted) {
  TTovalModel model;
  // Blank and all-space units are left out and duplicates merge. The expected order puts "a"
  // before "A" and "°C" last.
  const char* units[] = {"kg", "", "m s-1", "kg", "  ", "A", "a", "°C", "d"};
  int x = 10;
  for (const char* unit : units) {
    model.AddComponent(x, 10, ctParameter)->SetTheUnit(unit);
    x += 60;
  }
  EXPECT_EQ(UsedUnits(model), (std::vector<std::string>{"a", "A", "d", "kg", "m s-1", "°C"}));
  EXPECT_TRUE(UsedUnits(TTovalModel()).empty());
}

} // namespace
