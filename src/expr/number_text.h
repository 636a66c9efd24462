#pragma once
// Numbers to and from text, independent of the user's locale.
#include <string>

// Converts a decimal number written with DecimSeparator; a malformed text raises
// EParserException naming it.
double StrToFloat(const std::string& AText, char DecimSeparator = '.');

// The value in "%.10g" form; NaN and infinities as "NAN", "INF" and "-INF".
std::string FormatG10(double AValue);
