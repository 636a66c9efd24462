#pragma once
// Texts are trimmed of every character with a code up to 32, as the model files and the
// dialect treat blanks, tabs and stray control characters alike.
#include <string>

inline std::string TrimBlanks(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
    ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
    --e;
  return s.substr(b, e - b);
}
