#pragma once
// Unit texts such as "kg m s-2": factors of a prefix, a unit and a power, written in one of four
// styles. Texts are UTF-8 ("µ", "°C") and positions are byte offsets on character boundaries.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TTovalModel;

// How a factor with a negative power is written: s-2, /s2, s-2 between dots, or /(s2 K).
enum TUnitStyle { usScientific, usDivision, usDots, usBrackets };

// One factor as written. A power "/#" stands for a factor after "/" (-1), "/#n" for -n.
struct TUnitFactor {
  std::string Prefix, Unit, Power;
  bool operator==(const TUnitFactor&) const = default;
};

// One factor with its exponent as a number: negative after "/" and for "-n".
struct TUnitTerm {
  std::string Prefix, Unit;
  int Exponent = 1;
  bool operator==(const TUnitTerm&) const = default;
};

// An entry of the prefix or basic-unit list and the hint shown for it (empty for the blank).
struct TUnitListEntry {
  std::string Text, Hint;
};

// The bytes [Start, End) of a factor.
struct TFactorBounds {
  size_t Start = 0, End = 0;
  bool operator==(const TFactorBounds&) const = default;
};

// A text split around the factor under the caret.
struct TFactorAtCaret {
  std::string Prev, Factor, Next;
  bool operator==(const TFactorAtCaret&) const = default;
};

// The lists the user composes a factor from, in the order shown.
const std::vector<std::string>& UnitStyleNames();
const std::vector<TUnitListEntry>& UnitPrefixes();
const std::vector<TUnitListEntry>& BasicUnits();
const std::vector<std::string>& DerivedUnits();
// Names that begin like a prefix but are never split: "cd", "Pa", "day", ...
const std::vector<std::string>& NeverSplitUnits();
// The power list for a style; the brackets style keeps the current one.
std::vector<std::string> UpdatePowerList(TUnitStyle style,
                                         const std::vector<std::string>& current = {});

// Removes spaces and dots at both ends.
std::string TrimUnit(std::string_view text);
// List look-ups compare trimmed texts case-sensitively; a blank matches the blank entry.
bool IsBasicUnit(std::string_view unit);
bool IsDerivedUnit(std::string_view unit);
std::string PrefixHint(std::string_view prefix);
std::string BasicUnitHint(std::string_view unit);

// The factor around the character just before the caret.
TFactorBounds FactorBounds(std::string_view text, size_t position);
TUnitFactor SplitFactor(std::string_view factor);
// The factor under the caret with the texts before and after it; all blank for a blank text.
TFactorAtCaret FactorAtCaret(std::string_view text, size_t caret);
// Writes the factor between the texts around it.
std::string ComposeFactor(const std::string& prev, const TUnitFactor& factor,
                          const std::string& next, TUnitStyle style);
// "Add": the text ready for a new factor at its end.
std::string AddFactor(std::string_view text, TUnitStyle style);
// The text rewritten in a style, normalised.
std::string StyleComboChange(std::string_view text, TUnitStyle style);
// The style the normalised text is written in.
TUnitStyle DetectStyle(std::string_view text);
std::string NormalizeUnit(std::string_view text);

// The exponent a written power stands for: "" 1, "2", "-2", "/#" -1, "/#3" -3.
std::optional<int> PowerExponent(std::string_view power);
// Every factor of a text with its exponent; nothing when a power is not a whole number.
std::optional<std::vector<TUnitTerm>> ParseUnitText(std::string_view text);

// The distinct, non-blank units of the model's components, sorted as the lists are.
std::vector<std::string> UsedUnits(const TTovalModel& model);
