#include "scheme/draw/text_metrics.h"

#include <cmath>

namespace {

// Advance widths in thousandths of an em for code points 32 to 126 of a Helvetica-like face.
constexpr short AsciiWidths[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // ' '../
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @..O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // P.._
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // `..o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};     // p..~

constexpr int DefaultWidth = 556;
// Ascent plus descent of the face, relative to its em.
constexpr double LineHeight = 1.15;
constexpr double BoldWidening = 1.06;

int CharWidth(char32_t c) {
  if (c >= 32 && c <= 126)
    return AsciiWidths[c - 32];
  if (c < 32)
    return 0;
  return DefaultWidth;
}

constexpr char32_t Replacement = 0xFFFD;

// The number of continuation bytes a lead byte announces, or -1 when it leads nothing.
int ContinuationCount(unsigned char lead) {
  if (lead < 0x80)
    return 0;
  if ((lead >> 5) == 0x6)
    return 1;
  if ((lead >> 4) == 0xE)
    return 2;
  if ((lead >> 3) == 0x1E)
    return 3;
  return -1;
}

// Reads the sequence starting at Text[i] into c; false when it is malformed.
bool DecodeSequence(const std::string& Text, size_t i, int extra, char32_t& c) {
  static constexpr char32_t Least[4] = {0, 0x80, 0x800, 0x10000};
  if (extra < 0 || i + extra >= Text.size())
    return false;
  c = static_cast<unsigned char>(Text[i]) & (0x7F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(Text[i + k]);
    if ((next & 0xC0) != 0x80)
      return false;
    c = (c << 6) | (next & 0x3F);
  }
  return c >= Least[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

} // namespace

std::vector<char32_t> DecodeUtf8(const std::string& Text) {
  std::vector<char32_t> result;
  result.reserve(Text.size());
  size_t i = 0;
  while (i < Text.size()) {
    int extra = ContinuationCount(static_cast<unsigned char>(Text[i]));
    char32_t c = 0;
    if (DecodeSequence(Text, i, extra, c)) {
      result.push_back(c);
      i += extra + 1;
      continue;
    }
    // Only the lead byte is given up, so the next character still reads.
    result.push_back(Replacement);
    ++i;
  }
  return result;
}

std::vector<int> ApproxCharAdvances(const TFont& Font, const std::vector<char32_t>& Chars) {
  double em = FontPixelHeight(Font.Size) * ((Font.Style & fsBold) ? BoldWidening : 1.0) / 1000.0;
  std::vector<int> result;
  result.reserve(Chars.size());
  double exact = 0;
  int whole = 0;
  for (char32_t c : Chars) {
    exact += CharWidth(c) * em;
    int next = static_cast<int>(std::lround(exact));
    result.push_back(next - whole);
    whole = next;
  }
  return result;
}

TSize ApproxTextExtent(const TFont& Font, const std::string& Text) {
  int width = 0;
  for (int advance : ApproxCharAdvances(Font, DecodeUtf8(Text)))
    width += advance;
  return {width, static_cast<int>(std::lround(FontPixelHeight(Font.Size) * LineHeight))};
}
