/*
 * Checks a symbol against the symbol rules. While the symbol fails, it shows the rule's message
 * and lets the user type another symbol, ignore the error once, or ignore every later non-critical
 * error. Run drives the loop: HasError fills the message and the critical flag, ShowError sets up
 * the controls, and the buttons end each modal round. The ignore flags live in the dialog, so
 * FIgnoreAll carries over from one Run to the next.
 */
#include "gui/dialogs/symbol_error_dlg.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/components/symbol_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TSymbolErrorDlg::TSymbolErrorDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SymbolErrorDlg");
  setWindowTitle("Error in symbol");

  ErrorLabel = new QLabel(this);
  ErrorLabel->setObjectName("ErrorLabel");
  ErrorLabel->setWordWrap(true);
  ErrorLabel->setMinimumWidth(340);
  SymbolLabel = new QLabel("Change symbol:", this);
  SymbolLabel->setObjectName("SymbolLabel");
  SymbolEdit = new QLineEdit(this);
  SymbolEdit->setObjectName("SymbolEdit");
  SymbolLabel->setBuddy(SymbolEdit);

  ChangeBtn = new QPushButton("Change", this);
  ChangeBtn->setObjectName("ChangeBtn");
  ChangeBtn->setDefault(true);
  IgnoreBtn = new QPushButton("&Ignore", this);
  IgnoreBtn->setObjectName("IgnoreBtn");
  IgnoreBtn->setAutoDefault(false);
  IgnoreAllBtn = new QPushButton("Ignore &All", this);
  IgnoreAllBtn->setObjectName("IgnoreAllBtn");
  IgnoreAllBtn->setAutoDefault(false);

  auto* edit = new QHBoxLayout;
  edit->addWidget(SymbolLabel);
  edit->addWidget(SymbolEdit, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ChangeBtn);
  buttons->addWidget(IgnoreBtn);
  buttons->addWidget(IgnoreAllBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ErrorLabel);
  layout->addLayout(edit);
  layout->addLayout(buttons);

  // Change stays off while the text equals the rejected symbol, so the same failing symbol cannot
  // be sent back as a change.
  connect(SymbolEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { ChangeBtn->setEnabled(text.toStdString() != TheSymbol); });
  connect(ChangeBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(IgnoreBtn, &QPushButton::clicked, this, &TSymbolErrorDlg::IgnoreBtnClick);
  connect(IgnoreAllBtn, &QPushButton::clicked, this, &TSymbolErrorDlg::IgnoreAllBtnClick);
}

bool TSymbolErrorDlg::HasError(const std::string& asymbol, const TTovalComponent* comp) {
  TSymbolError error;
  const bool found = ::HasError(asymbol, comp, error);
  FCriticalError = error.CriticalError;
  ErrorLabel->setText(QString::fromStdString(error.Message));
  return found;
}

std::string TSymbolErrorDlg::Run(const std::string& asymbol, TTovalComponent* comp) {
  // Each run starts from FIgnoreAll, so a single Ignore covers only the symbol it was pressed for.
  FIgnore = FIgnoreAll;
  std::string result = asymbol;
  SymbolEdit->setText(QString::fromStdString(asymbol));
  // Ignoring ends the loop only for non-critical errors. Example: "a b" fails a non-critical rule;
  // Ignore sets FIgnore, the loop checks the edit text again, it still fails, and it is returned
  // as it stands.
  while (HasError(result, comp) && (!FIgnore || FCriticalError)) {
    TheSymbol = result;
    ShowError();
    if (exec() != QDialog::Accepted)
      return SymbolOnGivingUp(TheSymbol, comp);
    // The text is read after Ignore as well, so an edit made before pressing Ignore is kept.
    result = SymbolEdit->text().toStdString();
  }
  return result;
}

void TSymbolErrorDlg::ShowError() {
  SymbolEdit->setText(QString::fromStdString(TheSymbol));
  SymbolEdit->selectAll();
  SymbolEdit->setFocus();
  ChangeBtn->setEnabled(false);
  IgnoreBtn->setEnabled(!FCriticalError);
  IgnoreAllBtn->setEnabled(!FCriticalError);
  setWindowTitle(FCriticalError ? "Critical Error in Symbol" : "Error in Symbol");
}

bool TSymbolErrorDlg::ConfirmIgnore() {
  // Only messages that mention "unique" need confirming; any other error is ignored straight away.
  if (!ErrorLabel->text().contains("unique"))
    return true;
  return QMessageBox::question(this, "Symbol Error", "Are you sure to ignore this critical error?",
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TSymbolErrorDlg::IgnoreBtnClick() {
  if (!ConfirmIgnore())
    return;
  FIgnore = true;
  accept();
}

void TSymbolErrorDlg::IgnoreAllBtnClick() {
  if (!ConfirmIgnore())
    return;
  FIgnore = true;
  FIgnoreAll = true;
  accept();
}
