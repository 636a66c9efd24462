#pragma once
// What the scheme model needs of the window it lives in. The GUI implements it on its main
// window; TNullHost stands in for it without a window.
#include "scheme/components/styles.h"

#include <string>

class TTovalComponent;

// The three in-place editors of the main window. The expression editor is the small edit
// (`ExpressEdit`) for showing and hiding and the long edit (`ExpressLongEdit`) for its text.
enum TInlineEditor { ieText, ieSymbol, ieExpression };

class TSchemeHost {
public:
  virtual ~TSchemeHost() = default;

  virtual void UpdatePaintBox() = 0;

  virtual std::string EditorText(TInlineEditor editor) const = 0;
  virtual void SetEditorText(TInlineEditor editor, const std::string& text) = 0;
  virtual bool EditorVisible(TInlineEditor editor) const = 0;
  virtual void ShowEditor(TInlineEditor editor, bool visible) = 0;
  // Screen position, and size where a width or height below 0 keeps the present one.
  virtual void PlaceEditor(TInlineEditor editor, int left, int top) = 0;
  virtual void SizeEditor(TInlineEditor editor, int width, int height) = 0;
  virtual void SetEditorFontSize(TInlineEditor editor, int size) = 0;
  virtual void SetEditorColor(TInlineEditor editor, TColor background) = 0;
  virtual void FocusEditor(TInlineEditor editor) = 0;

  virtual std::string StatusText() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;

  virtual void EnableFlowTools(bool flowEnabled, bool trainEnabled) = 0;
  virtual bool ConnectorToolDown() const = 0;
  virtual void SetHideParametersCaption(const std::string& caption) = 0;
  virtual void SetHintColor(TColor color) = 0;

  virtual bool AskYesNo(const std::string& question) = 0;
  // The symbol error dialog: returns the symbol to use, possibly one the user chose instead.
  virtual std::string VetSymbol(const std::string& symbol, TTovalComponent* comp) = 0;
  // The symbol error dialog's verdict without asking: true when the symbol breaks a rule, with
  // the rule's message and whether the problem is critical. The dialog judges by the symbol
  // rules, which is what every host does unless it knows better.
  virtual bool SymbolHasError(const std::string& symbol, const TTovalComponent* comp,
                              std::string& message, bool& critical);

  // A check removed components on its own (duplicate connectors): lists that show components,
  // such as the search dialog's, drop their references to the ones that are gone.
  virtual void ComponentsRemoved() {}

  // Unzoomed text size on the main drawing surface.
  virtual int TextWidth(const std::string& text) const = 0;
  virtual int TextHeight(const std::string& text) const = 0;
};
