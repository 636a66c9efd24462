#pragma once
// A document of the test's choosing for a model: its command lines and how its data columns
// stand. It answers the model from construction to destruction.
#include "scheme/model/document_link.h"
#include "scheme/model/model.h"

#include <string>
#include <vector>

class TFakeDocument : public TNoDocument {
public:
  explicit TFakeDocument(TTovalModel& model) : FModel(model) { FModel.SetDocumentLink(this); }
  ~TFakeDocument() override { FModel.SetDocumentLink(nullptr); }
  TFakeDocument(const TFakeDocument&) = delete;
  TFakeDocument& operator=(const TFakeDocument&) = delete;

  std::vector<std::string> Lines;
  TDataColumn Column = dcFilled;

  std::vector<std::string> ParameterLines() const override { return Lines; }
  TDataColumn DataColumn(const std::string&) const override { return Column; }

private:
  TTovalModel& FModel;
};
