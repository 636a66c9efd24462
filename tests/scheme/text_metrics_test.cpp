/*
 * Checks that DecodeUtf8 turns bytes into code points, with each malformed byte or sequence
 * becoming U+FFFD as many times as each row lists. Also checks that ApproxCharAdvances gives one
 * advance per decoded character, adding up to ApproxTextExtent's width.
 */
#include "scheme/draw/text_metrics.h"

#include <gtest/gtest.h>

namespace {

TEST(TextMetrics, DecodesUtf8AndReplacesMalformedBytes) {
  const struct {
    std::string Text;
    std::vector<char32_t> Chars;
  } cases[] = {
      {"", {}},
      {"t", {U't'}},
      {"\xC3\xA4x", {0xE4, U'x'}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xEF\xBF\xBD", {0xFFFD}},
      {"\xC3", {0xFFFD}},
      {"\xC3x", {0xFFFD, U'x'}},
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"\xFFz", {0xFFFD, U'z'}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeUtf8(c.Text), c.Chars) << c.Text;
}

TEST(TextMetrics, AdvancesSumToTheTextWidth) {
  TFont font;
  font.Size = 13;
  std::string text = "Temperature \xC2\xB0"
                     "C";
  std::vector<int> advances = ApproxCharAdvances(font, DecodeUtf8(text));
  int sum = 0;
  for (int a : advances)
    sum += a;
  // 14 advances for a text of 15 bytes, so the advances are per code point and not per byte.
  EXPECT_EQ(advances.size(), 14u);
  EXPECT_EQ(sum, ApproxTextExtent(font, text).cx);
}

} // namespace
