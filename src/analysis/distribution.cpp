// Reading distributions from text and drawing from them with portable arithmetic.
#include "analysis/distribution.h"

#include "sim/simulation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Both ParseDistribution and DistributionText look kinds up in this one table, so every kind of
// TDistributionKind needs an entry with the lowercase name the parser compares against.
struct TKindName {
  TDistributionKind Kind;
  const char* Name;
};

constexpr TKindName KindNames[] = {{TDistributionKind::Uniform, "uniform"},
                                   {TDistributionKind::Normal, "normal"},
                                   {TDistributionKind::LogNormal, "lognormal"}};

std::string Trimmed(const std::string& text) {
  // The cast to unsigned char keeps std::isspace defined for bytes above 127.
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  // For an all-blank text the forward search stops at end() and the backward one at begin(), so
  // first is not below last and the result is empty.
  return first < last ? std::string(first, last) : std::string();
}

// Accepts surrounding blanks and one leading '+', which std::from_chars refuses on its own; every
// character must be read, so "1.5x", "" or an out-of-range "1e400" give nullopt. from_chars also
// reads "inf" and "nan", which is why ParseDistribution checks finiteness.
std::optional<double> Number(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  double value = 0;
  const char* begin = trimmed.data();
  const char* end = begin + trimmed.size();
  if (begin != end && *begin == '+')
    ++begin;
  const auto [stop, ec] = std::from_chars(begin, end, value);
  if (trimmed.empty() || ec != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

TDistributionParse Failure(std::string message) {
  TDistributionParse parse;
  parse.Message = std::move(message);
  return parse;
}

std::string Expected(const std::string& text) {
  return "\"" + text +
         "\" is no distribution: write uniform(a,b), normal(mean,sd) or lognormal(mu,sigma)";
}

} // namespace

TDistributionParse ParseDistribution(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  // The npos test runs first, so back() is never reached for an empty trimmed text.
  const size_t open = trimmed.find('(');
  if (open == std::string::npos || trimmed.back() != ')')
    return Failure(Expected(text));
  // The name before the first '(' is trimmed and lowercased, so " Normal (0,1)" matches "normal".
  std::string name = Trimmed(trimmed.substr(0, open));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto kind = std::find_if(std::begin(KindNames), std::end(KindNames),
                                 [&](const TKindName& k) { return name == k.Name; });
  if (kind == std::end(KindNames))
    return Failure(Expected(text));
  // The text between the first '(' and the final ')': for "normal(0.6,0.05)" open is 6 and the
  // size 16, giving substr(7, 8) = "0.6,0.05".
  const std::string inner = trimmed.substr(open + 1, trimmed.size() - open - 2);
  std::vector<std::string> args;
  // Splits at every comma with empty pieces kept: "uniform()" yields one empty argument and
  // "uniform(1,2,3)" three, and both are refused by the count check.
  for (size_t start = 0;;) {
    const size_t comma = inner.find(',', start);
    args.push_back(inner.substr(start, comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  if (args.size() != 2)
    return Failure("\"" + text + "\": " + kind->Name + " takes two numbers, not " +
                   std::to_string(args.size()));
  TDistributionParse parse;
  parse.Value.Kind = kind->Kind;
  const std::optional<double> a = Number(args[0]);
  const std::optional<double> b = Number(args[1]);
  if (!a || !b || !std::isfinite(*a) || !std::isfinite(*b))
    return Failure("\"" + text + "\": the arguments of " + kind->Name + " must be finite numbers");
  parse.Value.A = *a;
  parse.Value.B = *b;
  // The checks are written as negated comparisons; NaN has already been refused above, so each one
  // tests only the order or the sign.
  if (kind->Kind == TDistributionKind::Uniform && !(*a < *b))
    return Failure("\"" + text + "\": uniform(a,b) needs a below b");
  if (kind->Kind == TDistributionKind::Normal && !(*b > 0))
    return Failure("\"" + text + "\": the standard deviation of normal(mean,sd) must be above 0");
  if (kind->Kind == TDistributionKind::LogNormal && !(*b > 0))
    return Failure("\"" + text + "\": sigma of lognormal(mu,sigma) must be above 0");
  parse.OK = true;
  return parse;
}

std::string DistributionText(const TDistribution& distribution) {
  const auto kind = std::find_if(std::begin(KindNames), std::end(KindNames),
                                 [&](const TKindName& k) { return k.Kind == distribution.Kind; });
  return std::string(kind->Name) + "(" + SimNumber(distribution.A) + "," +
         SimNumber(distribution.B) + ")";
}

double DrawUniform01(std::mt19937_64& bits) {
  // The top 53 of the 64 bits, scaled by 2^-53, give an exact double in [0, 1): all zeros give 0
  // and all ones give 1 - 2^-53.
  return static_cast<double>(bits() >> 11) * 0x1.0p-53;
}

double Draw(const TDistribution& distribution, std::mt19937_64& bits) {
  if (distribution.Kind == TDistributionKind::Uniform)
    return distribution.A + (distribution.B - distribution.A) * DrawUniform01(bits);
  // Box-Muller takes two numbers a draw, so every run uses the same count of bits; 1 - u keeps
  // the logarithm's argument above 0.
  const double u1 = 1.0 - DrawUniform01(bits);
  const double u2 = DrawUniform01(bits);
  // Only the cosine half of the Box-Muller pair is used, so each normal or lognormal value takes
  // exactly two generator outputs; with u1 = 1 the logarithm is 0 and z is 0.
  const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  const double normal = distribution.A + distribution.B * z;
  // normal(0.6,0.05) with z = 1 gives 0.65; lognormal returns exp of the same normal value, so it
  // is always positive.
  return distribution.Kind == TDistributionKind::Normal ? normal : std::exp(normal);
}
