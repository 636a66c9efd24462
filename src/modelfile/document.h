#pragma once
// The model being edited: the scheme, the model file's texts, the model description and the
// observation data, in one object that the windows and the command line share.
#include "modelfile/text_grid.h"
#include "scheme/model/document_link.h"

#include <memory>
#include <string>
#include <vector>

class TSchemeHost;
class TTovalModel;

// The document answers the model's questions about data and texts (TDocumentLink).
class TModelDocument : public TDocumentLink {
public:
  // Without a host the model answers to a headless one of its own.
  explicit TModelDocument(TSchemeHost* host = nullptr);
  ~TModelDocument() override;
  TModelDocument(const TModelDocument&) = delete;
  TModelDocument& operator=(const TModelDocument&) = delete;

  TTovalModel& Model() const { return *FModel; }

  // The model folder, never ending in a path separator, and the model file's name in it.
  std::string ThePath;
  std::string ModelFileName;
  // What the hand-back file reports: "OK" or "Cancel".
  std::string OKstr = "Cancel";

  // The three texts of the model file.
  std::vector<std::string> ModelLines;
  std::vector<std::string> CommandLines;
  std::vector<std::string> SchemeLines;
  // The description of the whole model.
  std::vector<std::string> ModelDescription;

  // What a save would write that the user can change, as at the last load or save
  // (HasUnsavedChanges in model_file.h compares with it).
  std::vector<std::string> SavedState;

  // The observation data, and the separate file it is kept in (empty: in the model file).
  TTextGrid TotalDataGrid;
  std::string ExternDatafile;

  int HasData(const std::string& symbol) const override;
  TDataColumn DataColumn(const std::string& symbol) const override;
  void deletedata(const std::string& symbol) override;
  void RenameSymbolData(const std::string& oldSymbol, const std::string& newSymbol) override;
  void ClearDatafile() override;
  void SetExternDatafile(const std::string& path) override;
  std::vector<std::string> ParameterLines() const override;
  void ClearDescription() override;
  void ClearModelTexts() override;
  bool HasAnyData() const;

private:
  std::unique_ptr<TTovalModel> FModel;
};
