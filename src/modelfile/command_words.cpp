// Splitting command lines into words and reading plain numbers from them.
#include "modelfile/command_words.h"

#include "expr/text_trim.h"

#include <charconv>

// Any byte at or below a space, control characters included, separates words, and runs of them
// collapse: "  a\t b " gives "a" and "b".
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && static_cast<unsigned char>(s[p]) <= ' ')
      ++p;
    const size_t start = p;
    while (p < s.size() && static_cast<unsigned char>(s[p]) > ' ')
      ++p;
    if (p > start)
      words.push_back(s.substr(start, p - start));
  }
  return words;
}

bool ReadNumber(std::string s, double& value) {
  s = TrimBlanks(s);
  // Any number of trailing ';' or ']' are removed but only one leading '[' or '+', so "[2.5];"
  // reads as 2.5.
  while (!s.empty() && (s.back() == ';' || s.back() == ']'))
    s.pop_back();
  if (!s.empty() && (s.front() == '[' || s.front() == '+'))
    s.erase(0, 1);
  if (s.empty())
    return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}
