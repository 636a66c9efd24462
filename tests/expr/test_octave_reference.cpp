// The MATLAB dialect against values that GNU Octave computed once (scripts/octave-reference.m):
// generated expressions over every operator and function whose value MATLAB defines.
#include "expr/expr_error.h"
#include "expr/matlab_parser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct TReference {
  std::string Expression;
  std::string Value; // a number, "NaN", or "error" where MATLAB stops
};

// Each line holds the expression, a tab, then the expected value; any further tab and what follows
// it are ignored, and lines without a tab are skipped. When end is npos, substr runs to the end of
// the line.
std::vector<TReference> ReadTable() {
  std::ifstream in(std::string(SKIZZA_TEST_DATA) + "/expr/octave_reference.tsv");
  std::vector<TReference> rows;
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos)
      continue;
    const size_t end = line.find('\t', tab + 1);
    rows.push_back({line.substr(0, tab), line.substr(tab + 1, end - tab - 1)});
  }
  return rows;
}

// The tolerance is relative, 1e-12 of the larger magnitude, so 1 against 1+5e-13 passes. The exact
// comparison covers zeros and infinities, and NaN matches only NaN.
bool Near(double value, double expected) {
  if (std::isnan(expected))
    return std::isnan(value);
  return value == expected ||
         std::fabs(value - expected) <= 1e-12 * std::max(std::fabs(value), std::fabs(expected));
}

class OctaveReference : public ::testing::TestWithParam<bool> {};

TEST_P(OctaveReference, EveryExpressionHasMATLABsValue) {
  const std::vector<TReference> rows = ReadTable();
  // An empty table means the data file was not read, and that must fail rather than pass with
  // nothing checked.
  ASSERT_FALSE(rows.empty());
  for (const TReference& row : rows) {
    // A fresh parser for each row, with x = 3 and y = -0.5, keeps definitions from carrying over
    // between rows.
    TMATLABParser parser;
    parser.SetOptimize(GetParam());
    double x = 3, y = -0.5;
    parser.DefineVariable("x", &x);
    parser.DefineVariable("y", &y);
    if (row.Value == "error") {
      EXPECT_THROW(parser.Evaluate(row.Expression), EParserException) << row.Expression;
      continue;
    }
    double expected = std::nan("");
    if (row.Value != "NaN") {
      const auto [end, ec] =
          std::from_chars(row.Value.data(), row.Value.data() + row.Value.size(), expected);
      // from_chars must consume the whole value text.
      ASSERT_TRUE(ec == std::errc() && end == row.Value.data() + row.Value.size()) << row.Value;
    }
    try {
      const double value = parser.Evaluate(row.Expression);
      EXPECT_TRUE(Near(value, expected))
          << row.Expression << " gives " << value << ", MATLAB " << row.Value;
    } catch (const EParserException& e) {
      ADD_FAILURE() << row.Expression << " fails: " << e.what() << ", MATLAB " << row.Value;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FoldedOrNot, OctaveReference, ::testing::Bool());

} // namespace
