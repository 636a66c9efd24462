#pragma once
// The main window's in-place editors on their widgets: the symbol and text edits over the
// labels and the expression edit in the status bar. The controller they carry decides what they
// show as the model reports changes of selection.
#include "editor/inplace_editors.h"

class QLineEdit;
class QTextEdit;
class QWidget;
class TMemoLongstrings;

class TInplaceEditorWidgets : public TInlineEditorView {
public:
  TInplaceEditorWidgets(QLineEdit* symbolEdit, QLineEdit* textEdit, QTextEdit* expressEdit,
                        TMemoLongstrings* expressLongEdit);

  TInplaceEditors& Controller() { return FController; }
  // The edit over the symbol or the text label.
  QLineEdit* LabelEdit(TInlineEditor editor) const;

  std::string EditorText(TInlineEditor editor) const override;
  void SetEditorText(TInlineEditor editor, const std::string& text) override;
  bool EditorVisible(TInlineEditor editor) const override;
  void ShowEditor(TInlineEditor editor, bool visible) override;
  void PlaceEditor(TInlineEditor editor, int left, int top) override;
  void SizeEditor(TInlineEditor editor, int width, int height) override;
  void SetEditorFontSize(TInlineEditor editor, int size) override;
  void SetEditorColor(TInlineEditor editor, TColor background) override;
  void FocusEditor(TInlineEditor editor) override;

private:
  // The expression is shown, sized and coloured in its small edit.
  QWidget* Widget(TInlineEditor editor) const;

  QLineEdit* FSymbolEdit;
  QLineEdit* FTextEdit;
  QTextEdit* FExpressEdit;
  TMemoLongstrings* FExpressLongEdit;
  TInplaceEditors FController{*this};
};
