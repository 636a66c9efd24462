/*
 * Reads and rewrites unit texts made of factors, each a prefix, a unit and a power, separated by
 * spaces, dots, "/" and one "/( ... )" group. FactorSpans and FactorBounds find factors in a whole
 * text or around a caret, and SplitFactor breaks one apart using the static prefix, basic and
 * derived lists. ComposeFactor, AddFactor and StyleComboChange write factors back in a style, and
 * NormalizeUnit tidies the separators. PowerExponent and ParseUnitText turn written powers into
 * signed integer exponents, with "/#" marking a divisor. The list getters build function-local
 * statics once and return references to them.
 */
#include "units/unit_text.h"

#include "expr/text_trim.h"
#include "expr/utf8_text.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>

namespace {

// The text of the blank entry in BasicUnits. IsBasicUnitNoCase skips it, so the blank never counts
// as a unit that a prefix could be split from.
constexpr std::string_view kBlank = " ";

// std::strchr finds the set's terminating NUL when asked for '\0', so that byte is ruled out first
// and is never taken for a separator.
bool IsOneOf(char c, const char* set) {
  return c != '\0' && std::strchr(set, c) != nullptr;
}

// Characters that end a factor when scanning left, and when scanning right.
bool StopsStart(char c) {
  // The two sets differ only in the bracket. "(" ends a factor met while scanning left and ")" one
  // met while scanning right, and "/" is in both.
  return IsOneOf(c, " (./[]");
}
bool StopsEnd(char c) {
  return IsOneOf(c, " )./[]");
}

// Case folding is ASCII only, so the bytes of "µ" or "°" must match exactly, and the lengths must
// be equal.
bool SameNoCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool Contains(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Compares trimmed texts, so the " " entry trims to empty and matches a blank or empty text.
// Callers pass the static lists, so the returned pointer stays valid; nullptr when nothing
// matches.
const TUnitListEntry* FindEntry(const std::vector<TUnitListEntry>& list, std::string_view text) {
  const std::string wanted = TrimUnit(text);
  for (const TUnitListEntry& entry : list)
    if (TrimUnit(entry.Text) == wanted)
      return &entry;
  return nullptr;
}

// Case-blind, unlike the public look-ups: "mG" splits into "m" and "G" because "G" matches "g".
bool IsBasicUnitNoCase(std::string_view unit) {
  return std::any_of(BasicUnits().begin(), BasicUnits().end(), [&](const TUnitListEntry& e) {
    return e.Text != kBlank && SameNoCase(e.Text, unit);
  });
}

// A byte-wise starts_with, so "µ" compares its full UTF-8 sequence, and "mu" and "da" are caught
// by "m" and "d".
bool StartsWithPrefixLetter(std::string_view unit) {
  static const char* const starts[] = {"E", "G", "M", "P", "T", "Y", "Z", "a", "c", "d",
                                       "f", "h", "k", "m", "n", "p", "y", "z", "µ"};
  return std::any_of(std::begin(starts), std::end(starts),
                     [&](const char* s) { return unit.starts_with(s); });
}

// Splits a prefix off the unit when the rest is a unit of the lists.
void SplitPrefix(TUnitFactor& factor) {
  std::string& unit = factor.Unit;
  const size_t chars = Utf8CharacterCount(unit);
  // One-character units such as "m" or "µ" stay whole, and so do the exact never-split names. "Pa"
  // would otherwise split, since "P" is a prefix letter and "a" is a derived unit.
  if (chars <= 1 || !StartsWithPrefixLetter(unit) || Contains(NeverSplitUnits(), unit))
    return;
  // The byte length of the first character as NextCharacterStart reports it, so a multi-byte "µ"
  // moves as a whole.
  size_t length = NextCharacterStart(unit, 0);
  // Only texts of three or more characters take "da" or "mu" whole. "dam" gives "da" + "m", while
  // a bare "da" is tried as "d" + the derived "a".
  if (chars > 2 && (unit.starts_with("da") || unit.starts_with("mu")))
    length = 2;
  const std::string_view rest = std::string_view(unit).substr(length);
  // The rest must be a basic unit (ignoring case) or a derived unit (exact, after trimming). "km"
  // gives "k" + "m", but "mol" stays whole because "ol" is neither.
  if (!IsBasicUnitNoCase(rest) && !IsDerivedUnit(rest))
    return;
  factor.Prefix = unit.substr(0, length);
  unit.erase(0, length);
}

// A factor of a whole text, with whether it stands inside "/( ... )".
struct TFactorSpan {
  size_t Start, End;
  // True when the factor begins after the first "/(" and before its ")"; its exponent is then
  // negated.
  bool Divided;
};

// The factors left to right: runs between separators, a "/" belonging to the run it starts.
std::vector<TFactorSpan> FactorSpans(std::string_view text) {
  // Only the first "/(" and the first ")" after it count. Without "/(" both stay npos, so no span
  // is divided.
  const size_t open = text.find("/(");
  const size_t close = open == std::string_view::npos ? open : text.find(')', open);
  std::vector<TFactorSpan> spans;
  size_t i = 0;
  // Example "kg/(m s2)": spans [0,2) "kg", [4,5) "m" and [6,8) "s2", the last two divided. "kg/s2"
  // gives "kg" and [2,5) "/s2", which keeps its slash.
  while (i < text.size()) {
    const size_t start = i;
    if (text[i] == '/')
      ++i;
    while (i < text.size() && !StopsStart(text[i]) && !StopsEnd(text[i]))
      ++i;
    // An empty run, or a lone "/" followed by a stop such as "(", is passed over by one byte, so
    // the loop always advances.
    if (i == start || (i == start + 1 && text[start] == '/')) {
      i = start + 1;
      continue;
    }
    const bool divided = open != std::string_view::npos && start > open && start < close;
    spans.push_back({start, i, divided});
  }
  return spans;
}

// "/#n" -> "-n", and a factor inside "/(...)" negated, so that a negative power starts with "-".
std::string NegatePower(std::string_view power) {
  // No power means exponent 1, so the pairs are "" → "-1" and "-1" → "". Otherwise the sign flips:
  // "-2" → "2", "3" → "-3".
  if (power.empty())
    return "-1";
  if (power == "-1")
    return "";
  if (power.starts_with('-'))
    return std::string(power.substr(1));
  return "-" + std::string(power);
}

// A "/#n" power first becomes "-n", then a divided factor is negated again. "/#2" gives "-2", "/#"
// gives "-1", "2" inside "/(...)" gives "-2", and "/#2" inside it gives "2".
std::string SignedPower(std::string_view power, bool divided) {
  std::string result(power);
  if (result.starts_with("/#"))
    result = NegatePower(result.substr(2));
  return divided ? NegatePower(result) : result;
}

// The digits of a negative power, none for -1.
std::string NegativeDigits(std::string_view power) {
  // Expects a power starting with "-": "-3" gives "3", so the factor can be written as "/s3", and
  // "-1" gives nothing, as in "/s".
  return power == "-1" ? "" : std::string(power.substr(1));
}

void RemoveBrackets(std::string& text) {
  std::erase_if(text, [](char c) { return c == '(' || c == ')'; });
}

// Case-insensitive order with lower case first on a tie, as the lists show units.
bool UnitOrder(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int(c); };
  // Compares ASCII-lowered bytes up to the shorter length; if those agree, the shorter text comes
  // first.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int x = lower(a[i]), y = lower(b[i]);
    if (x != y)
      return x < y;
  }
  if (a.size() != b.size())
    return a.size() < b.size();
  // Only texts differing in case alone reach here. a > b puts "m" before "M" because lower-case
  // bytes are larger, and equal texts compare false both ways, as a sort needs.
  return a > b;
}

