#pragma once
// "Error in scheme": walks through the scheme's errors one at a time beside the main window and
// lets the user correct, ignore or delete the offending component; then through the unit
// check's warnings, which only select their components and never hold the follow-up back.
#include "scheme/checks/checks.h"
#include "units/unit_check.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
struct TEditorContext;
class TMemoLongstrings;
class TSymbolErrorDlg;
class TTovalComponent;

// What follows a check that found no error.
enum class TOKaction { Nothing, OpenDialog, RunDirect };

class TErrorDlg : public QDialog {
  Q_OBJECT
public:
  TErrorDlg(TEditorContext& context, TSymbolErrorDlg& symbolDlg);

  // Starts a check from the first component and shows its first error; the unit warnings follow
  // the errors.
  void Execute(TOKaction OKAction);
  // "Check units": the unit warnings alone.
  void ExecuteUnits();
  // Where the unit warnings come from: the unit check of the model with its time unit.
  std::function<std::vector<TUnitFinding>()> FindUnitWarnings;
  // Called instead of the consistency message when the check ends without error and the
  // follow-up is OpenDialog or RunDirect; the dialog is hidden by then.
  std::function<void(TOKaction)> OnNoError;

  TOKaction OKAction() const { return FOKAction; }
  // The error shown; its component is null once the component left the model.
  TTovalError CurrError() const;
  TTovalComponent* ErrorComponent() const;
  // Whether a unit warning is shown rather than an error.
  bool ShowsWarning() const { return FWarningShown; }

  // The buttons' handlers.
  void BitBtn1Click();
  void ChangeBtnClick();
  void DeleteBtnClick();
  void BitBtn4Click();
  void IgnoreAllBtnClick();

  QLabel* ErrorLabel;
  // Marks a unit warning, which unlike an error may be left as it is.
  QLabel* WarningIcon;
  QLabel* ExpressionLabel;
  QTextEdit* ExpressionMemo;
  TMemoLongstrings* FExpressionLongMemo;
  QLineEdit* SymbolEdit;
  QPushButton* MatrixBtn;
  QPushButton* BitBtn1;
  QPushButton* ChangeBtn;
  QPushButton* BitBtn4;
  QPushButton* DeleteBtn;
  QPushButton* IgnoreAllBtn;
  QPushButton* BitBtn2;

signals:
  // ".." asks for the matrix editor on the error's component and this dialog's memo.
  void MatrixBtnClicked();

protected:
  // Escape and the window's close box go back to the scheme.
  void reject() override;

private:
  void ShowError();
  // The next unit warning, or the end of the check when none is left.
  void ShowWarning();
  void Finish();
  void SetError(const TTovalError& error);
  void Repaint();

  TEditorContext& FContext;
  TSymbolErrorDlg& FSymbolDlg;
  TOKaction FOKAction = TOKaction::Nothing;
  TTovalError FCurrError;
  // The dialog is not modal: the user may delete the component meanwhile, so it is found again
  // by its key instead of trusting the pointer.
  uint64_t FErrKey = 0;
  bool FUnitsOnly = false;
  bool FWarningsFound = false;
  bool FWarningShown = false;
  std::vector<TUnitFinding> FWarnings;
  size_t FWarningIndex = 0;
};
