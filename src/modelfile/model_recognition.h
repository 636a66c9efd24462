#pragma once
// Telling a model file from any other file before it replaces the model in the editor, and
// noticing a model file that was cut short.
#include <string>
#include <vector>

// Why the lines of a file are no model, empty when they may be one: a model file holds no NUL
// character, and it has a section marker or at least one line that reads as an equation.
std::string NotAModelReason(const std::vector<std::string>& fileLines);

// Whether the file has any of the three section markers.
bool HasSectionMarker(const std::vector<std::string>& fileLines);

// A line such as "x = 1;", "N' = r*N;" or "X(t+1) = X(t)/2;": a name, perhaps with a quote or an
// index, then "=" and something after it.
bool ReadsAsEquation(const std::string& line);

// The header of the last component block when the scheme lines end before the lines every
// block of its kind has, as they do in a file cut short; empty otherwise.
std::string UnfinishedComponentBlock(const std::vector<std::string>& schemeLines);
