#pragma once
// What the scheme model tells the window it lives in and asks of it. The GUI implements it on its
// main window; TNullHost stands in for it without a window.
#include "scheme/components/styles.h"

#include <string>

class TTovalComponent;

// The texts of a component's editors in the window.
struct TEditedTexts {
  std::string Text;
  std::string Symbol;
  std::string Expression;
};

class TSchemeHost {
public:
  virtual ~TSchemeHost() = default;

  virtual void UpdatePaintBox() = 0;

  virtual std::string StatusText() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;

  virtual void EnableFlowTools(bool flowEnabled, bool trainEnabled) = 0;
  virtual bool ConnectorToolDown() const = 0;
  virtual void SetHideParametersCaption(const std::string& caption) = 0;
  virtual void SetHintColor(TColor color) = 0;

  // The selection. Before it moves away from comp, what the user typed for comp is handed in
  // (TTovalModel::CommitEdits); then each component that joins it is reported, or the end of
  // the selection.
  virtual void SelectionLeaving(TTovalComponent&) {}
  virtual void ComponentSelected(const TTovalComponent&) {}
  virtual void SelectionCleared() {}
  // The selected component's texts changed outside the window: all of them by undo or redo, the
  // symbol by a rename.
  virtual void SelectedRestored(const TTovalComponent&) {}
  virtual void SelectedRenamed(const TTovalComponent&) {}
  // A dragged end offers to connect where it is, or no longer does.
  virtual void ConnectOffered(const TTovalComponent&, bool) {}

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
