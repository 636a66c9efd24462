#pragma once
// "Error in symbol": asks for another symbol while the one given breaks a symbol rule, and
// insists on a unique one.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TTovalComponent;

class TSymbolErrorDlg : public QDialog {
  Q_OBJECT
public:
  explicit TSymbolErrorDlg(QWidget* parent);

  // Shows the dialog modally until the symbol passes the rules or a non-critical error is
  // ignored, and returns the symbol to use. Closing the window gives up the change: the
  // component keeps its previous symbol, or gets a unique one when that one fails as well.
  std::string Run(const std::string& asymbol, TTovalComponent* comp);
  // True when the symbol breaks a rule; the rule's message is left in ErrorLabel.
  bool HasError(const std::string& asymbol, const TTovalComponent* comp);
  // Whether the last error HasError found cannot be ignored.
  bool CriticalError() const { return FCriticalError; }

  // Ignore this error; ignore every later non-critical error until the next model check.
  bool FIgnore = false;
  bool FIgnoreAll = false;
  // The symbol shown last.
  std::string TheSymbol;

  QLabel* ErrorLabel;
  QLabel* SymbolLabel;
  QLineEdit* SymbolEdit;
  QPushButton* ChangeBtn;
  QPushButton* IgnoreBtn;
  QPushButton* IgnoreAllBtn;

private:
  void IgnoreBtnClick();
  void IgnoreAllBtnClick();
  // A critical error is ignored only when the user confirms it.
  bool ConfirmIgnore();
  void ShowError();

  bool FCriticalError = false;
};
