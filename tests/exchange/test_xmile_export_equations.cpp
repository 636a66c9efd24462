// The dialect's equations as XMILE writes them, and what XMILE cannot say.
#include "exchange/xmile_translate_out.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Only these symbols exist for the translator. Any other symbol makes `NameOf` return nothing,
// which the translator reports as a problem (see "unknown * 2").
const std::set<std::string> kModelNames{"N", "K", "r", "growth", "Prey"};

std::optional<std::string> NameOf(const std::string& symbol) {
  if (!kModelNames.contains(symbol))
    return std::nullopt;
  // "Prey" stands for a name with a space and parentheses, so it must appear quoted in XMILE. All
  // other known symbols are used as they are.
  return symbol == "Prey" ? "\"Prey (all)\"" : symbol;
}

// In the first test the second field is the expected XMILE text; in the second test it is a
// fragment the problem text must contain.
struct TCase {
  std::string Dialect, Xmile;
};

// Some cases are rewritten rather than renamed. `ceil(N)` becomes `-INT(-N)`: for 2.5, -INT(-2.5)
// = -(-3) = 3. `log2(N)` becomes LN(N) / LN(2). The dialect's `2^3^2` groups to the left, so it is
// bracketed as (2 ^ 3) ^ 2.
TEST(XmileEquations, OperatorsAndFunctionsAsXmileSaysThem) {
  const TCase cases[] = {
      {"r*N*(1-N/K)", "r * N * (1 - N / K)"},
      {"N./K .* r", "N / K * r"},
      {"K\\N", "N / K"},
      {"N - (K - r)", "N - (K - r)"},
      {"N - K - r", "N - K - r"},
      {"-N^2", "-(N ^ 2)"},
      {"(-N)^2", "(-N) ^ 2"},
      {"N^-2", "N ^ (-2)"},
      {"2^3^2", "(2 ^ 3) ^ 2"},
      {"N .^ 0.5", "N ^ 0.5"},
      {"K - -N", "K - (-N)"},
      {"N ~= K", "N <> K"},
      {"N == K", "N = K"},
      {"N != K", "N <> K"},
      {"N > 1 && K < 2 || r >= 3", "N > 1 AND K < 2 OR r >= 3"},
      {"N > 1 & K <= 2 | r", "N > 1 AND K <= 2 OR r"},
      {"N && (K || r)", "N AND (K OR r)"},
      {"N && K | r", "N AND (K OR r)"},
      {"~(N > K)", "NOT (N > K)"},
      {"~N", "NOT N"},
      {"N < K == r", "N < K = r"},
      {"N == K < r", "(N = K) < r"},
      {"mod(N, 3)", "MODULO(N, 3)"},
      {"iif(N > K, N, K)", "(IF N > K THEN N ELSE K)"},
      {"2*iif(N > K, 1, 0)", "2 * (IF N > K THEN 1 ELSE 0)"},
      {"min(N, K) + max(N, 2)", "MIN(N, K) + MAX(N, 2)"},
      {"abs(N) + exp(K) + sqrt(r)", "ABS(N) + EXP(K) + SQRT(r)"},
      {"log(N) + log10(K)", "LN(N) + LOG10(K)"},
      {"sin(t) + cos(t) + tan(t)", "SIN(TIME) + COS(TIME) + TAN(TIME)"},
      {"asin(N) + acos(N) + atan(N)", "ARCSIN(N) + ARCCOS(N) + ARCTAN(N)"},
      {"floor(N/2)", "INT(N / 2)"},
      {"ceil(N)", "-INT(-N)"},
      {"2*pi*t", "2 * PI * TIME"},
      {"N(t)", "N"},
      {"Prey*2", "\"Prey (all)\" * 2"},
      {"+N", "N"},
      {"1e-6*N", "1e-06 * N"},
      {"0.1 + 1/3", "0.1 + 1 / 3"},
      {"log2(N)", "LN(N) / LN(2)"},
      {"rand", "UNIFORM(0, 1)"},
      {"randn()", "NORMAL(0, 1)"},
  };
  // Every case must translate with an empty problem. One that produced the right text with a
  // problem would still fail.
  for (const TCase& c : cases) {
    const TXmileEquation eq = TranslateToXmile(c.Dialect, NameOf);
    EXPECT_EQ(eq.Text, c.Xmile) << c.Dialect;
    EXPECT_EQ(eq.Problem, "") << c.Dialect;
  }
}

TEST(XmileEquations, WhatXmileCannotSayIsNamedAndTheTextKept) {
  const TCase cases[] = {
      {"[1 2 3]", "vectors and matrices"},
      {"N(2)", "vectors and matrices"},
      {"1:10", "vectors and matrices"},
      {"N'", "vectors and matrices"},
      {"sum(N)", "sum"},
      {"min(N)", "min"},
      {"lag(N, 1)", "lag"},
      {"boxcartrain(N)", "boxcartrain"},
      {"myfun(N)", "myfun"},
      {"unknown * 2", "unknown"},
      {"'text'", "texts"},
      {"N +", "it is not one expression"},
  };
  for (const TCase& c : cases) {
    const TXmileEquation eq = TranslateToXmile(c.Dialect, NameOf);
    // When a construct cannot be said, the problem names it and the text stays exactly the
    // dialect's input.
    EXPECT_NE(eq.Problem.find(c.Xmile), std::string::npos) << c.Dialect << ": " << eq.Problem;
    EXPECT_EQ(eq.Text, c.Dialect);
  }
}

TEST(XmileEquations, NumbersKeepTheirValue) {
  // Each value must come back identical through `std::stod`, so the written text carries enough
  // digits. The integer 100 is written without a decimal part.
  for (const double v : {0.0, 0.1, 1.0 / 3, 1e-300, 6.02214076e23, 100.0})
    EXPECT_EQ(std::stod(XmileNumber(v)), v) << XmileNumber(v);
  EXPECT_EQ(XmileNumber(100), "100");
}

} // namespace
