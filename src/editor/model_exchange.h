#pragma once
// Opening XMILE models as drawings and reporting what did not come across, for the windows.
#include "exchange/xmile.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TModelDocument;

// Whether File > Open reads the file as an XMILE model: ".xmile", ".xml" or ".stmx", any case.
bool IsXmileFileName(std::string_view name);

// The model file an imported model is offered to be saved as: the XMILE file's name with ".ini".
std::string ImportedModelName(const std::string& xmilePath);

// Reads an XMILE file into a document of its own and, when that worked, puts its model into doc
// in place of the one there, unsaved and without a file name. On failure doc stays as it was.
using TXmileReader = std::function<TXmileImport(const std::string& path, TModelDocument& doc)>;
TXmileImport OpenXmileModel(TModelDocument& doc, const std::string& path,
                            const TXmileReader& read = ImportXmileFile);

// The notes as lines "variable<TAB>reason", for the clipboard; a note about the whole model has
// a blank variable.
std::string XmileNotesText(const std::vector<TXmileNote>& notes);
