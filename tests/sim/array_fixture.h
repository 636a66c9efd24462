#pragma once
// Arrays written out in tests, and the check that an array has a size and its elements.
#include "sim/array/array_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

// A row of a test table; gtest prints it by its name.
struct TNamedCase {
  const char* Name;
};
inline void PrintTo(const TNamedCase& c, std::ostream* os) {
  *os << c.Name;
}

// rows x cols with the elements column by column, as MATLAB's A(:) lists them.
inline TArray Cols(int rows, int cols, const std::vector<double>& elements) {
  TArray a(rows, cols);
  a.Data = elements;
  return a;
}
inline TArray Row(const std::vector<double>& elements) {
  return Cols(1, static_cast<int>(elements.size()), elements);
}
inline TArray Column(const std::vector<double>& elements) {
  return Cols(static_cast<int>(elements.size()), 1, elements);
}

// Equal size, and each element within tolerance (NaN only where NaN is expected).
inline ::testing::AssertionResult SameArray(const TArray& actual, const TArray& expected,
                                            double tolerance = 0) {
  if (actual.Rows != expected.Rows || actual.Cols != expected.Cols ||
      actual.Data.size() != expected.Data.size())
    return ::testing::AssertionFailure()
           << "size " << SizeText(actual) << ", expected " << SizeText(expected);
  for (size_t i = 0; i < actual.Data.size(); ++i) {
    const double a = actual.Data[i], e = expected.Data[i];
    const bool same = std::isnan(e) ? std::isnan(a) : std::fabs(a - e) <= tolerance || a == e;
    if (!same)
      return ::testing::AssertionFailure()
             << "element " << i + 1 << " is " << a << ", expected " << e;
  }
  return ::testing::AssertionSuccess();
}

// The message of the EArrayError that f throws, or "" when it throws none.
template <class F> std::string ArrayErrorOf(F f) {
  try {
    f();
  } catch (const EArrayError& e) {
    return e.what();
  }
  return "";
}
