// The "Expression" page: one component's symbol, expression, unit and the choices of its kind.
#include "gui/dialogs/component_dlg.h"

#include "gui/dialogs/comp_frame.h"
#include "gui/dialogs/matrix_dialog.h"
#include "gui/dialogs/multiline_dlg.h"
#include "gui/dialogs/unit_dialog.h"
#include "gui/editor_context.h"
#include "gui/memo_longstrings.h"
#include "editor/component_edit.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Returns the widget so it can be named where it is created.
template <class TWidget> TWidget* Named(TWidget* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// An edit whose label sits apart from it in the layout, so the name says what the label says.
template <class TWidget>
TWidget* Named(TWidget* widget, const char* name, const QString& accessibleName) {
  widget->setAccessibleName(accessibleName);
  return Named(widget, name);
}

QCheckBox* Check(const QString& caption, const char* name, QWidget* parent) {
  return Named(new QCheckBox(caption, parent), name);
}

// A "..." tool button with the given tip.
QToolButton* DotsButton(const char* name, const QString& hint, QWidget* parent) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText("...");
  button->setToolTip(hint);
  return button;
}

} // namespace

QWidget* TComponentDlg::CreateExpressionPage() {
  auto* page = new QWidget;
  page->setObjectName("CompTab");

  TypeLabel = Named(new QLabel(page), "TypeLabel");
  QFont bold = TypeLabel->font();
  bold.setBold(true);
  TypeLabel->setFont(bold);
  PermanentCheck = Check("Permanent variable?", "PermanentCheck", page);
  auto* top = new QHBoxLayout;
  top->addWidget(TypeLabel);
  top->addStretch(1);
  top->addWidget(PermanentCheck);

  InitialLabel = Named(new QLabel("Initial value:", page), "InitialLabel");
  // The label is kept apart so other code can hide it with the edit.
  InitialEdit = Named(new QLineEdit(page), "InitialEdit", "Initial value");
  InitialEdit->setFixedWidth(200);
  auto* initial = new QHBoxLayout;
  initial->addWidget(InitialLabel);
  initial->addWidget(InitialEdit);
  initial->addStretch(1);

  IfThenElseCheck = Check("Conditional expression: If Then Else", "IfThenElseCheck", page);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(CreateExpressionRow(page));
  layout->addLayout(initial);
  layout->addWidget(IfThenElseCheck);
  layout->addWidget(CreateChoicesRow(page));
  // The keypad takes the page's spare height.
  Btns = new TCompFrame(FContext, page);
  Btns->setObjectName("Btns");
  layout->addWidget(Btns, 1);
  // Kinds without a keypad keep their rows at the top.
  layout->addStretch(0);
  ConnectExpressionPage();
  return page;
}

