/*
 * Checks how unit texts become TQuantity values: a scale factor to base units plus rational
 * exponents over the SI base units and any own units such as "ind". Shown renders a quantity as
 * compact text, so whole tables of expectations can be compared as strings. Further tests cover
 * blank and bad texts, rational powers and SimpleFraction, the writer that turns quantities back
 * into text in the model's style, style detection by counting texts, and name lookups from several
 * threads.
 */
#include "units/unit_library.h"
#include "units/unit_quantity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// A quantity as "scale m kg s A K mol cd own..." with whole exponents, for tables.
std::string Shown(const TQuantity& q) {
  // to_string prints six decimals, and cutting at 12 characters shortens large scales. For
  // example, "1000000.000000" becomes "1000000.0000".
  std::string text = std::to_string(q.Scale).substr(0, 12);
  for (size_t i = 0; i < BaseUnitCount; ++i) {
    const TRational e = q.Dim.Base[i];
    // Zero exponents are left out. A fractional exponent such as 1/2 appears as "m1/2".
    if (!e.IsZero())
      text += std::string(" ") + BaseUnitSymbols()[i] + std::to_string(e.Num) +
              (e.IsWhole() ? "" : "/" + std::to_string(e.Den));
  }
  // Own units show only the numerator, which covers the whole exponents in these tables.
  for (const auto& [name, e] : q.Dim.Own)
    text += " " + name + std::to_string(e.Num);
  return text;
}

TEST(UnitQuantity, TextsResolveToBaseUnitsAndScale) {
  const std::pair<const char*, const char*> cases[] = {
      {"m", "1.000000 m1"},
      {"km2", "1000000.0000 m2"},
      {"g", "0.001000 kg1"},
      {"mg/l", "0.001000 m-3 kg1"},
      {"N", "1.000000 m1 kg1 s-2"},
      {"kg m s-2", "1.000000 m1 kg1 s-2"},
      {"kg m/s2", "1.000000 m1 kg1 s-2"},
      {"kg.m.s-2", "1.000000 m1 kg1 s-2"},
      {"J/(kg K)", "1.000000 m2 s-2 K-1"},
      {"d", "86400.000000 s1"},
      {"day", "86400.000000 s1"},
      {"hr", "3600.000000 s1"},
      {"min", "60.000000 s1"},
      {"yr", "31556925.974 s1"},
      {"a", "31556925.974 s1"},
      {"ha", "10000.000000 m2"},
      {"L", "0.001000 m3"},
      {"t/ha", "0.100000 m-2 kg1"},
      {"°C", "1.000000 K1"},
      {"Omega", "1.000000 m2 kg1 s-3 A-2"},
      {"rad", "1.000000"},
      {"#", "1.000000"},
      {"-", "1.000000"},
      {"1", "1.000000"},
      {"ind", "1.000000 ind1"},
      {"ind/km2", "0.000001 m-2 ind1"},
      {"EUR/ind", "1.000000 EUR1 ind-1"},
      {"cells ml-1", "1000000.0000 m-3 cells1"},
  };
  for (const auto& [text, expected] : cases) {
    const TUnitReading r = ReadUnitQuantity(text);
    // A non-blank text must parse, and ASSERT_TRUE stops the test before an empty Quantity is
    // dereferenced.
    EXPECT_FALSE(r.Blank) << text;
    ASSERT_TRUE(r.Quantity) << text;
    EXPECT_EQ(Shown(*r.Quantity), expected) << text;
  }
}

// Collects the names from DerivedUnits, NeverSplitUnits and the trimmed BasicUnits texts, and
// requires KnownUnit to resolve each one.
TEST(UnitQuantity, EveryUnitOfTheListsIsKnown) {
  std::vector<std::string> names = DerivedUnits();
  names.insert(names.end(), NeverSplitUnits().begin(), NeverSplitUnits().end());
  for (const TUnitListEntry& e : BasicUnits())
    names.push_back(TrimUnit(e.Text));
  for (const std::string& name : names)
    EXPECT_TRUE(KnownUnit(name)) << name;
}