std::optional<int> WholeNumber(std::string_view digits) {
  // The first byte must be a digit, so "+2" and "-2" are refused here even though from_chars would
  // accept "-". Trailing bytes, as in "2a", or a value beyond int also give nothing.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9')
    return std::nullopt;
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  if (ec != std::errc() || ptr != end)
    return std::nullopt;
  return value;
}

} // namespace

const std::vector<std::string>& UnitStyleNames() {
  // Listed in the same order as the TUnitStyle enumerators.
  static const std::vector<std::string> names = {"scientific", "division", "dots", "brackets"};
  return names;
}

const std::vector<TUnitListEntry>& UnitPrefixes() {
  // The " " entry sits between the larger and smaller prefixes and is the blank choice with an
  // empty hint; "µ" and "mu" both stand for micro.
  static const std::vector<TUnitListEntry> prefixes = {{"Y", "yotta - 10^24"},
                                                       {"Z", "zetta - 10^21"},
                                                       {"E", "exa - 10^18"},
                                                       {"P", "peta - 10^15"},
                                                       {"T", "tera - 10^12"},
                                                       {"G", "giga - 10^9"},
                                                       {"M", "mega - 10^6"},
                                                       {"k", "kilo - 10^3"},
                                                       {"h", "hecto - 10^2"},
                                                       {"da", "deca - 10^1"},
                                                       {" ", ""},
                                                       {"d", "deci - 10^-1"},
                                                       {"c", "centi - 10^-2"},
                                                       {"m", "milli - 10^-3"},
                                                       {"µ", "micro - 10^-6"},
                                                       {"mu", "micro - 10^-6"},
                                                       {"n", "nano - 10^-9"},
                                                       {"p", "pico - 10^-12"},
                                                       {"f", "femto - 10^-15"},
                                                       {"a", "atto - 10^-18"},
                                                       {"z", "zepto - 10^-21"},
                                                       {"y", "yocto - 10^-24"}};
  return prefixes;
}

