/*
 * Loads one component into the "Expression" page and writes it back, and moves among the tabbed
 * pages. SetComponent sets the controls from the component and the model in numbered steps.
 * UpdateComponent gathers them through WriteBackValues and commits them as one undo step, then
 * refreshes the main window's editors. Showing the dialog, changing page and hiding it all commit
 * the in-place grid edit and settle the data page. The parameter and equation pages write the
 * component back before they refill their grids. An event filter points the keypad at the focused
 * expression edit and handles Enter and the grid keys.
 */
#include "gui/dialogs/component_dlg.h"

#include "editor/component_commit.h"
#include "editor/component_edit.h"
#include "editor/time_unit_setting.h"
#include "expr/matrix_command.h"
#include "gui/dialogs/comp_frame.h"
#include "gui/dialogs/component_dlg_grid.h"
#include "gui/dialogs/matrix_dialog.h"
#include "gui/dialogs/multiline_dlg.h"
#include "gui/dialogs/unit_dialog.h"
#include "gui/editor_context.h"
#include "gui/memo_longstrings.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Always the last entry of both end combos; ChosenEnd maps it back to no component.
const char* const NoEnd = "[None]";

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::vector<std::string> ToLines(const QStringList& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(list.size()));
  for (const QString& line : list)
    lines.push_back(line.toStdString());
  return lines;
}

// The stored form's line breaks as the matrix parser reads them.
std::string DecodedLines(const std::string& expression) {
  // Lines are joined with "\r\n", with none before the first: the lines "a" and "b" give "a\r\nb".
  std::string text;
  const std::vector<std::string> lines = ExpressionLines(expression);
  for (size_t i = 0; i < lines.size(); ++i)
    text += (i ? "\r\n" : "") + lines[i];
  return text;
}

// A null component matches no kind.
bool IsKind(const TTovalComponent* comp, std::initializer_list<TComptype> kinds) {
  return comp && std::find(kinds.begin(), kinds.end(), comp->TheType()) != kinds.end();
}

} // namespace

// What writing back would store; compared with the component to know whether anything changes.

TComponentDlg::TComponentDlg(TEditorContext& context)
    : QDialog(&context.Window), FContext(context) {
  // The main window owns the dialog. All five pages are built before the tabs are added, and
  // SetupGrids and CreateGridMenu need both grid pages to exist.
  setObjectName("ComponentDlg");
  setWindowTitle("Edit a component");
  setModal(true);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  CompTab = CreateExpressionPage();
  DataTab = CreateDataPage();
  TabSheet4 = CreateGridPage(ParamGrid, "ParamGrid", "ParamEdit", "ParamUnitButton");
  TabSheet4->setObjectName("TabSheet4");
  EquationsTab = CreateGridPage(EqsGrid, "EqsGrid", "EqsEdit", "EqsUnitButton");
  EquationsTab->setObjectName("EquationsTab");
  ParamGrid->setAccessibleName("Parameters and initial values");
  EqsGrid->setAccessibleName("All equations");
  TabSheet3 = CreateSettingsPage();
  PageControl->addTab(CompTab, "Expression");
  PageControl->addTab(DataTab, "Data");
  PageControl->addTab(TabSheet4, "Parameters/initial values");
  PageControl->addTab(EquationsTab, "All Equations");
  PageControl->addTab(TabSheet3, "General model settings");
  SetupGrids();
  CreateGridMenu();
  ConnectDataPage();

  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  // Only OK is the default button, so Enter outside a multi-line memo accepts the dialog.
  CancelButton->setAutoDefault(false);
  HelpButton = new QPushButton("Help", this);
  HelpButton->setObjectName("HelpButton");
  HelpButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addWidget(HelpButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpButton, &QPushButton::clicked, this, [this] { FContext.HelpTopic("componentdlg"); });
  // Connected after the tabs are added: adding the first tab makes it current, and that must not
  // run PageChanged during construction.
  connect(PageControl, &QTabWidget::currentChanged, this, &TComponentDlg::PageChanged);
  resize(840, 660);
}

TComponentDlg::~TComponentDlg() = default;

TTovalModel& TComponentDlg::Model() const {
  return FContext.Model();
}

// On the data page this is its edit; on a grid page it is the grid's in-place edit; on the other
// pages it is null.
QLineEdit* TComponentDlg::CurrentEdit() const {
  if (DataPageCurrent())
    return DataEdit;
  return FCurrentGrid ? FCurrentGrid->Edit() : nullptr;
}

