#include "scheme/zoom_text.h"

#include "expr/text_trim.h"

#include <charconv>
#include <cmath>

std::optional<double> ZoomFactorOfText(const std::string& text) {
  std::string number = TrimBlanks(text.substr(0, text.find('%')));
  if (!number.empty() && number.front() == '+')
    number.erase(0, 1);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // "nan" and "inf" read as numbers but zoom to nothing a user could mean.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value / 100;
}