const std::vector<TUnitListEntry>& BasicUnits() {
  static const std::vector<TUnitListEntry> units = {{"m", "meter - length"},
                                                    {"g", "gram - mass"},
                                                    {"s", "second - time"},
                                                    {"A", "Ampere - electic current"},
                                                    {"K", "Kelvin - temperature"},
                                                    {"mol", "mole - amount of substance"},
                                                    {"cd", "candela - lumious intensity"},
                                                    {" ", ""}};
  return units;
}

const std::vector<std::string>& DerivedUnits() {
  static const std::vector<std::string> units = {
      "#",     "°",  "°C",  "a", "A",  "bar", "Bq", "C", "d",  "F",   "Gy",  "H",
      "ha",    "hr", "Hz",  "J", "K",  "kat", "l",  "L", "lm", "lux", "min", "N",
      "Omega", "Pa", "rad", "S", "sr", "Sv",  "T",  "V", "W",  "Wb",  "yr"};
  return units;
}

const std::vector<std::string>& NeverSplitUnits() {
  // SplitPrefix compares the whole untrimmed unit against these exact names before trying any
  // split.
  static const std::vector<std::string> units = {"cd", "ha", "Gy", "Pa", "yd", "day", "days"};
  return units;
}

std::vector<std::string> UpdatePowerList(TUnitStyle style,
                                         const std::vector<std::string>& current) {
  // Positive powers from "6" down to "2", then the blank choice " ".
  std::vector<std::string> powers = {"6", "5", "4", "3", "2", " "};
  switch (style) {
  case usBrackets:
    // A non-empty current list is kept. An empty one falls back to the scientific list through the
    // recursive call, whose own current defaults to empty.
    return current.empty() ? UpdatePowerList(usScientific) : current;
  case usDivision:
    // Division offers divisor powers "/#" and "/#2" to "/#6" instead of negative ones, and returns
    // before the loop below.
    powers.push_back("/#");
    for (int n = 2; n <= 6; ++n)
      powers.push_back("/#" + std::to_string(n));
    return powers;
  case usScientific:
  case usDots:
    break;
  }
  // Scientific and dots end with "-1" to "-6".
  for (int n = 1; n <= 6; ++n)
    powers.push_back("-" + std::to_string(n));
  return powers;
}

