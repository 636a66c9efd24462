#pragma once
// Compiling the scheme into the model file's texts: the model equations, the generated part of
// the command lines (values, data and parameter groups) and the scheme lines. The user's own
// command lines survive. IndexOfpar and StartsWithWord, which extending the scheme shares, are in
// scheme/equations.h.
#include "scheme/equations/equations.h"

#include <string>
#include <vector>

class TModelDocument;
class TTovalComponent;

// Rewrites the document's three texts from its scheme model. Asks (through the model's host)
// whether an edited external data file is to be saved. Throws ETextFileError when saving it fails.
// Each definition and value is written after the ones it reads; definitions that read each other
// in a cycle are written as drawn, and the result names them (empty when there is none).
std::string CompileModel(TModelDocument& doc);

// The logical lines of command text: matrices, cell arrays and continued lines joined with line
// feeds, and an assignment's "=" set off by blanks. A bracket that no line up to the next section
// header closes joins nothing.
std::vector<std::string> GetMemoStrings(const std::vector<std::string>& MemoLines);

// Deletes the header line and the lines under it up to the next section header; false when there
// is no such header. Headers compare without regard to case.
bool RemoveSection(std::vector<std::string>& strings, const std::string& header);

// "symbol = value;", the symbol filled to width, with "%description,unit" after the line filled
// to width + 16 when either is given; empty for an empty value.
std::string ValueLine(const std::string& symbol, const std::string& value,
                      const std::string& description, int width, const std::string& unit);

// Inserts "symbol = value;" at the top, the symbol filled to width, with "%description,unit"
// after the line filled to width + 16 when either is given. Nothing for an empty value.
void InsertValueLine(std::vector<std::string>& strings, const std::string& symbol,
                     const std::string& value, const std::string& description, int width,
                     const std::string& unit);

// Some component reads the flow's value: its value must be defined under its own name.
bool FeedsAnything(const TTovalComponent& flow);

// ExtractParameters of the component of the document's model.
int ExtractParameters(TModelDocument& doc, TTovalComponent& comp);