// Symbol, "=", expression, description, unit and its "...", on one row under their labels.
QWidget* TComponentDlg::CreateExpressionRow(QWidget* page) {
  auto* row = new QWidget(page);
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);

  SymbolLabel = Named(new QLabel("Symbol:", row), "SymbolLabel");
  SymbolEdit = Named(new QLineEdit(row), "SymbolEdit", "Symbol");
  SymbolEdit->setFixedWidth(90);
  EqualLabel = Named(new QLabel("=", row), "EqualLabel");
  ExpressionLabel = Named(new QLabel("Expression:", row), "ExpressionLabel");
  EquationEdit = Named(new QTextEdit(row), "EquationEdit", "Expression");
  EquationEdit->setAcceptRichText(false);
  EquationEdit->setTabChangesFocus(true);
  EquationEdit->document()->setDocumentMargin(2);
  EquationEdit->setFixedWidth(490);
  // The expression is read and written through EquationLongEdit, with Text, SetText, Lines and
  // Count, not through EquationEdit directly.
  EquationLongEdit = new TMemoLongstrings(EquationEdit, this);
  ExpandButton = DotsButton("ExpandButton", "Edit in a larger window", row);

  // The If, Then and Else rows take the expression's place while the box is ticked.
  FIfThenElseRows = Named(new QWidget(row), "IfThenElseRows");
  auto* rows = new QGridLayout(FIfThenElseRows);
  rows->setContentsMargins(0, 0, 0, 0);
  IfLabel = Named(new QLabel("If", FIfThenElseRows), "IfLabel");
  IfEdit = Named(new QLineEdit(FIfThenElseRows), "IfEdit", "If");
  ThenLabel = Named(new QLabel("Then", FIfThenElseRows), "ThenLabel");
  ThenEdit = Named(new QLineEdit(FIfThenElseRows), "ThenEdit", "Then");
  ElseLabel = Named(new QLabel("Else", FIfThenElseRows), "ElseLabel");
  ElseEdit = Named(new QLineEdit(FIfThenElseRows), "ElseEdit", "Else");
  int line = 0;
  // Each label goes in column 0 and its edit in column 1, on rows 0, 1 and 2.
  for (auto [label, edit] :
       {std::pair{IfLabel, IfEdit}, {ThenLabel, ThenEdit}, {ElseLabel, ElseEdit}}) {
    rows->addWidget(label, line, 0);
    rows->addWidget(edit, line++, 1);
  }
  // As wide as EquationEdit, so swapping the two does not shift the description and unit columns.
  FIfThenElseRows->setFixedWidth(490);
  FIfThenElseRows->hide();

  DescriptionLabel = Named(new QLabel("Description:", row), "DescriptionLabel");
  DescriptionEdit = Named(new QLineEdit(row), "DescriptionEdit", "Description");
  UnitLabel = Named(new QLabel("Unit:", row), "UnitLabel");
  UnitEdit = Named(new QLineEdit(row), "UnitEdit", "Unit");
  UnitEdit->setFixedWidth(90);
  UnitButton = DotsButton("UnitButton", "Edit the unit", row);

  grid->addWidget(SymbolLabel, 0, 0);
  grid->addWidget(ExpressionLabel, 0, 2, 1, 2);
  grid->addWidget(DescriptionLabel, 0, 4);
  grid->addWidget(UnitLabel, 0, 5, 1, 2);
  grid->addWidget(SymbolEdit, 1, 0, Qt::AlignTop);
  grid->addWidget(EqualLabel, 1, 1, Qt::AlignTop);
  grid->addWidget(EquationEdit, 1, 2, Qt::AlignTop);
  // Shares grid cell 1, 2 with EquationEdit; UpdateExpressionVisibility shows at most one of them.
  grid->addWidget(FIfThenElseRows, 1, 2, Qt::AlignTop);
  grid->addWidget(ExpandButton, 1, 3, Qt::AlignTop);
  grid->addWidget(DescriptionEdit, 1, 4, Qt::AlignTop);
  grid->addWidget(UnitEdit, 1, 5, Qt::AlignTop);
  grid->addWidget(UnitButton, 1, 6, Qt::AlignTop);
  // The description column takes the spare width of the row.
  grid->setColumnStretch(4, 1);
  return row;
}

// The kind's own choices: ends, data range, sizes and boxes.
QWidget* TComponentDlg::CreateChoicesRow(QWidget* page) {
  auto* row = new QWidget(page);
  auto* layout = new QVBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);

  FromLabel = Named(new QLabel("Connects", row), "FromLabel");
  FromCombo = Named(new QComboBox(row), "FromCombo", "Connects from");
  ToLabel = Named(new QLabel("with", row), "ToLabel");
  ToCombo = Named(new QComboBox(row), "ToCombo", "Connects with");
  for (QComboBox* combo : {FromCombo, ToCombo}) {
    combo->setMinimumContentsLength(12);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  }
  auto* ends = new QHBoxLayout;
  ends->addWidget(FromLabel);
  ends->addWidget(FromCombo);
  ends->addWidget(ToLabel);
  ends->addWidget(ToCombo);
  ends->addStretch(1);

  OutsideLabel = Named(new QLabel("Outside data range:", row), "OutsideLabel");
  OutsideCombo = Named(new QComboBox(row), "OutsideCombo", "Outside data range");
  OutsideCombo->addItems({"Use default value", "Cycle time series",
                          "Do not interpolate between data points", "Cycle+do not interpolate"});
  auto* outside = new QHBoxLayout;
  outside->addWidget(OutsideLabel);
  outside->addWidget(OutsideCombo);
  outside->addStretch(1);

  VectorCheck = Check("Vector/Matrix variable?", "VectorCheck", row);
  SizeLabel = Named(new QLabel("Size (Rows, Columns):", row), "SizeLabel");
  RowsEdit = Named(new QSpinBox(row), "RowsEdit", "Rows");
  ColsEdit = Named(new QSpinBox(row), "ColsEdit", "Columns");
  // The sizes run from 1 to 1000000, so a size is never zero.
  for (QSpinBox* edit : {RowsEdit, ColsEdit})
    edit->setRange(1, 1000000);
  auto* size = new QHBoxLayout;
  size->addWidget(VectorCheck);
  size->addSpacing(16);
  size->addWidget(SizeLabel);
  size->addWidget(RowsEdit);
  size->addWidget(ColsEdit);
  size->addStretch(1);

  ResetCurveCheck = Check("Reset to default curve", "ResetCurveCheck", row);
  DataCheck = Check("Observation data availlable?", "DataCheck", row);
  ExternalCheck = Check("Externally defined MATLAB function", "ExternalCheck", row);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(ResetCurveCheck);
  boxes->addWidget(DataCheck);
  boxes->addWidget(ExternalCheck);
  boxes->addStretch(1);

  layout->addLayout(ends);
  layout->addLayout(outside);
  layout->addLayout(size);
  layout->addLayout(boxes);
  return row;
}