std::string TrimUnit(std::string_view text) {
  // Trims only spaces and dots, and an all-separator text gives an empty string. Once a
  // non-separator is found, find_last_not_of cannot fail.
  const size_t first = text.find_first_not_of(" .");
  if (first == std::string_view::npos)
    return {};
  return std::string(text.substr(first, text.find_last_not_of(" .") - first + 1));
}

bool IsBasicUnit(std::string_view unit) {
  return FindEntry(BasicUnits(), unit) != nullptr;
}

bool IsDerivedUnit(std::string_view unit) {
  return Contains(DerivedUnits(), TrimUnit(unit));
}

std::string PrefixHint(std::string_view prefix) {
  const TUnitListEntry* entry = FindEntry(UnitPrefixes(), prefix);
  return entry ? entry->Hint : std::string();
}

std::string BasicUnitHint(std::string_view unit) {
  const TUnitListEntry* entry = FindEntry(BasicUnits(), unit);
  return entry ? entry->Hint : std::string();
}

TFactorBounds FactorBounds(std::string_view text, size_t position) {
  const size_t length = text.size();
  if (length == 0)
    return {};
  size_t i = std::min(position, length);
  // A caret inside a multi-byte character moves back to that character's first byte. Then i steps
  // to the byte before the caret, or stays 0 at the start.
  while (i > 0 && i < length && IsUtf8Continuation(text[i]))
    --i;
  i = i == 0 ? 0 : i - 1;
  if (text[i] == ' ' || text[i] == '.') {
    // Nothing but separators follows: the factor is a new one at the end.
    if (text.find_first_not_of(" .", i) == std::string_view::npos)
      return {length, length};
    // Otherwise the factor begins just after this separator.
    ++i;
  }
  size_t start = i;
  while (start > 0 && !StopsStart(text[start]))
    --start;
  // The scan stops at a separator or "(" and leaves it out, except a "/", which stays as the
  // factor's first byte.
  if (StopsStart(text[start]) && text[start] != '/')
    ++start;
  // A "/" that opens the factor is part of it, not its end.
  auto endsAt = [&](size_t k) { return StopsEnd(text[k]) && !(k == start && text[k] == '/'); };
  // Example "kg m" with the caret at 4: i = 3, start moves back to the space at 2 and forward to
  // 3, and end moves past 'm' to 4, giving [3, 4). For "kg/s2" at 5 the result is [2, 5), slash
  // included.
  size_t end = i;
  while (end + 1 < length && !endsAt(end))
    ++end;
  // The last byte of the text is taken in unless it is itself a stop.
  if (!endsAt(end))
    ++end;
  // max keeps End from falling below Start, as when the byte before the caret is a stop such as
  // "]" and start has moved past it.
  return {start, std::max(start, end)};
}

TUnitFactor SplitFactor(std::string_view factor) {
  TUnitFactor result;
  result.Unit = std::string(factor);
  std::string& unit = result.Unit;
  // Only a factor of more than one character has its power split off at the first sign or digit.
  // "m2" gives unit "m" with power "2", while a lone "2" stays a unit.
  if (Utf8CharacterCount(unit) > 1) {
    const size_t power = unit.find_first_of("-0123456789");
    if (power != std::string::npos) {
      result.Power = unit.substr(power);
      unit.erase(power);
    }
  }
  const size_t slash = unit.find('/');
  // A slash left in the unit marks a divisor: "/s2" becomes unit "s" with power "/#2", and "/s"
  // gets "/#".
  if (slash != std::string::npos) {
    unit.erase(0, slash + 1);
    result.Power = "/#" + result.Power;
  }
  // The prefix is split only after the power and slash are gone, so "/km2" gives "k", "m" and
  // "/#2".
  SplitPrefix(result);
  // A lone "-" has one character, so it is never split as a power. It is cleared here, leaving the
  // factor empty for ParseUnitText to skip.
  if (unit == "-")
    unit.clear();
  return result;
}

