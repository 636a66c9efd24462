#pragma once
// The equations a scheme stands for, and the way back: extending a scheme from equations.
// EquationText and ExtractParameters are members of the components (components.h).
#include "scheme/comptypes.h"

#include <functional>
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

// One run of ExtractParameters for the component C.
struct TExtractContext {
  TTovalComponent& C;
  // The command lines as logical lines, where values are looked up.
  std::vector<std::string> ParameterLines;
  int Added = 0;
  // Adds a component at scheme coordinates, recording undo.
  std::function<TTovalComponent*(int x, int y, TComptype kind)> Create;
};

// Makes sure a component of that name exists and a connector runs from it to C, placing a new
// one on a grid beside C from cell index on. Returns the component.
TTovalComponent* EnsureComponent(TExtractContext& context, int index, int offset, TComptype kind,
                                 const std::string& name);