void TComponentDlg::SetComponent(TTovalComponent* Comp) {
  TTovalModel& model = Model();
  // 1.
  SetIfThenElseSilently(false);
  // The grids' in-place edits are hidden so that no edit stays open across a change of component.
  // The model's matrix flag sets both the settings box and the component's vector box.
  FTheComp = Comp;
  ParamGrid->HideEdit();
  EqsGrid->HideEdit();
  MatrixModelCheck->setChecked(model.IsMatrix());
  VectorCheck->setChecked(model.IsMatrix());
  TimeUnitEdit->setText(Q(model.TimeUnit()));
  // Without a component only the expression and data tabs are hidden; the model-wide pages stay.
  if (!Comp) {
    PageControl->setTabVisible(PageControl->indexOf(CompTab), false);
    ShowDataTab(false);
    return;
  }
  // 2.
  PageControl->setTabVisible(PageControl->indexOf(CompTab), true);
  EquationLongEdit->SetText(Q(Comp->ExpressionFmt()));
  // User functions and model equations get a memo at least four lines high, however few lines they
  // hold.
  int lines = EquationLongEdit->Count();
  if (IsKind(Comp, {ctUserFunction, ctModelEquations}))
    lines = std::max(lines, 4);
  // 3.
  const bool permanent = Comp->TheType() == ctPermanentVar;
  PermanentCheck->setVisible(IsKind(Comp, {ctAuxilvar, ctPermanentVar}));
  PermanentCheck->setChecked(permanent);
  InitialLabel->setVisible(permanent);
  InitialEdit->setVisible(permanent);
  // Always filled, even while hidden, so ticking "Permanent" later shows the stored initial value.
  InitialEdit->setText(Q(Comp->Expression2()));
  // 4.
  ApplyMemoHeight(lines);
  // 5.
  UnitEdit->setText(Q(Comp->TheUnit()));
  DescriptionEdit->setText(Q(Comp->Description()));
  SymbolEdit->setText(Q(Comp->Symbol()));
  TypeLabel->setText(Q(Comp->TypeStr()));
  // 6.
  LoadConnectionCombos();
  // 7.
  const bool extern_ = Comp->TheType() == ctExternvar;
  OutsideLabel->setVisible(extern_);
  OutsideCombo->setVisible(extern_);
  if (extern_)
    OutsideCombo->setCurrentIndex(static_cast<TExternvar*>(Comp)->OutsideRange());
  // 8 and 10 follow from the kind and the boxes, below; 9.
  IfThenElseCheck->setVisible(IsKind(Comp, {ctAuxilvar, ctFlow, ctTrain, ctPermanentVar}));
  // Ticked only when the box is visible and the expression is an iif. It is never unticked here,
  // because step 1 already cleared it without notice.
  if (!IfThenElseCheck->isHidden() && IsIifExpression(EquationLongEdit->Text().toStdString()))
    IfThenElseCheck->setChecked(true);
  // 11.
  Btns->SetComponent(Comp);
  // State variables, parameters and external variables take a value rather than a formula, so
  // their expression edit is 130 wide instead of 490.
  const bool valued = IsKind(Comp, {ctStatevar, ctParameter, ctExternvar});
  VectorCheck->setVisible(valued);
  const bool sized = model.IsMatrix() && IsKind(Comp, {ctStatevar, ctParameter});
  SizeLabel->setVisible(sized);
  RowsEdit->setVisible(sized);
  ColsEdit->setVisible(sized);
  SetSizeSilently(Comp->NRows(), Comp->NCols());
  // 12.
  ExpressionLabel->setText(Q(Comp->ExpressionType()) + ":");
  EquationEdit->setFixedWidth(valued ? 130 : 490);
  // 13.
  auto* connector = Comp->TheType() == ctConnector ? static_cast<TConnector*>(Comp) : nullptr;
  ResetCurveCheck->setChecked(false);
  // Shown only for a connector without the default curve, and unticked on every load.
  ResetCurveCheck->setVisible(connector && !connector->DefaultCurve());
  // 14.
  DataCheck->setVisible(IsKind(Comp, {ctStatevar, ctExternvar}));
  DataCheck->setChecked(Comp->HasData());
  // An external variable shows its data flag but cannot change it.
  DataCheck->setEnabled(!extern_);
  ShowDataTab(DataCheck->isChecked());
  // Only when loaded before showing does the view restart, with the headers "t" and the
  // component's symbol. While the dialog is showing, the data view is left as it is.
  if (!isVisible()) {
    FDataView.Clear(2, 100);
    FDataView.SetCell(0, 0, "t");
    FDataView.SetCell(1, 0, Comp->Symbol());
    DataViewReset();
  }
  // 15.
  ExternalCheck->setVisible(Comp->TheType() == ctUserFunction);
  // A user function with an empty expression counts as externally defined.
  ExternalCheck->setChecked(Comp->Expression().empty());
  UpdateExpressionVisibility();
  // After every load the keypad types into the expression memo until another edit gets the focus.
  Btns->SetCurrentEdit(EquationEdit);
  // Loaded while showing, as after a change of kind: lay out at once, not on the next event.
  if (isVisible())
    CompTab->layout()->activate();
}

