#pragma once
// "Error in scheme": walks through the scheme's errors one at a time beside the main window and
// lets the user correct, ignore or delete the offending component.
#include "scheme/checks/checks.h"

#include <QDialog>
#include <cstdint>
#include <functional>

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

  // Starts a check from the first component and shows its first error.
  void Execute(TOKaction OKAction);
  // Called instead of the consistency message when the check ends without error and the
  // follow-up is OpenDialog or RunDirect; the dialog is hidden by then.
  std::function<void(TOKaction)> OnNoError;

  TOKaction OKAction() const { return FOKAction; }
  // The error shown; its component is null once the component left the model.
  TTovalError CurrError() const;
  TTovalComponent* ErrorComponent() const;

  // The buttons' handlers.
  void BitBtn1Click();
  void ChangeBtnClick();
  void DeleteBtnClick();
  void BitBtn4Click();

  QLabel* ErrorLabel;
  QLabel* ExpressionLabel;
  QTextEdit* ExpressionMemo;
  TMemoLongstrings* FExpressionLongMemo;
  QLineEdit* SymbolEdit;
  QPushButton* MatrixBtn;
  QPushButton* BitBtn1;
  QPushButton* ChangeBtn;
  QPushButton* BitBtn4;
  QPushButton* DeleteBtn;
  QPushButton* BitBtn2;

signals:
  // ".." asks for the matrix editor on the error's component and this dialog's memo.
  void MatrixBtnClicked();

protected:
  // Escape and the window's close box go back to the scheme.
  void reject() override;

private:
  void ShowError();
  void SetError(const TTovalError& error);
  void Repaint();

  TEditorContext& FContext;
  TSymbolErrorDlg& FSymbolDlg;
  TOKaction FOKAction = TOKaction::Nothing;
  TTovalError FCurrError;
  // The dialog is not modal: the user may delete the component meanwhile, so it is found again
  // by its key instead of trusting the pointer.
  uint64_t FErrKey = 0;
};
