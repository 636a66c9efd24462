#pragma once
// XMILE 1.0 models in and out: stocks, flows, auxiliaries and constants with their equations,
// simulation settings, units, documentation and the view.
#include <string>
#include <string_view>
#include <vector>

class TModelDocument;

// Something of a model that did not come across, with the variable it belongs to.
struct TXmileNote {
  std::string Variable; // blank: the model as a whole
  std::string Reason;
};

struct TXmileImport {
  bool Ok = false; // false: nothing usable was read, Error says why
  std::string Error;
  std::vector<TXmileNote> Notes; // what could not be translated; the rest of the model opened
};

// Reads an XMILE text into an empty document: the scheme, the commands and the compiled model.
TXmileImport ImportXmile(std::string_view text, TModelDocument& doc);
// Reads an XMILE file; a file too large to be a model is refused with a message.
TXmileImport ImportXmileFile(const std::string& path, TModelDocument& doc);

struct TXmileExport {
  bool Ok = false;
  std::string Error;
  std::string Text;              // the XMILE document
  std::vector<TXmileNote> Notes; // what XMILE cannot say
};

TXmileExport ExportXmile(const TModelDocument& doc);

// XMILE view units per unit of the scheme's drawing: a scheme's stock becomes as wide as XMILE's
// usual stock, so the picture keeps its shape and size.
inline constexpr double XmileViewScale = 0.9;
