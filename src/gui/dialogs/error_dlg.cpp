/*
 * A non-modal dialog that walks through the scheme's errors one at a time, then through the unit
 * check's warnings. Execute resets the check and shows the model's first error. Ignore, Change and
 * Delete each act on the error's component and then ask the model for the next or first error.
 * Once FCurrError.Founderr is false, the unit warnings are computed once and stepped through by
 * FWarningIndex. Past the last warning, Finish hides the dialog and either calls OnNoError or
 * shows a message. The component is stored by undo key and looked up again on each use, because
 * the user may edit the scheme meanwhile.
 */
#include "gui/dialogs/error_dlg.h"

#include "editor/unit_warnings.h"
#include "gui/dialogs/symbol_error_dlg.h"
#include "gui/editor_context.h"
#include "gui/memo_longstrings.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "units/unit_text.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

namespace {

// Makes a button with an object name, a caption and a tooltip.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  // Enter must never reach a button that deletes; only Change reacts to it.
  button->setAutoDefault(false);
  return button;
}

} // namespace

// Not modal, so the scheme stays editable while an error is shown.
TErrorDlg::TErrorDlg(TEditorContext& context, TSymbolErrorDlg& symbolDlg)
    : QDialog(&context.Window), FContext(context), FSymbolDlg(symbolDlg) {
  setObjectName("ErrorDlg");
  setWindowTitle("Error in scheme");
  setModal(false);

  ErrorLabel = new QLabel(this);
  ErrorLabel->setObjectName("ErrorLabel");
  ErrorLabel->setWordWrap(true);
  ErrorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ExpressionLabel = new QLabel("Expression", this);
  ExpressionLabel->setObjectName("ExpressionLabel");
  ExpressionMemo = new QTextEdit(this);
  ExpressionMemo->setObjectName("ExpressionMemo");
  ExpressionMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ExpressionMemo->setMinimumSize(440, 110);
  // As wide as the memo also while the memo is hidden.
  ErrorLabel->setMinimumWidth(ExpressionMemo->minimumWidth());
  // The expression's text is set and read through FExpressionLongMemo rather than through the
  // QTextEdit directly.
  FExpressionLongMemo = new TMemoLongstrings(ExpressionMemo, this);
  SymbolEdit = new QLineEdit(this);
  SymbolEdit->setObjectName("SymbolEdit");
  SymbolEdit->setAccessibleName("Symbol");
  MatrixBtn = Button(this, "MatrixBtn", "..", "Edit as vector or matrix");
  MatrixBtn->setFixedWidth(28);
  ExpressionLabel->setBuddy(ExpressionMemo);

  BitBtn1 = Button(this, "BitBtn1", "Ignore", "Ignore this error and continue");
  ChangeBtn = Button(this, "ChangeBtn", "Change", "Change and continue");
  // Change is the only default button, so Enter applies an edit.
  ChangeBtn->setDefault(true);
  BitBtn4 = Button(this, "BitBtn4", "To Scheme", "Go to scheme");
  DeleteBtn = Button(this, "DeleteBtn", "Delete", "Delete this component and continue");
  IgnoreAllBtn = Button(this, "IgnoreAllBtn", "Ignore all", "Ignore the remaining warnings");
  BitBtn2 = Button(this, "BitBtn2", "Help", "Help");

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {BitBtn1, IgnoreAllBtn, ChangeBtn, BitBtn4, DeleteBtn})
    buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QGridLayout(this);
  WarningIcon = new QLabel(this);
  WarningIcon->setObjectName("WarningIcon");
  const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
  WarningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize));
  // Hidden while an error is shown; ShowWarning makes it visible.
  WarningIcon->setVisible(false);
  auto* message = new QHBoxLayout;
  message->addWidget(WarningIcon, 0, Qt::AlignTop);
  message->addWidget(ErrorLabel, 1);
  layout->addLayout(message, 0, 0);
  layout->addWidget(ExpressionLabel, 1, 0);
  layout->addWidget(ExpressionMemo, 2, 0);
  layout->addWidget(MatrixBtn, 2, 1, Qt::AlignTop);
  layout->addWidget(SymbolEdit, 3, 0);
  layout->addLayout(buttons, 4, 0, 1, 2);
  // Only the memo's row takes extra height.
  layout->setRowStretch(2, 1);

  // Change is disabled for each new error and enabled again only by an edit of the expression or
  // the symbol.
  connect(FExpressionLongMemo, &TMemoLongstrings::MemoChanged, this,
          [this] { ChangeBtn->setEnabled(true); });
  connect(SymbolEdit, &QLineEdit::textEdited, this, [this] { ChangeBtn->setEnabled(true); });
  connect(BitBtn1, &QPushButton::clicked, this, &TErrorDlg::BitBtn1Click);
  connect(ChangeBtn, &QPushButton::clicked, this, &TErrorDlg::ChangeBtnClick);
  connect(DeleteBtn, &QPushButton::clicked, this, &TErrorDlg::DeleteBtnClick);
  connect(BitBtn4, &QPushButton::clicked, this, &TErrorDlg::BitBtn4Click);
  connect(IgnoreAllBtn, &QPushButton::clicked, this, &TErrorDlg::IgnoreAllBtnClick);
  // Help opens the units topic during a warning and the error topic otherwise.
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    if (FWarningShown)
      FContext.HelpTopic("units");
    else
      FContext.HelpTopic("errordlg");
  });
  connect(MatrixBtn, &QPushButton::clicked, this, &TErrorDlg::MatrixBtnClicked);
  FindUnitWarnings = [this] {
    const TTovalModel& model = FContext.Model();
    // A model that states no unit does not use the unit check: only "Check units" says so.
    if (!FUnitsOnly && UsedUnits(model).empty())
      return std::vector<TUnitFinding>{};
    // Runs the unit check with the model's own time unit and keeps only its findings.
    return CheckUnits(model, model.TimeUnit()).Findings;
  };
}

