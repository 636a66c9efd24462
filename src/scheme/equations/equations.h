#pragma once
// The equations a scheme stands for, and the way back: extending a scheme from equations.
// EquationText and ExtractParameters are members of the components (components.h).
#include "scheme/components/comptypes.h"

#include <string>
#include <vector>

class TTovalComponent;

// The text standing for the flow or train in a balance: its symbol, or its expression cut before
// the first ";" when its value is used nowhere else.
std::string FlowTerm(const TTovalComponent& P, bool flowsymbols);

// 1-based position of the first "=" of the line, or 0 when there is none or when it is part of
// an operator ("<=", "==", ">=", "~=").
int PosAssignment(const std::string& line);

// The line begins with the word (case-sensitive), not followed by a letter, digit or "_".
bool StartsWithWord(const std::string& word, const std::string& line);

// Index of the first line that begins with the command as a whole word, or -1. A command
// holding "=" after its first character is cut to its trimmed text before it.
int IndexOfpar(std::string command, const std::vector<std::string>& str);