void TComponentDlg::UpdateComponent() {
  TTovalModel& model = Model();
  // The time unit is written even without a component.
  model.SetTimeUnit(TimeUnitSetting(TimeUnitEdit->text().toStdString()));
  if (!FTheComp) {
    // Without a component the settings page still decides whether the model uses matrices.
    if (MatrixModelCheck->isChecked() != model.IsMatrix())
      model.SetIsMatrix(MatrixModelCheck->isChecked());
    return;
  }
  TTovalComponent* comp = FTheComp;
  // 1.
  if (IfThenElseCheck->isChecked()) {
    // Unticking and ticking again makes the box emit toggled twice, so whatever reacts to it runs
    // anew on the current text before the values are read.
    IfThenElseCheck->setChecked(false);
    IfThenElseCheck->setChecked(true);
  }
  // 3 goes first: it only changes the symbol edit, and the undo record needs its outcome.
  if (comp->TheType() == ctUserFunction && EquationLongEdit->Count() > 0) {
    // The first memo line names a user function; when no name can be read from it, the symbol
    // stays as typed.
    const std::string first = EquationLongEdit->Strings(0).toStdString();
    const std::string name = UserFunctionName(first);
    if (!name.empty())
      SymbolEdit->setText(Q(name));
  }
  // The rest goes in as one undo step.
  CommitComponent(model, *comp, WriteBackValues());
  // Does nothing unless the component is the model's selected one.
  RefreshMainEditors(comp);
  FContext.Repaint();
}

TComponentValues TComponentDlg::WriteBackValues() const {
  TComponentValues v;
  v.Expression = EditedExpression();
  v.Expression2 = InitialEdit->text().toStdString();
  v.Unit = UnitEdit->text().toStdString();
  v.Description = DescriptionEdit->text().toStdString();
  v.Symbol = SymbolEdit->text().toStdString();
  // With no item chosen the index is -1, and max turns it into the first OutsideRange value.
  v.Outside = static_cast<TOutsideRange>(std::max(0, OutsideCombo->currentIndex()));
  v.From = ChosenEnd(FromCombo, FTheComp->From());
  v.To = ChosenEnd(ToCombo, FTheComp->aTo());
  // A reset that is ticked but hidden does not count.
  v.ResetCurve = ResetCurveCheck->isChecked() && !ResetCurveCheck->isHidden();
  v.HasData = DataCheck->isChecked();
  v.IsMatrix = VectorCheck->isChecked();
  // Outside a vector the size stays as the component has it.
  v.NRows = FTheComp->NRows();
  v.NCols = FTheComp->NCols();
  if (!v.IsMatrix)
    return v;
  int ncol = -1, nrow = -1;
  // The parsed size wins over the spin boxes. If the expression gives 3 columns and 2 rows, those
  // are stored; if a count stays -1 or is 0, the spin box's value is used.
  TMatrixCommand().GetColRow(DecodedLines(v.Expression), ncol, nrow);
  v.NRows = nrow >= 1 ? nrow : RowsEdit->value();
  v.NCols = ncol >= 1 ? ncol : ColsEdit->value();
  return v;
}

std::string TComponentDlg::EditedExpression() const {
  // An externally defined function has no body here.
  if (ExternalCheck->isChecked() && !ExternalCheck->isHidden())
    return {};
  return ExpressionFromLines(ToLines(EquationLongEdit->Lines()));
}

void TComponentDlg::LoadConnectionCombos() {
  // For other kinds the combos are hidden and disabled, but they are still filled.
  const bool shown = IsKind(FTheComp, {ctConnector, ctFlow, ctTrain, ctTextOnly});
  for (QWidget* w : std::initializer_list<QWidget*>{FromLabel, FromCombo, ToLabel, ToCombo}) {
    w->setVisible(shown);
    w->setEnabled(shown);
  }
  FillEndCombo(FromCombo, true, FTheComp->From());
  FillEndCombo(ToCombo, false, FTheComp->aTo());
}