TFactorAtCaret FactorAtCaret(std::string_view text, size_t caret) {
  if (TrimUnit(text).empty())
    return {};
  const TFactorBounds bounds = FactorBounds(text, caret);
  TFactorAtCaret result{std::string(text.substr(0, bounds.Start)),
                        std::string(text.substr(bounds.Start, bounds.End - bounds.Start)),
                        std::string(text.substr(bounds.End))};
  // A factor that is only ")" is moved to the front of Next, leaving an empty factor, so rewriting
  // the factor keeps the bracket.
  if (result.Factor == ")") {
    result.Next = ")" + result.Next;
    result.Factor.clear();
  }
  return result;
}

std::string ComposeFactor(const std::string& prev, const TUnitFactor& factor,
                          const std::string& next, TUnitStyle style) {
  std::string power = factor.Power;
  const size_t slash = power.find("/#");
  if (slash != std::string::npos) {
    // In the division, dots and brackets styles a divisor is written straight after prev as "/" +
    // prefix + unit + digits. For example, prev "kg" and s with "/#2" give "kg/s2", and next is
    // appended with no separator added.
    if (style != usScientific)
      return prev + "/" + factor.Prefix + factor.Unit + power.substr(slash + 2) + next;
    // The scientific style turns "/#n" into "-n" (e.g. "/#2" → "-2") and then joins with spaces;
    // anything before "/#" in the power is dropped.
    power = SignedPower(power.substr(slash), false);
  }
  std::string before = prev;
  // A separator of the style already ends the text before, so no space is needed.
  if (!before.empty() && !IsOneOf(before.back(), " .(/"))
    before += ' ';
  std::string after = next;
  // next gets a leading space unless it starts with a separator or "/". Prev "kg", factor m and
  // next "s-2" give "kg m s-2".
  if (!after.empty() && !IsOneOf(after.front(), " ./"))
    after.insert(0, " ");
  return before + factor.Prefix + factor.Unit + power + after;
}

std::string AddFactor(std::string_view text, TUnitStyle style) {
  // Example: "kg m " in the dots style becomes "kg m."; the other styles add a space instead.
  return TrimUnit(text) + (style == usDots ? "." : " ");
}

std::string StyleComboChange(std::string_view text, TUnitStyle style) {
  std::string main;
  std::vector<std::string> divisors;
  for (const TFactorSpan& span : FactorSpans(text)) {
    TUnitFactor factor = SplitFactor(text.substr(span.Start, span.End - span.Start));
    // Each exponent is made signed first, so a divisor from any source style arrives as "-n":
    // "/s2" and the "s2" of "/(m s2)" both give "-2".
    const std::string power = TrimUnit(SignedPower(factor.Power, span.Divided));
    const std::string name = TrimUnit(factor.Prefix) + TrimUnit(factor.Unit);
    const bool negative = power.starts_with('-');
    switch (style) {
    case usScientific:
      main += name + power + " ";
      break;
    case usDots:
      main += name + power + ".";
      break;
    case usDivision:
      // A negative factor is appended as "/" + name + digits after the text before is trimmed, so
      // "kg s-2" becomes "kg/s2 ". A factor with no unit and a non-negative power, such as a bare
      // "12", is dropped only in this style.
      if (negative)
        main = TrimUnit(main) + "/" + name + NegativeDigits(power) + " ";
      else if (!factor.Unit.empty())
        main += name + power + " ";
      break;
    case usBrackets:
      // Negative factors are collected as divisors and joined after the loop.
      if (negative)
        divisors.push_back(name + NegativeDigits(power));
      else
        main += name + power + " ";
      break;
    }
  }
  RemoveBrackets(main);
  // One divisor is written without brackets, several inside them: "kg m-1 s-2" gives "kg/(m s2)",
  // and "kg s-2" gives "kg/s2".
  if (!divisors.empty()) {
    std::string joined;
    for (const std::string& divisor : divisors)
      joined += (joined.empty() ? "" : " ") + divisor;
    main = TrimUnit(main) + (divisors.size() == 1 ? "/" + joined : "/(" + joined + ")");
  }
  return NormalizeUnit(main);
}

