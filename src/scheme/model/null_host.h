#pragma once
// The headless host: keeps what the model tells it, answers questions with a fixed answer,
// accepts every symbol and measures text with a fixed character size.
#include "scheme/model/host.h"

#include <string>
#include <vector>

class TNullHost : public TSchemeHost {
public:
  // Configurable answers and measures.
  bool Answer = true;
  bool ConnectorDown = false;
  int CharWidth = 7;
  int LineHeight = 16;

  // What the model told the host.
  std::string Status;
  bool FlowEnabled = true;
  bool TrainEnabled = true;
  std::string HideParametersCaption;
  TColor HintColor = clBlack;
  std::vector<std::string> Questions;
  int Repaints = 0;
  // The editors' texts as a window holds them: the selected component's, and handed back when
  // the selection leaves it.
  TEditedTexts Edits;

  void UpdatePaintBox() override { ++Repaints; }

  std::string StatusText() const override { return Status; }
  void SetStatusText(const std::string& text) override { Status = text; }

  void EnableFlowTools(bool flowEnabled, bool trainEnabled) override {
    FlowEnabled = flowEnabled;
    TrainEnabled = trainEnabled;
  }
  bool ConnectorToolDown() const override { return ConnectorDown; }
  void SetHideParametersCaption(const std::string& caption) override {
    HideParametersCaption = caption;
  }
  void SetHintColor(TColor color) override { HintColor = color; }

  void SelectionLeaving(TTovalComponent& comp) override;
  void ComponentSelected(const TTovalComponent& comp) override;
  void SelectedRestored(const TTovalComponent& comp) override { ComponentSelected(comp); }
  void SelectedRenamed(const TTovalComponent& comp) override;

  bool AskYesNo(const std::string& question) override;
  std::string VetSymbol(const std::string& symbol, TTovalComponent*) override { return symbol; }

  int TextWidth(const std::string& text) const override;
  int TextHeight(const std::string&) const override { return LineHeight; }
};