// A key of 0 means no component. Otherwise the model looks the component up again by key, so the
// pointer is never kept across edits.
TTovalComponent* TErrorDlg::ErrorComponent() const {
  return FErrKey ? FContext.Model().FindByUndoKey(FErrKey) : nullptr;
}

// A copy of the stored error whose errComp is refreshed from the key, so a stale pointer is never
// handed out.
TTovalError TErrorDlg::CurrError() const {
  TTovalError error = FCurrError;
  error.errComp = ErrorComponent();
  return error;
}

void TErrorDlg::SetError(const TTovalError& error) {
  FCurrError = error;
  FErrKey = FContext.Model().UndoKey(error.errComp);
}

// Clears the selection and FSymbolDlg's ignore-all flag, then drops the warnings of any earlier
// check so they are recomputed once the errors are done.
void TErrorDlg::Execute(TOKaction OKAction) {
  TTovalModel& model = FContext.Model();
  model.SetSelected(nullptr);
  FSymbolDlg.FIgnoreAll = false;
  FOKAction = OKAction;
  FUnitsOnly = false;
  FWarningsFound = false;
  FWarnings.clear();
  SetError(model.FirstError());
  ShowError();
}

void TErrorDlg::ExecuteUnits() {
  FContext.Model().SetSelected(nullptr);
  // With the follow-up Nothing and FUnitsOnly set, Finish shows the units message instead of
  // calling OnNoError.
  FOKAction = TOKaction::Nothing;
  FUnitsOnly = true;
  FWarnings = FindUnitWarnings();
  FWarningsFound = true;
  FWarningIndex = 0;
  ShowWarning();
}

void TErrorDlg::ShowError() {
  // Repaints first, so the scheme reflects a change or deletion made by the previous button.
  Repaint();
  if (!FCurrError.Founderr) {
    // The errors are mended or ignored: the unit warnings come once per check.
    if (!FWarningsFound) {
      FWarnings = FindUnitWarnings();
      FWarningsFound = true;
      FWarningIndex = 0;
    }
    ShowWarning();
    return;
  }
  FWarningShown = false;
  setWindowTitle("Error in scheme");
  BitBtn1->setToolTip("Ignore this error and continue");
  IgnoreAllBtn->setVisible(false);
  WarningIcon->setVisible(false);
  ChangeBtn->setVisible(true);
  const TTovalComponent* comp = ErrorComponent();
  ErrorLabel->setText(QString::fromStdString(FCurrError.errString));
  FExpressionLongMemo->SetText(comp ? QString::fromStdString(comp->Expression()) : QString());
  SymbolEdit->setText(comp ? QString::fromStdString(comp->Symbol()) : QString());
  ChangeBtn->setEnabled(false);

  // An expression error shows the memo, plus "..", for a matrix model. A symbol error shows
  // SymbolEdit under the caption "Symbol". A delete error shows Delete. Any other kind shows only
  // the message with Ignore, To Scheme and Help.
  const TErrKind kind = FCurrError.errKind;
  ExpressionLabel->setText(kind == ekSymbol ? "Symbol" : "Expression");
  ExpressionLabel->setVisible(kind == ekExpression || kind == ekSymbol);
  ExpressionMemo->setVisible(kind == ekExpression);
  MatrixBtn->setVisible(kind == ekExpression && FContext.Model().IsMatrix());
  SymbolEdit->setVisible(kind == ekSymbol);
  DeleteBtn->setVisible(kind == ekDelete);
  // Resizes to the controls now visible.
  adjustSize();
  show();
  raise();
  activateWindow();
}

