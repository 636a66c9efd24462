// Reading and writing unit texts as quantities.
#include "units/unit_quantity.h"

#include "expr/number_text.h"
#include "units/unit_library.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// A unit name is letters (any script, so "µ", "°" and "Ω" too), "#", "%" or "_"; "1" is none.
bool IsUnitName(std::string_view name) {
  // "1" marks a dimensionless term and passes though it has no letter; any digit elsewhere makes
  // the name invalid.
  if (name == "1")
    return true;
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    // Each byte of a UTF-8 multibyte character is 0x80 or above, so "µ", "°" and "Ω" pass byte by
    // byte.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#' || c == '%' ||
           c == '_';
  });
}

// The power of ten of a prefix, from its hint "kilo - 10^3".
double PrefixScale(const std::string& prefix) {
  if (prefix.empty())
    return 1;
  const std::string hint = PrefixHint(prefix);
  // The signed power after "10^" is read: "kilo - 10^3" gives 1000, "10^-3" gives 0.001; with no
  // "10^" or no digits the power stays 0 and the scale 1.
  const size_t caret = hint.find("10^");
  int power = 0;
  if (caret != std::string::npos)
    std::from_chars(hint.data() + caret + 3, hint.data() + hint.size(), power);
  return std::pow(10.0, power);
}

std::string ExponentText(TRational e) {
  if (e == TRational{1, 1})
    return "";
  if (e.IsWhole())
    return std::to_string(e.Num);
  return "^(" + std::to_string(e.Num) + "/" + std::to_string(e.Den) + ")";
}

// "/day" written alone reads as a fragment: "1/day".
std::string Whole(const std::string& text) {
  return text.starts_with('/') ? "1" + text : text;
}

} // namespace

TUnitReading ReadUnitQuantity(std::string_view text) {
  TUnitReading reading;
  // Blank text returns before Blank is cleared; past here Blank is false, so any failure below
  // means a written text that could not be read.
  if (TrimUnit(text).empty())
    return reading;
  reading.Blank = false;
  const std::optional<std::vector<TUnitTerm>> terms = ParseUnitText(NormalizeUnit(text));
  if (!terms)
    return reading;
  TQuantity q;
  for (const TUnitTerm& term : *terms) {
    if (!IsUnitName(term.Unit))
      return reading;
    // A name the library does not know becomes the modeller's own unit, so an unknown word alone
    // never fails the reading.
    std::optional<TQuantity> unit = KnownUnit(term.Unit);
    if (!unit)
      unit = OwnQuantity(term.Unit);
    unit->Scale *= PrefixScale(term.Prefix);
    const std::optional<TQuantity> product = Combine(q, *unit, {term.Exponent, 1});
    if (!product)
      return reading;
    q = *product;
  }
  reading.Quantity = q;
  return reading;
}

