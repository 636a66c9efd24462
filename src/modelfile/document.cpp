// The document: the model's answers about data and texts.
#include "modelfile/document.h"

#include "modelfile/compile.h"
#include "modelfile/grid_text.h"
#include "modelfile/model_file.h"
#include "modelfile/model_text.h"
#include "modelfile/observation_data.h"
#include "scheme/model/model.h"

// MarkSaved records the new, empty document as the saved state, so it starts without unsaved
// changes.
TModelDocument::TModelDocument(TSchemeHost* host) : FModel(std::make_unique<TTovalModel>(host)) {
  FModel->SetDocumentLink(this);
  MarkSaved(*this);
}

// The model may still call back while its components go.
TModelDocument::~TModelDocument() {
  // Clearing the link first and then resetting explicitly makes the model go while every other
  // member of the document still exists, and any callback during its teardown finds no document.
  FModel->SetDocumentLink(nullptr);
  FModel.reset();
}

int TModelDocument::HasData(const std::string& symbol) const {
  return ::HasData(TotalDataGrid, symbol);
}

// The scan starts at row 0 and stops at the first number found anywhere in the column; a column
// holding no number at all counts as present but not filled.
TDataColumn TModelDocument::DataColumn(const std::string& symbol) const {
  const int col = HasData(symbol);
  if (col < 0)
    return dcMissing;
  for (int row = 0; row < TotalDataGrid.RowCount(); ++row)
    if (IsNumber(TotalDataGrid.Cell(col, row)))
      return dcFilled;
  return dcNoNumber;
}

void TModelDocument::deletedata(const std::string& symbol) {
  ::deletedata(TotalDataGrid, symbol);
}

void TModelDocument::RenameSymbolData(const std::string& oldSymbol, const std::string& newSymbol) {
  ::RenameSymbolData(TotalDataGrid, oldSymbol, newSymbol);
}

// With the external name cleared as well, the data afterwards belongs to the model file.
void TModelDocument::ClearDatafile() {
  TotalDataGrid.Clear(0, 0);
  ExternDatafile.clear();
}

void TModelDocument::SetExternDatafile(const std::string& path) {
  // A non-empty path is resolved with AbsoluteDataPath against ThePath; an empty one stays empty,
  // which puts the data back in the model file.
  ExternDatafile = path.empty() ? std::string() : AbsoluteDataPath(path, ThePath);
}

// The lines are the logical command lines, so bracketed matrices and continued lines each arrive
// as one entry.
std::vector<std::string> TModelDocument::ParameterLines() const {
  return GetMemoStrings(CommandLines);
}

void TModelDocument::ClearDescription() {
  ModelDescription.clear();
}

void TModelDocument::ClearModelTexts() {
  ModelFileName.clear();
  ModelLines.clear();
  CommandLines.clear();
  SchemeLines.clear();
}

bool TModelDocument::HasAnyData() const {
  return ::HasAnyData(TotalDataGrid);
}
