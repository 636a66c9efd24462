#pragma once
// The parser's error, carrying only its message.
#include <stdexcept>
#include <string>

class EParserException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The prefix of most parser messages.
inline const std::string MathError = "Error in math expression: ";
