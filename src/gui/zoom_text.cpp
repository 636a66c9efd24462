/*
 * Reads a zoom percentage typed as text into a factor: everything from the first '%' on is
 * dropped, blanks are trimmed, one leading '+' is removed because from_chars rejects it, and the
 * rest must parse completely, so "150 %" gives 1.5.
 */
#include "gui/zoom_text.h"

#include <charconv>

std::optional<double> ZoomFactorOfText(const std::string& text) {
  std::string number = text.substr(0, text.find('%'));
  const char* blanks = " \t\r\n";
  size_t first = number.find_first_not_of(blanks);
  if (first == std::string::npos)
    return std::nullopt;
  number = number.substr(first, number.find_last_not_of(blanks) - first + 1);
  if (number.front() == '+')
    number.erase(0, 1);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size())
    return std::nullopt;
  return value / 100;
}