void TErrorDlg::ShowWarning() {
  if (FWarningIndex >= FWarnings.size()) {
    Finish();
    return;
  }
  const TUnitFinding& finding = FWarnings[FWarningIndex];
  FWarningShown = true;
  TTovalModel& model = FContext.Model();
  TTovalComponent* comp = FindingComponent(model, finding);
  // Clears the stored error and points the key at the finding's component, which is selected so
  // the scheme highlights it.
  SetError(TTovalError{});
  FErrKey = model.UndoKey(comp);
  model.SetSelected(comp);
  Repaint();
  // Index 0 of 3 findings reads "(1 of 3)".
  setWindowTitle(
      QString("Warning in scheme (%1 of %2)").arg(FWarningIndex + 1).arg(FWarnings.size()));
  ErrorLabel->setText(QString::fromStdString(UnitWarningText(finding)));
  BitBtn1->setToolTip("Ignore this warning and continue");
  IgnoreAllBtn->setVisible(true);
  WarningIcon->setVisible(true);
  for (QWidget* w : std::initializer_list<QWidget*>{ExpressionLabel, ExpressionMemo, MatrixBtn,
                                                    SymbolEdit, ChangeBtn, DeleteBtn})
    w->setVisible(false);
  adjustSize();
  show();
  raise();
  activateWindow();
}

// The check is over: the follow-up runs, or the user hears that nothing was found.
void TErrorDlg::Finish() {
  // Hidden before OnNoError runs, as the header promises. With a follow-up but no OnNoError set,
  // nothing further happens.
  hide();
  FWarningShown = false;
  if (FOKAction != TOKaction::Nothing) {
    if (OnNoError)
      OnNoError(FOKAction);
    return;
  }
  // A full check always reports consistency here, even if warnings were ignored. "Check units"
  // reports only when it found no warning at all.
  if (!FUnitsOnly)
    QMessageBox::information(&FContext.Window, "skizza",
                             "The diagram is consistent, no errors found");
  else if (FWarnings.empty())
    QMessageBox::information(&FContext.Window, "skizza",
                             "The units are consistent, no warnings found");
}

void TErrorDlg::IgnoreAllBtnClick() {
  // Moving the index past the end makes ShowWarning finish the check.
  FWarningIndex = FWarnings.size();
  ShowWarning();
}

void TErrorDlg::BitBtn1Click() {
  if (FWarningShown) {
    ++FWarningIndex;
    ShowWarning();
    return;
  }
  TTovalModel& model = FContext.Model();
  // The error's component, if it still exists, is selected before the model is asked for the next
  // error with 0.
  if (TTovalComponent* comp = ErrorComponent())
    model.SetSelected(comp);
  SetError(model.NextError(0));
  ShowError();
}

void TErrorDlg::ChangeBtnClick() {
  TTovalModel& model = FContext.Model();
  // When the component is gone, nothing is written and the check moves on with NextError(-1).
  if (TTovalComponent* comp = ErrorComponent()) {
    model.SetSelected(comp);
    FContext.SetEditorText(ieSymbol, SymbolEdit->text().toStdString());
    FContext.SetEditorText(ieExpression, FExpressionLongMemo->Text().toStdString());
    // Leaving the component stores both editors, the symbol through its checks.
    model.SetSelected(nullptr);
  }
  SetError(model.NextError(-1));
  ShowError();
}

void TErrorDlg::DeleteBtnClick() {
  TTovalModel& model = FContext.Model();
  // The user may have selected something else in the scheme meanwhile.
  if (TTovalComponent* comp = ErrorComponent()) {
    model.SetSelected(comp);
    model.DeleteSelection();
  }
  // After a deletion the search restarts from the first error.
  SetError(model.FirstError());
  ShowError();
}

void TErrorDlg::BitBtn4Click() {
  // Only hides; the check's state is kept, and OnNoError is not called.
  hide();
}

// Routed to To Scheme, so Escape or the close box only hides the dialog instead of ending it
// through done(Rejected).
void TErrorDlg::reject() {
  BitBtn4Click();
}

void TErrorDlg::Repaint() {
  FContext.Repaint();
}