void TComponentDlg::ConnectExpressionPage() {
  connect(PermanentCheck, &QCheckBox::clicked, this, &TComponentDlg::PermanentCheckClick);
  connect(IfThenElseCheck, &QCheckBox::toggled, this, &TComponentDlg::IfThenElseToggled);
  connect(ExternalCheck, &QCheckBox::toggled, this, [this] { UpdateExpressionVisibility(); });
  // VectorCheck is mirrored into MatrixModelCheck without that check's own signals.
  connect(VectorCheck, &QCheckBox::toggled, this, [this](bool ticked) {
    const QSignalBlocker blocker(MatrixModelCheck);
    MatrixModelCheck->setChecked(ticked);
  });
  // Each change of either size runs SizeChanged, which may rewrite the expression; SetSizeSilently
  // avoids that.
  connect(RowsEdit, &QSpinBox::valueChanged, this, &TComponentDlg::SizeChanged);
  connect(ColsEdit, &QSpinBox::valueChanged, this, &TComponentDlg::SizeChanged);
  connect(ExpandButton, &QToolButton::clicked, this, &TComponentDlg::ExpandButtonClick);
  connect(UnitButton, &QToolButton::clicked, this, &TComponentDlg::UnitButtonClick);
  // The dialog's eventFilter sees the events of the expression edit and the three conditional
  // edits.
  for (QWidget* edit : std::initializer_list<QWidget*>{EquationEdit, IfEdit, ThenEdit, ElseEdit})
    edit->installEventFilter(this);
}

// User functions and model equations get at least 4 lines, so 1 gives 4 and 6 gives 6; other kinds
// keep the count.
int TComponentDlg::MemoLines(int count) const {
  if (FTheComp &&
      (FTheComp->TheType() == ctUserFunction || FTheComp->TheType() == ctModelEquations))
    return std::max(count, 4);
  return count;
}

