#include "modelfile/document.h"

#include "modelfile/compile.h"
#include "modelfile/model_file.h"
#include "modelfile/observation_data.h"
#include "scheme/model/model.h"

TModelDocument::TModelDocument(TSchemeHost* host) : FModel(std::make_unique<TTovalModel>(host)) {
  FModel->SetDataLink(this);
  BindDocument(*this);
  MarkSaved(*this);
}

// The model may still call back while its components go.
TModelDocument::~TModelDocument() {
  FModel->SetDataLink(nullptr);
  FModel.reset();
}

int TModelDocument::HasData(const std::string& symbol) const {
  return ::HasData(TotalDataGrid, symbol);
}

void TModelDocument::deletedata(const std::string& symbol) {
  ::deletedata(TotalDataGrid, symbol);
}

void TModelDocument::RenameSymbolData(const std::string& oldSymbol, const std::string& newSymbol) {
  ::RenameSymbolData(TotalDataGrid, oldSymbol, newSymbol);
}

void TModelDocument::ClearDatafile() {
  TotalDataGrid.Clear(0, 0);
  ExternDatafile.clear();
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
