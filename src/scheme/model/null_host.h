#pragma once
// The headless host: keeps what the model tells it, answers questions with a fixed answer,
// accepts every symbol and measures text with a fixed character size.
#include "scheme/model/host.h"

#include <array>
#include <string>
#include <vector>

class TNullHost : public TSchemeHost {
public:
  struct TEditorState {
    std::string Text;
    bool Visible = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int FontSize = 0;
    TColor Color = clWhite;
  };

  // Configurable answers and measures.
  bool Answer = true;
  bool ConnectorDown = false;
  int CharWidth = 7;
  int LineHeight = 16;

  // What the model told the host.
  std::array<TEditorState, 3> Editors;
  std::string Status;
  bool FlowEnabled = true;
  bool TrainEnabled = true;
  std::string HideParametersCaption;
  TColor HintColor = clBlack;
  std::vector<std::string> Questions;
  int Repaints = 0;
  TInlineEditor Focused = ieText;

  void UpdatePaintBox() override { ++Repaints; }

  std::string EditorText(TInlineEditor editor) const override { return Editors[editor].Text; }
  void SetEditorText(TInlineEditor editor, const std::string& text) override {
    Editors[editor].Text = text;
  }
  bool EditorVisible(TInlineEditor editor) const override { return Editors[editor].Visible; }
  void ShowEditor(TInlineEditor editor, bool visible) override {
    Editors[editor].Visible = visible;
  }
  void PlaceEditor(TInlineEditor editor, int left, int top) override {
    Editors[editor].Left = left;
    Editors[editor].Top = top;
  }
  void SizeEditor(TInlineEditor editor, int width, int height) override;
  void SetEditorFontSize(TInlineEditor editor, int size) override {
    Editors[editor].FontSize = size;
  }
  void SetEditorColor(TInlineEditor editor, TColor background) override {
    Editors[editor].Color = background;
  }
  void FocusEditor(TInlineEditor editor) override { Focused = editor; }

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

  bool AskYesNo(const std::string& question) override;
  std::string VetSymbol(const std::string& symbol, TTovalComponent*) override { return symbol; }
  // The symbol rules, as the dialog applies them.

  int TextWidth(const std::string& text) const override;
  int TextHeight(const std::string&) const override { return LineHeight; }
};
