#pragma once
// The model's narrow view of the document that holds the observation data, the model
// description and the model file's texts.
#include <string>

class TModelDataLink {
public:
  virtual ~TModelDataLink() = default;
  // Index of the data column of the symbol, or -1.
  virtual int HasData(const std::string& symbol) const = 0;
  virtual void deletedata(const std::string& symbol) = 0;
  virtual void RenameSymbolData(const std::string& oldSymbol, const std::string& newSymbol) = 0;
  virtual void ClearDatafile() = 0;
  virtual void ClearDescription() = 0;
  // The model file's name and its three texts, emptied for a new scheme.
  virtual void ClearModelTexts() = 0;
};
