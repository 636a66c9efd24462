#pragma once
// The words of a command line and the plain numbers among them.
#include <string>
#include <vector>

// The blank-separated words.
std::vector<std::string> Words(const std::string& s);

// A plain number, possibly written as "[x]" or "+x" or followed by ";".
bool ReadNumber(std::string s, double& value);
