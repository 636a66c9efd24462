// Reading the zoom box's text.
#include "editor/zoom_text.h"

#include <gtest/gtest.h>

namespace {

struct TZoomCase {
  const char* Text;
  double Factor; // -1: not a zoom
};

// An optional percent sign, with or without a space, and leading spaces are accepted; words, inner
// junk, nan and inf give no value.
TEST(ZoomText, IsReadAsAPercentage) {
  const TZoomCase cases[] = {
      {"150", 1.5}, {"150%", 1.5},  {"150 %", 1.5}, {" 62.5 %", 0.625}, {"big", -1.0},
      {"%", -1.0},  {"15x0", -1.0}, {"nan%", -1.0}, {"inf", -1.0},
  };
  for (const TZoomCase& c : cases)
    EXPECT_EQ(ZoomFactorOfText(c.Text).value_or(-1.0), c.Factor) << c.Text;
}

} // namespace

namespace {

// The editor keeps to 10 % ... 1000 %; what lies beyond is held at the nearer end.
TEST(ZoomText, TheEditorKeepsToItsRange) {
  const struct {
    double Asked, Held;
    const char* Shown;
  } cases[] = {
      {0.0, 0.1, "10%"},  {-0.5, 0.1, "10%"},    {1000.0, 10.0, "1000%"}, {0.05, 0.1, "10%"},
      {1.5, 1.5, "150%"}, {0.625, 0.625, "63%"}, {10.0, 10.0, "1000%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClampEditorZoom(c.Asked), c.Held) << c.Asked;
    // The text is built from the held value, so 0.0 shows 10%, and it is rounded to a whole
    // percent, so 0.625 shows 63%.
    EXPECT_EQ(ZoomText(c.Asked), c.Shown) << c.Asked;
  }
}

TEST(ZoomText, StepsGoThroughTheLadderAndStopAtItsEnds) {
  const struct {
    double From;
    bool In;
    double To;
  } cases[] = {
      {1.0, true, 1.2},   {1.0, false, 0.7},  {1.1, true, 1.2},  {1.1, false, 1.0},
      {0.1, false, 0.1},  {10.0, true, 10.0}, {7.0, true, 10.0}, {0.25, false, 0.1},
      {50.0, false, 7.0}, {0.0, true, 0.25},
  };
  // A value between rungs (1.1) moves to the next rung in the asked direction; 50 and 0 are first
  // held at 10 and 0.1, then stepped, which gives 7.0 and 0.25.
  for (const auto& c : cases)
    EXPECT_EQ(ZoomStep(c.From, c.In), c.To) << c.From << (c.In ? " in" : " out");
}

} // namespace