TUnitStyle DetectStyle(std::string_view text) {
  const std::string normal = NormalizeUnit(text);
  // The style is read from the normalised text: "/" with "(" is brackets, "/" alone is division,
  // "." is dots, anything else scientific. "kg.m-1" is dots.
  if (normal.find('/') != std::string::npos)
    return normal.find('(') != std::string::npos ? usBrackets : usDivision;
  return normal.find('.') != std::string::npos ? usDots : usScientific;
}

std::string NormalizeUnit(std::string_view text) {
  std::string collapsed;
  for (char c : TrimUnit(text)) {
    // Carets are dropped, so "s^2" reads "s2".
    if (c == '^')
      continue;
    // Repeats of the same separator collapse, but a space followed by a dot keeps both.
    if ((c == ' ' || c == '.') && !collapsed.empty() && collapsed.back() == c)
      continue;
    collapsed += c;
  }
  std::string result;
  for (size_t i = 0; i < collapsed.size(); ++i) {
    // Spaces next to "/", "(" or ")" are removed: "kg / ( m  s^2 )" ends as "kg/(m s2)".
    const bool besideBracket = (i > 0 && IsOneOf(collapsed[i - 1], "/()")) ||
                               (i + 1 < collapsed.size() && IsOneOf(collapsed[i + 1], "/()"));
    if (collapsed[i] == ' ' && besideBracket)
      continue;
    result += collapsed[i];
  }
  // "oC" typed for degrees Celsius, but not inside a longer name.
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (size_t at = result.find("oC"); at != std::string::npos; at = result.find("oC", at + 2)) {
    const bool inName = (at > 0 && isLetter(result[at - 1])) ||
                        (at + 2 < result.size() && isLetter(result[at + 2]));
    if (!inName)
      result.replace(at, 2, "°C");
  }
  return TrimUnit(result);
}

std::optional<int> PowerExponent(std::string_view power) {
  // "/#" negates whatever follows: "/#3" gives -3, "/#" gives -1 (empty means 1), and "/#-2" gives
  // 2.
  if (power.starts_with("/#")) {
    const std::optional<int> rest = PowerExponent(power.substr(2));
    return rest ? std::optional<int>(-*rest) : std::nullopt;
  }
  if (power.empty())
    return 1;
  // A leading "-" is handled here because WholeNumber refuses signs; "-" alone or "--2" give
  // nothing.
  if (power.starts_with('-')) {
    const std::optional<int> rest = WholeNumber(power.substr(1));
    return rest ? std::optional<int>(-*rest) : std::nullopt;
  }
  return WholeNumber(power);
}

std::optional<std::vector<TUnitTerm>> ParseUnitText(std::string_view text) {
  std::vector<TUnitTerm> terms;
  for (const TFactorSpan& span : FactorSpans(text)) {
    const TUnitFactor factor = SplitFactor(text.substr(span.Start, span.End - span.Start));
    // Factors left empty, such as a lone "-", are skipped rather than counted as exponent-1 terms.
    if (factor.Prefix.empty() && factor.Unit.empty() && factor.Power.empty())
      continue;
    std::optional<int> exponent = PowerExponent(factor.Power);
    if (!exponent)
      return std::nullopt;
    // A factor inside "/(...)" has its exponent negated, so "kg/(m s2)" gives k g 1, m -1, s -2.
    // Any power that does not parse fails the whole text.
    terms.push_back({factor.Prefix, factor.Unit, span.Divided ? -*exponent : *exponent});
  }
  return terms;
}

std::vector<std::string> UsedUnits(const TTovalModel& model) {
  // The set drops duplicates but orders by bytes, so the list is re-sorted by UnitOrder
  // afterwards.
  std::set<std::string> distinct;
  for (const auto& component : model.ComponentList()) {
    const std::string unit = TrimBlanks(component->TheUnit());
    // Units that are empty after TrimBlanks are left out.
    if (!unit.empty())
      distinct.insert(unit);
  }
  std::vector<std::string> units(distinct.begin(), distinct.end());
  std::sort(units.begin(), units.end(), UnitOrder);
  return units;
}