void TComponentDlg::FillEndCombo(QComboBox* combo, bool aFrom, TTovalComponent* current) {
  TTovalModel& model = Model();
  QStringList items;
  // Only the connecting kinds can be attached to anything.
  if (FTheComp->IsConnector()) {
    for (const auto& c : model.ComponentList()) {
      // The current end is always listed, even when CanConnect now rejects it, so an unchanged end
      // survives.
      if (c.get() == current || model.CanConnect(FTheComp, c.get(), aFrom))
        items.append(Q(c->Symbol()));
    }
  }
  items.append(NoEnd);
  combo->clear();
  combo->addItems(items);
  // The current end's symbol is selected, or the last entry, NoEnd, when there is none.
  combo->setCurrentIndex(current ? combo->findText(Q(current->Symbol())) : combo->count() - 1);
}

TTovalComponent* TComponentDlg::ChosenEnd(const QComboBox* combo, TTovalComponent* current) const {
  const QString chosen = combo->currentText();
  if (chosen == NoEnd || chosen.isEmpty())
    return nullptr;
  // An unchanged end returns the same pointer without looking the symbol up.
  if (current && Q(current->Symbol()) == chosen)
    return current;
  return Model().FindComponent(chosen.toStdString());
}

void TComponentDlg::RefreshMainEditors(TTovalComponent* comp) {
  if (Model().Selected() != comp)
    return;
  FContext.SetEditorText(ieText, comp->Text());
  FContext.SetEditorText(ieSymbol, comp->Symbol());
  FContext.SetEditorText(ieExpression, comp->Expression());
}

void TComponentDlg::showEvent(QShowEvent* event) {
  // The page is switched with signals blocked, so PageChanged does not run. PageShown is called by
  // hand after the base event and PrepareDataState. The dialog is then centred on the main
  // window's frame.
  setWindowTitle(FTheComp ? "Edit component" : "Parameters/initial values");
  LoadModelMemo();
  QWidget* page = FTheComp ? CompTab : TabSheet4;
  {
    const QSignalBlocker blocker(PageControl);
    PageControl->setCurrentWidget(page);
  }
  QDialog::showEvent(event);
  PrepareDataState();
  PageShown(page);
  const QRect owner = FContext.Window.frameGeometry();
  move(owner.center() - rect().center());
}

void TComponentDlg::hideEvent(QHideEvent* event) {
  // The open grid edit is committed before the data page is settled and the dialog hides.
  if (FCurrentGrid)
    FCurrentGrid->CommitEdit();
  SettleDataOnHide();
  QDialog::hideEvent(event);
}

void TComponentDlg::PageChanged(int index) {
  // The edit of the grid being left is committed and hidden before the new page is shown.
  if (FCurrentGrid) {
    FCurrentGrid->CommitEdit();
    FCurrentGrid->HideEdit();
  }
  if (FDataShown)
    LeaveDataPage();
  PageShown(PageControl->widget(index));
}

void TComponentDlg::PageShown(QWidget* page) {
  // Reset first, so that every page except the two grid pages has no current grid. Each grid page
  // writes the component back before refilling, so its grid shows the values just edited.
  FCurrentGrid = nullptr;
  if (page == TabSheet4) {
    UpdateComponent();
    FillParamGrid();
    FCurrentGrid = ParamGrid;
  } else if (page == EquationsTab) {
    UpdateComponent();
    FillEqsGrid();
    FCurrentGrid = EqsGrid;
  } else if (page == DataTab) {
    DataTabShow();
  }
  UpdateGridMenu();
  UpdateDataMenu();
}

bool TComponentDlg::eventFilter(QObject* watched, QEvent* event) {
  // Focus on any expression edit, or on the equation grid's edit, retargets the keypad. Focus
  // events are never consumed here.
  if (event->type() == QEvent::FocusIn) {
    if (watched == EquationEdit || watched == IfEdit || watched == ThenEdit ||
        watched == ElseEdit || watched == EqsGrid->Edit())
      Btns->SetCurrentEdit(static_cast<QWidget*>(watched));
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // With a memo of at most one line, Enter clicks OK and the key is consumed.
  if (watched == EquationEdit && FMemoLines <= 1 &&
      (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
    // A one-line memo takes no line breaks: Enter is the dialog's.
    OKButton->click();
    return true;
  }
  // Keys in a grid or its edit go to GridKey, which decides whether they are consumed.
  if (GridOf(watched) && GridKey(GridOf(watched), watched, key))
    return true;
  return QDialog::eventFilter(watched, event);
}
