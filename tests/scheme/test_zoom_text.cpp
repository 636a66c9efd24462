// Reading the zoom box's text.
#include "scheme/zoom_text.h"

#include <gtest/gtest.h>

namespace {

// A Factor of -1 stands for an empty optional, through value_or.
struct TZoomCase {
  const char* Text;
  double Factor; // -1: not a zoom
};

// The text is a percentage, with an optional "%" sign and spaces around it. Text with stray
// characters, and "nan" or "inf" values, give no factor.
TEST(ZoomText, IsReadAsAPercentage) {
  const TZoomCase cases[] = {
      {"150", 1.5}, {"150%", 1.5},  {"150 %", 1.5}, {" 62.5 %", 0.625}, {"big", -1.0},
      {"%", -1.0},  {"15x0", -1.0}, {"nan%", -1.0}, {"inf", -1.0},
  };
  for (const TZoomCase& c : cases)
    EXPECT_EQ(ZoomFactorOfText(c.Text).value_or(-1.0), c.Factor) << c.Text;
}

} // namespace
