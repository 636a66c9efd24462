#include "expr/number_text.h"

#include "expr/expr_error.h"

#include <charconv>
#include <cmath>

double StrToFloat(const std::string& AText, char DecimSeparator) {
  std::string text = AText;
  if (DecimSeparator != '.') {
    for (char& c : text) {
      if (c == '.')
        c = DecimSeparator; // a stray "." must not pass for the separator
      else if (c == DecimSeparator)
        c = '.';
    }
  }
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes no leading "+", which the platform's conversion accepts
  if (first != last && *first == '+')
    ++first;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // a value too small to hold reads as zero; one too large is an error
  if (ec == std::errc::result_out_of_range && ptr == last &&
      (text.find("e-") != std::string::npos || text.find("E-") != std::string::npos)) {
    ec = std::errc();
    value = 0;
  }
  if (text.empty() || ec != std::errc() || ptr != last || (first != text.data() && *first == '-'))
    throw EParserException("'" + AText + "' is not a valid floating point value");
  return value;
}

std::string FormatG10(double AValue) {
  if (std::isnan(AValue))
    return "NAN";
  if (std::isinf(AValue))
    return AValue > 0 ? "INF" : "-INF";
  char buffer[64];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::general, 10);
  if (ec != std::errc())
    return {};
  return std::string(buffer, ptr);
}