TUnitStyle PrevailingStyle(const std::vector<std::string>& texts) {
  std::array<int, 4> counts{};
  for (const std::string& text : texts) {
    const std::string normal = NormalizeUnit(text);
    // Texts without "/", "." or "-" show no style and do not vote.
    if (normal.find_first_of("/.-") == std::string::npos)
      continue;
    ++counts[static_cast<size_t>(DetectStyle(normal))];
  }
  // Division reads best where no text tells.
  if (std::all_of(counts.begin(), counts.end(), [](int n) { return n == 0; }))
    return usDivision;
  // max_element returns the first largest count, so a tie goes to the lower style.
  return static_cast<TUnitStyle>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

TUnitWriter::TUnitWriter(TUnitStyle style, const std::vector<std::string>& texts,
                         const std::string& timeUnit)
    : FStyle(style) {
  std::vector<std::string> distinct;
  for (const std::string& text : texts)
    if (std::find(distinct.begin(), distinct.end(), NormalizeUnit(text)) == distinct.end())
      distinct.push_back(NormalizeUnit(text));
  if (!TrimUnit(timeUnit).empty())
    distinct.push_back(NormalizeUnit(timeUnit));
  for (const std::string& text : distinct) {
    const TUnitReading r = ReadUnitQuantity(text);
    const std::optional<std::vector<TUnitTerm>> terms = ParseUnitText(text);
    // Only texts that both read as a quantity and parse into terms can be reused by Search.
    if (r.Quantity && terms)
      FWritten.push_back({*r.Quantity, *terms});
  }
  const std::optional<std::vector<TUnitTerm>> terms = ParseUnitText(TrimUnit(timeUnit));
  const TUnitReading time = ReadUnitQuantity(timeUnit);
  // The time unit names the time base only as one term to the power 1 with exactly the dimension
  // of base 2, which Composed writes with this name; "day" qualifies, "1/day" does not.
  if (terms && terms->size() == 1 && terms->front().Exponent == 1 && time.Quantity &&
      time.Quantity->Dim == BaseQuantity(2).Dim) {
    FTimeName = TrimUnit(timeUnit);
    FTimeScale = time.Quantity->Scale;
  }
}

// The terms merged per unit, in the style of the model.
std::string TUnitWriter::Styled(std::vector<TUnitTerm> terms) const {
  std::vector<TUnitTerm> merged;
  for (const TUnitTerm& t : terms) {
    // Equal prefix and unit add exponents: "kg m" with "m-1" leaves m at 0, which is then dropped.
    auto same = std::find_if(merged.begin(), merged.end(), [&](const TUnitTerm& m) {
      return m.Prefix == t.Prefix && m.Unit == t.Unit;
    });
    if (same == merged.end())
      merged.push_back(t);
    else
      same->Exponent += t.Exponent;
  }
  std::string text;
  for (const TUnitTerm& t : merged)
    if (t.Exponent != 0 && t.Unit != "1")
      text += t.Prefix + t.Unit + ExponentText({t.Exponent, 1}) + " ";
  return TrimUnit(text).empty() ? "1" : Whole(StyleComboChange(text, FStyle));
}

std::string TUnitWriter::Write(const TQuantity& q) const {
  auto same = [&](const std::optional<TQuantity>& a) {
    return a && a->Dim == q.Dim && SameScale(a->Scale, q.Scale);
  };
  if (q.Dim.IsNone() && SameScale(q.Scale, 1))
    return "1";
  // FDone keeps each text written, so a quantity matching by dimension and SameScale gets the same
  // text without another search.
  for (const auto& [quantity, text] : FDone)
    if (same(quantity))
      return text;
  FDone.emplace_back(q, Search(q));
  return FDone.back().second;
}

std::string TUnitWriter::Search(const TQuantity& q) const {
  auto same = [&](const std::optional<TQuantity>& a) {
    return a && a->Dim == q.Dim && SameScale(a->Scale, q.Scale);
  };
  for (const TWritten& w : FWritten)
    if (same(w.Quantity))
      return Styled(w.Terms);
  // Next choice: the product (sign 1) or quotient (sign -1) of two texts the model uses, a paired
  // with itself included; the first pair in FWritten order wins, e.g. "kg" and "m2" give "kg m-2".
  for (const TWritten& a : FWritten)
    for (const TWritten& b : FWritten)
      for (const int sign : {1, -1})
        if (same(Combine(a.Quantity, b.Quantity, {sign, 1}))) {
          std::vector<TUnitTerm> terms = a.Terms;
          for (TUnitTerm t : b.Terms) {
            t.Exponent *= sign;
            terms.push_back(t);
          }
          return Styled(terms);
        }
  return Composed(q);
}

std::string TUnitWriter::Composed(const TQuantity& q) const {
  std::string text;
  double scale = q.Scale;
  bool whole = true;
  auto add = [&](const std::string& name, TRational e) {
    text += name + ExponentText(e) + " ";
    whole = whole && e.IsWhole();
  };
  for (const auto& [name, e] : q.Dim.Own)
    add(name, e);
  for (size_t i = 0; i < BaseUnitCount; ++i) {
    const TRational e = q.Dim.Base[i];
    if (e.IsZero())
      continue;
    // The time base is written in the model's time unit and the scale converted: 1 s-1 with a time
    // unit of scale 86400 gives scale 1 / 86400^-1 = 86400 and "86400 day-1".
    if (i == 2 && !FTimeName.empty()) {
      add(FTimeName, e);
      scale /= std::pow(FTimeScale, e.Value());
    } else {
      add(BaseUnitSymbols()[i], e);
    }
  }
  if (!SameScale(scale, 1))
    return FormatG10(scale) + " " + TrimUnit(text);
  // Fractional exponents such as "^(1/2)" stay in plain space-separated form; only whole ones are
  // restyled.
  return whole ? Whole(StyleComboChange(text, FStyle)) : TrimUnit(text);
}
