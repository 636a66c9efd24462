#pragma once
// The one interface through which the scheme model asks the document that holds it: the
// observation data, the command lines, the data file, the description and the model file's texts.
#include <cstdint>
#include <string>
#include <vector>

// How the observation table stands for a symbol.
enum TDataColumn : uint8_t { dcMissing, dcNoNumber, dcFilled };

class TDocumentLink {
public:
  virtual ~TDocumentLink() = default;

  // Index of the data column of the symbol, or -1.
  virtual int HasData(const std::string& symbol) const = 0;
  virtual TDataColumn DataColumn(const std::string& symbol) const = 0;
  virtual void deletedata(const std::string& symbol) = 0;
  virtual void RenameSymbolData(const std::string& oldSymbol, const std::string& newSymbol) = 0;
  virtual void ClearDatafile() = 0;
  // The external data file as written in a "loaddata" command; empty clears it.
  virtual void SetExternDatafile(const std::string& path) = 0;

  // The command lines as logical lines (GetMemoStrings).
  virtual std::vector<std::string> ParameterLines() const = 0;
  virtual void ClearDescription() = 0;
  // The model file's name and its three texts, emptied for a new scheme.
  virtual void ClearModelTexts() = 0;
};

// What a model outside any document finds: no data column to delete, yet every data check
// satisfied; no command lines; nothing to clear.
class TNoDocument : public TDocumentLink {
public:
  int HasData(const std::string&) const override { return -1; }
  TDataColumn DataColumn(const std::string&) const override { return dcFilled; }
  void deletedata(const std::string&) override {}
  void RenameSymbolData(const std::string&, const std::string&) override {}
  void ClearDatafile() override {}
  void SetExternDatafile(const std::string&) override {}
  std::vector<std::string> ParameterLines() const override { return {}; }
  void ClearDescription() override {}
  void ClearModelTexts() override {}
};