TEST(UnitQuantity, BlankAndBadTexts) {
  EXPECT_TRUE(ReadUnitQuantity("").Blank);
  EXPECT_TRUE(ReadUnitQuantity("  ").Blank);
  // These texts are not blank, yet none of them parses, so Blank is false and Quantity is empty.
  for (const char* bad : {"m/s*2", "kg+g", "m2.5", "m^0.5", "a=b", "$"}) {
    const TUnitReading r = ReadUnitQuantity(bad);
    EXPECT_FALSE(r.Blank) << bad;
    EXPECT_FALSE(r.Quantity) << bad;
  }
}

TEST(UnitQuantity, RationalExponents) {
  const TQuantity area = *ReadUnitQuantity("m2").Quantity;
  // m2 to the power 1/2 gives m1, while m to the power 1/2 keeps the fraction.
  EXPECT_EQ(Shown(*Power(area, {1, 2})), "1.000000 m1");
  EXPECT_EQ(Shown(*Power(*ReadUnitQuantity("m").Quantity, {1, 2})), "1.000000 m1/2");
  EXPECT_EQ(SimpleFraction(0.5), (TRational{1, 2}));
  EXPECT_EQ(SimpleFraction(-1.0 / 3), (TRational{-1, 3}));
  EXPECT_EQ(SimpleFraction(2), (TRational{2, 1}));
  EXPECT_FALSE(SimpleFraction(0.7071));
  EXPECT_FALSE(SimpleFraction(std::nan("")));
  // An exponent of a million yields no quantity.
  EXPECT_FALSE(Power(area, {1'000'000, 1}).has_value());
}

TEST(UnitQuantity, WriterUsesTheModelsTextsAndStyle) {
  const std::vector<std::string> texts = {"ind/km2", "1/yr", "km2/ind/yr"};
  // The writer receives the prevailing style, the model's texts and the time unit. It reuses
  // written forms such as "ind/km2" and writes a dimensionless quantity as "1".
  const TUnitWriter writer(PrevailingStyle(texts), texts, "yr");
  const auto q = [](const char* t) { return *ReadUnitQuantity(t).Quantity; };
  EXPECT_EQ(writer.Write(q("ind km-2")), "ind/km2");
  EXPECT_EQ(writer.Write(q("ind km-2 yr-1")), "ind/km2/yr");
  EXPECT_EQ(writer.Write(q("yr")), "yr");
  EXPECT_EQ(writer.Write(q("-")), "1");
  EXPECT_EQ(writer.Write(q("kg")), "kg");
  // With no texts and dot style, "kg m-1 d-2" is written with m first, kg next and "d" last.
  const TUnitWriter dots(usDots, {}, "d");
  EXPECT_EQ(dots.Write(q("kg m-1 d-2")), "m-1.kg.d-2");
}

TEST(UnitQuantity, PrevailingStyleCountsTextsThatTell) {
  EXPECT_EQ(PrevailingStyle({"ind", "kg"}), usDivision);
  // Two scientific texts outweigh the one division text "1/d", and "ind" tells no style. The first
  // case has only such silent texts and falls back to division.
  EXPECT_EQ(PrevailingStyle({"ind", "m s-1", "kg m-3", "1/d"}), usScientific);
  EXPECT_EQ(PrevailingStyle({"m.s-1", "kg.m-3"}), usDots);
  EXPECT_EQ(PrevailingStyle({"J/(kg K)", "ind/(km2 yr)"}), usBrackets);
}

// The library is not thread-safe itself; names resolved from several threads at once agree.
TEST(UnitQuantity, NamesResolveFromSeveralThreads) {
  const char* names[] = {"N", "Pa", "W", "Hz", "bar", "lux", "kat", "Gy", "Sv", "Wb", "ind"};
  std::vector<std::thread> threads;
  // Each thread counts into its own slot, so the threads share no counter. Each must find 10 of
  // the 11 names known.
  std::vector<int> known(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (const char* name : names)
        known[static_cast<size_t>(t)] += KnownUnit(name).has_value();
    });
  for (std::thread& t : threads)
    t.join();
  for (const int n : known)
    EXPECT_EQ(n, 10);
}

} // namespace