void TComponentDlg::ApplyMemoHeight(int lines) {
  // Limited to 1 to 4 lines, so 6 gives 4; each line is as high as the symbol edit's hinted
  // height, and a scroll bar is allowed only for more than one line.
  FMemoLines = std::clamp(lines, 1, 4);
  EquationEdit->setFixedHeight(FMemoLines * SymbolEdit->sizeHint().height());
  EquationEdit->setVerticalScrollBarPolicy(FMemoLines > 1 ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
}

void TComponentDlg::UpdateExpressionVisibility() {
  // Without a component nothing is changed.
  if (!FTheComp)
    return;
  const TComptype kind = FTheComp->TheType();
  const bool hasMemo = kind != ctConnector && kind != ctCloud;
  // The conditional rows count only while their check box is visible too.
  const bool conditional = IfThenElseCheck->isChecked() && !IfThenElseCheck->isHidden();
  const bool external = kind == ctUserFunction && ExternalCheck->isChecked();
  const bool memo = hasMemo && !conditional && !external;
  ExpressionLabel->setVisible(hasMemo && !external);
  EquationEdit->setVisible(memo);
  FIfThenElseRows->setVisible(hasMemo && conditional);
  // The expand button shows for the memo of a matrix model whose kind is not a flow kind, or for
  // model equations.
  ExpandButton->setVisible(memo &&
                           ((Model().IsMatrix() && !IsFlowKind(kind)) || kind == ctModelEquations));
  // User functions and model equations have no unit and no "=".
  const bool unit = hasMemo && kind != ctUserFunction && kind != ctModelEquations;
  for (QWidget* w : std::initializer_list<QWidget*>{UnitEdit, UnitButton, UnitLabel, EqualLabel})
    w->setVisible(unit);
  const bool described = kind == ctStatevar || kind == ctParameter || kind == ctExternvar;
  DescriptionLabel->setVisible(described);
  DescriptionEdit->setVisible(described);
  // Connectors and clouds get no keypad; vectorizing is offered only in a matrix model.
  Btns->setVisible(hasMemo);
  Btns->SetVectorizeVisible(hasMemo && Model().IsMatrix());
}

// The toggled signal is blocked, so the expression is neither split nor folded; the three edits
// are emptied.
void TComponentDlg::SetIfThenElseSilently(bool ticked) {
  const QSignalBlocker blocker(IfThenElseCheck);
  IfThenElseCheck->setChecked(ticked);
  IfEdit->clear();
  ThenEdit->clear();
  ElseEdit->clear();
}

void TComponentDlg::IfThenElseToggled(bool ticked) {
  // Ticking splits the current expression into the three edits; unticking folds them back into the
  // expression and empties them.
  if (ticked) {
    const TIifParts parts = SplitIif(EquationLongEdit->Text().toStdString());
    IfEdit->setText(Q(parts.If));
    ThenEdit->setText(Q(parts.Then));
    ElseEdit->setText(Q(parts.Else));
  } else {
    const TIifParts parts{IfEdit->text().toStdString(), ThenEdit->text().toStdString(),
                          ElseEdit->text().toStdString()};
    EquationLongEdit->SetText(Q(FoldIif(parts)));
    IfEdit->clear();
    ThenEdit->clear();
    ElseEdit->clear();
  }
  UpdateExpressionVisibility();
  // The keypad then writes into the Then edit or into the expression memo.
  Btns->SetCurrentEdit(ticked ? static_cast<QWidget*>(ThenEdit) : EquationEdit);
}

// Signals are blocked so SizeChanged does not rewrite the expression.
void TComponentDlg::SetSizeSilently(int rows, int cols) {
  const QSignalBlocker rowBlocker(RowsEdit);
  const QSignalBlocker colBlocker(ColsEdit);
  RowsEdit->setValue(rows);
  ColsEdit->setValue(cols);
}

void TComponentDlg::SizeChanged() {
  const std::string text = EquationLongEdit->Text().toStdString();
  // A blank expression is left alone; when ResizedValue returns false the text is not changed.
  if (QString::fromStdString(text).trimmed().isEmpty())
    return;
  std::string resized;
  if (ResizedValue(text, RowsEdit->value(), ColsEdit->value(), resized))
    EquationLongEdit->SetText(Q(resized));
}

void TComponentDlg::ExpandButtonClick() {
  if (!FTheComp)
    return;
  // State variables and parameters open the matrix dialog; other kinds open the multiline editor.
  if (FTheComp->TheType() == ctStatevar || FTheComp->TheType() == ctParameter)
    ExpandMatrix();
  else
    ExpandMultiline();
}

void TComponentDlg::ExpandMatrix() {
  if (!FMatrixDialog)
    FMatrixDialog = new TMatrixDialog(FContext);
  const QString oldText = EquationLongEdit->Text();
  const int oldRows = RowsEdit->value(), oldCols = ColsEdit->value();
  FMatrixDialog->ComponentLabel->setText(Q(FTheComp->TypeStr()) +
                                         " name:  " + Q(FTheComp->Symbol()));
  // The memo is detached and the size spin boxes blocked while the old size is loaded, then the
  // memo is attached so the dialog works on the expression itself.
  FMatrixDialog->SetExpressionLongMemo(nullptr);
  {
    const QSignalBlocker rowBlocker(FMatrixDialog->RowUpDown);
    const QSignalBlocker colBlocker(FMatrixDialog->ColUpDown);
    FMatrixDialog->RowUpDown->setValue(oldRows);
    FMatrixDialog->ColUpDown->setValue(oldCols);
  }
  FMatrixDialog->SetExpressionLongMemo(EquationLongEdit);
  // On accept only the size is copied back, without signals; on cancel the old text and size are
  // restored, as the dialog may have changed the memo.
  if (FMatrixDialog->exec() == QDialog::Accepted) {
    SetSizeSilently(FMatrixDialog->RowUpDown->value(), FMatrixDialog->ColUpDown->value());
    return;
  }
  EquationLongEdit->SetText(oldText);
  SetSizeSilently(oldRows, oldCols);
}

void TComponentDlg::ExpandMultiline() {
  if (!FMultilineDialog)
    FMultilineDialog = new TMultilineDialog(FContext);
  FMultilineDialog->Btns->SetComponent(FTheComp);
  // Every memo line is one stored line, empty ones included, until the expression is stored.
  FMultilineDialog->SetExpression(EquationLongEdit->Lines().join("\\n").toStdString());
  if (FMultilineDialog->exec() != QDialog::Accepted)
    return;
  // After accepting, the memo height follows the new line count, at least 4 lines for user
  // functions and model equations and at most 4 for any kind.
  EquationLongEdit->SetText(Q(FMultilineDialog->Expression()));
  ApplyMemoHeight(MemoLines(EquationLongEdit->Count()));
}

bool TComponentDlg::AskUnit(QString& unit) {
  return TUnitDialog::AskUnit(FUnitDialog, FContext, unit);
}

void TComponentDlg::UnitButtonClick() {
  TUnitDialog::EditUnit(FUnitDialog, FContext, UnitEdit);
}

void TComponentDlg::PermanentCheckClick() {
  if (!FTheComp)
    return;
  // The dialog's edits are stored in the component first, so they carry over to the changed type.
  UpdateComponent();
  // Ticked makes a permanent variable, unticked an auxiliary variable.
  const TComptype kind = PermanentCheck->isChecked() ? ctPermanentVar : ctAuxilvar;
  TTovalComponent* changed = Model().ChangeType(FTheComp, kind);
  // When ChangeType returns null, the dialog shows the old component again.
  SetComponent(changed ? changed : FTheComp);
}
