// The settings page: its controls mirror the "simtime", "out", "ax" and "solver" command lines
// and every change writes its line back; the time unit goes to the model.
#include "gui/dialogs/model_dlg.h"

#include "editor/time_unit_setting.h"
#include "gui/dialogs/unit_dialog.h"
#include "gui/editor_context.h"
#include "modelfile/document.h"
#include "scheme/model/model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

QLineEdit* Edit(const char* name, const QString& hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setToolTip(hint);
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("0000000000"));
  return edit;
}

QComboBox* PickList(const char* name, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  // Sizing to the contents would measure every element of a large model.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The combo keeps a width of ten characters however long its entries are.
  combo->setMinimumContentsLength(10);
  return combo;
}

// The buddy lets the label's mnemonic move focus to the box the label names.
QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QStringList ToQStrings(const std::vector<std::string>& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items)
    list.append(QString::fromStdString(item));
  return list;
}

std::string Text(const QLineEdit* edit) {
  return edit->text().toStdString();
}

} // namespace

// Each group is built without a parent and handed to the sheet afterwards. The four groups form a
// two by two grid, the Default button sits on row 2 across both columns, and the stretch on row 3
// keeps everything at the top.
QWidget* TModelDlg::CreateSettingsSheet() {
  auto* sheet = new QWidget;
  sheet->setObjectName("SettingsSheet");
  QWidget* simtime = CreateSimtimeGroup();
  QWidget* plot = CreatePlotGroup();
  QWidget* axes = CreateAxisGroup();
  QWidget* solver = CreateSolverGroup();
  simtime->setParent(sheet);
  plot->setParent(sheet);
  axes->setParent(sheet);
  solver->setParent(sheet);
  DefaultsBtn = new QPushButton("Default", sheet);
  DefaultsBtn->setObjectName("DefaultsBtn");
  DefaultsBtn->setAutoDefault(false);

  auto* layout = new QGridLayout(sheet);
  layout->addWidget(simtime, 0, 0);
  layout->addWidget(plot, 0, 1);
  layout->addWidget(axes, 1, 0);
  layout->addWidget(solver, 1, 1);
  auto* defaults = new QHBoxLayout;
  defaults->addStretch(1);
  defaults->addWidget(DefaultsBtn);
  layout->addLayout(defaults, 2, 0, 1, 2);
  layout->setRowStretch(3, 1);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  return sheet;
}

// The three simtime boxes hold start, end and output step count. WriteSimtime passes them to
// SimtimeLine in that order, and ReadCommands fills them from arguments 1 to 3. The time unit row
// belongs to the model, not to the simtime line.
QWidget* TModelDlg::CreateSimtimeGroup() {
  auto* group = new QGroupBox("Simulation settings (simtime)");
  StarttEdit = Edit("StarttEdit", "Start time of a default run", group);
  tstepEdit = Edit("tstepEdit", "End time of a default run", group);
  nDaysEdit = Edit("nDaysEdit", "Number of steps for output", group);
  auto* grid = new QGridLayout(group);
  grid->addWidget(Label("Start time:", StarttEdit, group), 0, 0);
  grid->addWidget(StarttEdit, 0, 1);
  grid->addWidget(HelpButton("simtime", group), 0, 2);
  grid->addWidget(Label("Number of time steps to run:", tstepEdit, group), 1, 0);
  grid->addWidget(tstepEdit, 1, 1);
  grid->addWidget(Label("Number of steps for output (empty = max)", nDaysEdit, group), 2, 0);
  grid->addWidget(nDaysEdit, 2, 1);
  QPushButton* second = HelpButton("simtime", group);
  second->setObjectName("simtimeHelpBtn2");
  grid->addWidget(second, 2, 2);
  TimeUnitEdit = Edit("TimeUnitEdit", "The unit of t, for the unit check; blank: none", group);
  TimeUnitButton = new QToolButton(group);
  TimeUnitButton->setObjectName("TimeUnitButton");
  TimeUnitButton->setText("...");
  TimeUnitButton->setToolTip("Edit the unit");
  grid->addWidget(Label("Time unit (blank = none):", TimeUnitEdit, group), 3, 0);
  grid->addWidget(TimeUnitEdit, 3, 1);
  grid->addWidget(TimeUnitButton, 3, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(4, 1);
  return group;
}

// The spin box chooses which plot's "out" lines the X and Y boxes show and write. It starts at 1
// and runs to 999.
QWidget* TModelDlg::CreatePlotGroup() {
  auto* group = new QGroupBox("Time plot settings (out)");
  PlotNoEdit = new QSpinBox(group);
  PlotNoEdit->setObjectName("PlotNoEdit");
  PlotNoEdit->setRange(1, 999);
  PlotNoEdit->setValue(1);
  tEdit = Edit("tEdit", "", group);
  outEdit = Edit("outEdit", "", group);
  auto* grid = new QGridLayout(group);
  grid->addWidget(Label("Plot Number:", PlotNoEdit, group), 0, 0);
  grid->addWidget(PlotNoEdit, 0, 1, Qt::AlignLeft);
  grid->addWidget(HelpButton("out", group), 0, 2);
  grid->addWidget(Label("X axis:", tEdit, group), 1, 0);
  grid->addWidget(tEdit, 1, 1, 1, 2);
  grid->addWidget(Label("Y axis (list)", outEdit, group), 2, 0);
  grid->addWidget(outEdit, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
  return group;
}

// The header row labels the columns and rows 1 to 3 hold x, y and z. FAxes ties each axis letter
// to its combo and range boxes, so the other methods handle all three axes in one loop.
QWidget* TModelDlg::CreateAxisGroup() {
  auto* group = new QGroupBox("Phase plane settings (ax)");
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel("Variable/parameter", group), 0, 1);
  grid->addWidget(new QLabel("Minimum:", group), 0, 2);
  grid->addWidget(new QLabel("Maximum:", group), 0, 3);
  grid->addWidget(HelpButton("ax", group), 0, 4);
  XaxCombo = PickList("XaxCombo", group);
  MinXaxEdit = Edit("MinXaxEdit", "", group);
  MaxXaxEdit = Edit("MaxXaxEdit", "", group);
  Yaxcombo = PickList("Yaxcombo", group);
  MinYaxEdit = Edit("MinYaxEdit", "", group);
  MaxYaxEdit = Edit("MaxYaxEdit", "", group);
  ZaxCombo = PickList("ZaxCombo", group);
  MinZaxEdit = Edit("MinZaxEdit", "", group);
  MaxZaxEdit = Edit("MaxZaxEdit", "", group);
  FAxes[0] = {'x', XaxCombo, MinXaxEdit, MaxXaxEdit};
  FAxes[1] = {'y', Yaxcombo, MinYaxEdit, MaxYaxEdit};
  FAxes[2] = {'z', ZaxCombo, MinZaxEdit, MaxZaxEdit};
  int row = 1;
  for (const TAxis& axis : FAxes) {
    // The label is built from the axis letter, e.g. "x:".
    grid->addWidget(Label(QString(axis.Name) + ":", axis.Combo, group), row, 0);
    grid->addWidget(axis.Combo, row, 1);
    grid->addWidget(axis.Min, row, 2);
    grid->addWidget(axis.Max, row, 3, 1, 2);
    ++row;
  }
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(row, 1);
  return group;
}

QWidget* TModelDlg::CreateSolverGroup() {
  auto* group = new QGroupBox("Solver settings (solver)");
  SolverCombo = PickList("SolverCombo", group);
  RelTolEdit = Edit("RelTolEdit", "", group);
  StepSizeEdit = Edit("StepSizeEdit", "", group);
  // Stays hidden until UpdateSolverFields finds a fixed-step solver.
  StepSizeEdit->hide();
  RelTolLabel = Label("Relative tolerance", RelTolEdit, group);
  RelTolLabel->setObjectName("RelTolLabel");
  AbsTolEdit = Edit("AbsTolEdit", "", group);
  AbsTolLabel = Label("Absolute tolerance:", AbsTolEdit, group);
  AbsTolLabel->setObjectName("AbsTolLabel");
  auto* grid = new QGridLayout(group);
  grid->addWidget(Label("Solver:", SolverCombo, group), 0, 0);
  grid->addWidget(SolverCombo, 0, 1);
  grid->addWidget(HelpButton("solver", group), 0, 2);
  grid->addWidget(RelTolLabel, 1, 0);
  // The step size takes the relative tolerance's place for fixed-step solvers.
  grid->addWidget(RelTolEdit, 1, 1, 1, 2);
  grid->addWidget(StepSizeEdit, 1, 1, 1, 2);
  grid->addWidget(AbsTolLabel, 2, 0);
  grid->addWidget(AbsTolEdit, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
  return group;
}

void TModelDlg::ConnectSettings() {
  // Any edit in one of the three simtime boxes rewrites the whole simtime line.
  for (QLineEdit* edit : {StarttEdit, tstepEdit, nDaysEdit})
    connect(edit, &QLineEdit::textChanged, this, &TModelDlg::WriteSimtime);
  // FAxes and the boxes are set by CreateSettingsSheet, so that method must run before this one.
  for (int i = 0; i < 3; ++i) {
    // i is captured by value, so each axis's three signals write that axis only.
    auto write = [this, i] { WriteAxis(FAxes[i]); };
    connect(FAxes[i].Combo, &QComboBox::currentIndexChanged, this, write);
    // The z range is written like x and y, so that it never waits for a change of variable.
    connect(FAxes[i].Min, &QLineEdit::textChanged, this, write);
    connect(FAxes[i].Max, &QLineEdit::textChanged, this, write);
  }
  // A solver change first shows the matching fields, then writes the line.
  connect(SolverCombo, &QComboBox::currentIndexChanged, this, &TModelDlg::SolverComboChange);
  for (QLineEdit* edit : {RelTolEdit, AbsTolEdit, StepSizeEdit})
    connect(edit, &QLineEdit::textChanged, this, &TModelDlg::WriteSolver);
  connect(PlotNoEdit, &QSpinBox::valueChanged, this, &TModelDlg::PlotNoChange);
  connect(outEdit, &QLineEdit::textChanged, this, &TModelDlg::outEditChange);
  connect(tEdit, &QLineEdit::textChanged, this, &TModelDlg::tEditChange);
  // Switching to the settings tab reloads the boxes from the command lines.
  connect(PageControl1, &QTabWidget::currentChanged, this, &TModelDlg::PageChange);
  connect(DefaultsBtn, &QPushButton::clicked, this, &TModelDlg::DefaultsBtnClick);
  connect(TimeUnitEdit, &QLineEdit::textChanged, this, &TModelDlg::TimeUnitEditChange);
  connect(TimeUnitButton, &QToolButton::clicked, this, &TModelDlg::TimeUnitButtonClick);
}

// The blocker keeps textChanged from firing, so the box changes without rewriting any line.
void TModelDlg::SetEditSilently(QLineEdit* edit, const QString& text) {
  const QSignalBlocker blocker(edit);
  edit->setText(text);
}

// Qt::MatchFixedString compares without case, so a stored "X1" selects an existing "x1". A name
// that is not in the list is appended and chosen. Signals are blocked, so nothing is written.
void TModelDlg::SelectOrAdd(QComboBox* combo, const QString& item) {
  const QSignalBlocker blocker(combo);
  int index = combo->findText(item, Qt::MatchFixedString);
  if (index < 0) {
    combo->addItem(item);
    index = combo->count() - 1;
  }
  combo->setCurrentIndex(index);
}

void TModelDlg::FillSolverList() {
  // FSolvers is kept for the IsFixed lookups and for SolverLine.
  FSolvers = SolverList(Document().Model().ModelKind());
  // With the combo blocked, the refill neither updates the tolerance fields nor writes the solver
  // line.
  const QSignalBlocker blocker(SolverCombo);
  SolverCombo->clear();
  SolverCombo->addItems(ToQStrings(FSolvers.Items));
}

// Every box is set with its signals blocked, so the defaults appear in the boxes while no command
// line is rewritten.
void TModelDlg::DefaultsBtnClick() {
  TTovalModel& model = Document().Model();
  const TSettingsDefaults d = SettingsDefaults(model);
  SetEditSilently(StarttEdit, QString::fromStdString(d.Start));
  SetEditSilently(tstepEdit, QString::fromStdString(d.End));
  SetEditSilently(nDaysEdit, QString::fromStdString(d.OutputSteps));
  SetEditSilently(tEdit, QString::fromStdString(d.PlotX));

  // Each axis combo is refilled with the model's axis items. After the refill its first item is
  // current.
  const QStringList items = ToQStrings(AxisItems(model));
  for (const TAxis& axis : FAxes) {
    SetEditSilently(axis.Min, QString::fromStdString(d.Minimum));
    SetEditSilently(axis.Max, QString::fromStdString(d.Maximum));
    const QSignalBlocker blocker(axis.Combo);
    axis.Combo->clear();
    axis.Combo->addItems(items);
  }

  {
    const QSignalBlocker blocker(SolverCombo);
    // A default solver that is not in the list gives index -1, which leaves the combo with no
    // current item.
    SolverCombo->setCurrentIndex(SolverCombo->findText(QString::fromStdString(d.Solver)));
  }
  SetEditSilently(RelTolEdit, QString::fromStdString(d.RelTol));
  SetEditSilently(AbsTolEdit, QString::fromStdString(d.AbsTol));
  SetEditSilently(StepSizeEdit, QString::fromStdString(d.StepSize));
  // Called directly because the blocked combo sends no change signal.
  UpdateSolverFields();

  SetEditSilently(outEdit, QString::fromStdString(d.PlotList));
}

void TModelDlg::PageChange(int index) {
  if (PageControl1->widget(index) == SettingsSheet)
    ReadCommands();
}

void TModelDlg::ReadCommands() {
  // The unit box is set silently, so reading it does not set the model's unit again.
  ShowTimeUnit();
  const TCommandLines& lines = Document().CommandLines;
  // Setting a box writes its line at once, so every argument is taken before any box is set.
  for (const TAxis& axis : FAxes) {
    const std::string key = AxisKey(axis.Name);
    const std::string item = CommandArg(lines, key, 1);
    // An axis with no first argument keeps its boxes as they are.
    if (item.empty())
      continue;
    const std::string minimum = CommandArg(lines, key, 2);
    const std::string maximum = CommandArg(lines, key, 3);
    // Min and Max are set with signals on. Example: the stored line holds x1, 0, 10 and the Max
    // box holds 5. Setting Min writes x1, 0, 5, and only the Max step restores 10.
    SelectOrAdd(axis.Combo, QString::fromStdString(item));
    axis.Min->setText(QString::fromStdString(minimum));
    axis.Max->setText(QString::fromStdString(maximum));
  }

  if (const std::string solver = CommandArg(lines, "solver", 1); !solver.empty()) {
    const std::string second = CommandArg(lines, "solver", 2);
    const std::string third = CommandArg(lines, "solver", 3);
    SelectOrAdd(SolverCombo, QString::fromStdString(solver));
    // For train models the solver line's further arguments fill no box.
    if (Document().Model().ModelKind() != mkTrain) {
      // For a variable-step solver, arguments 2 and 3 are the tolerances. A fixed-step solver
      // takes argument 2 as its step size.
      if (!FSolvers.IsFixed(SolverCombo->currentText().toStdString())) {
        RelTolEdit->setText(QString::fromStdString(second));
        AbsTolEdit->setText(QString::fromStdString(third));
      } else {
        StepSizeEdit->setText(QString::fromStdString(second));
      }
    }
    // SelectOrAdd blocked the combo, so this call matches the fields to the solver and writes the
    // line once more with all boxes filled.
    SolverComboChange();
  }

  {
    // Blocked so the value change does not run PlotNoChange. The explicit call below then runs it
    // exactly once, even when the value was already 1.
    const QSignalBlocker blocker(PlotNoEdit);
    PlotNoEdit->setValue(1);
  }
  PlotNoChange();
  // These boxes are set with signals on, so a changed text is written back for plot 1 through
  // outEditChange and tEditChange.
  if (const std::string list = CommandArg(lines, PlotListKey(1), -1); !list.empty())
    outEdit->setText(QString::fromStdString(list));
  if (const std::string x = CommandArg(lines, PlotXKey(1), -1); !x.empty())
    tEdit->setText(QString::fromStdString(x));

  // End and steps are taken before StarttEdit is set, because each setText here rewrites the
  // simtime line.
  if (const std::string start = CommandArg(lines, "simtime", 1); !start.empty()) {
    const std::string end = CommandArg(lines, "simtime", 2);
    const std::string steps = CommandArg(lines, "simtime", 3);
    StarttEdit->setText(QString::fromStdString(start));
    tstepEdit->setText(QString::fromStdString(end));
    nDaysEdit->setText(QString::fromStdString(steps));
  }
}

// Every settings line except the plot lines goes through here, and SyncParamMemo follows each
// write.
void TModelDlg::WriteCommand(const std::string& key, const std::string& line) {
  SetCommandLine(Document().CommandLines, key, line);
  SyncParamMemo();
}

void TModelDlg::WriteSimtime() {
  WriteCommand("simtime", SimtimeLine(Text(StarttEdit), Text(tstepEdit), Text(nDaysEdit)));
}

void TModelDlg::WriteAxis(const TAxis& axis) {
  WriteCommand(AxisKey(axis.Name), AxisLine(axis.Name, axis.Combo->currentText().toStdString(),
                                            Text(axis.Min), Text(axis.Max)));
}

// All three boxes are passed, and SolverLine picks the ones the model kind and solver need.
void TModelDlg::WriteSolver() {
  WriteCommand("solver", SolverLine(Document().Model().ModelKind(), FSolvers,
                                    SolverCombo->currentText().toStdString(), Text(RelTolEdit),
                                    Text(AbsTolEdit), Text(StepSizeEdit)));
}

void TModelDlg::SolverComboChange() {
  UpdateSolverFields();
  WriteSolver();
}

void TModelDlg::UpdateSolverFields() {
  // Train models hide every tolerance widget, leaving only the solver combo in the group.
  if (Document().Model().ModelKind() == mkTrain) {
    for (QWidget* w : {static_cast<QWidget*>(RelTolLabel), static_cast<QWidget*>(RelTolEdit),
                       static_cast<QWidget*>(AbsTolLabel), static_cast<QWidget*>(AbsTolEdit),
                       static_cast<QWidget*>(StepSizeEdit)})
      w->setVisible(false);
    return;
  }
  // For a fixed-step solver, the row 1 label reads "Step size" and points to StepSizeEdit, and the
  // absolute tolerance row is hidden. A variable-step solver shows both tolerance rows.
  const bool fixed = FSolvers.IsFixed(SolverCombo->currentText().toStdString());
  AbsTolEdit->setVisible(!fixed);
  AbsTolLabel->setVisible(!fixed);
  RelTolEdit->setVisible(!fixed);
  StepSizeEdit->setVisible(fixed);
  RelTolLabel->setVisible(true);
  RelTolLabel->setText(fixed ? "Step size" : "Relative tolerance");
  RelTolLabel->setBuddy(fixed ? StepSizeEdit : RelTolEdit);
}

// Plot 1 with no stored list shows DefaultPlotList. Plot 3 with no lines shows an empty list and
// "t". outEdit is set silently, so no list is written for the new number. A changed x text,
// though, runs tEditChange and is stored for this plot.
void TModelDlg::PlotNoChange() {
  TModelDocument& doc = Document();
  const int plotNo = PlotNoEdit->value();
  std::string list = CommandArg(doc.CommandLines, PlotListKey(plotNo), -1);
  if (list.empty() && plotNo == 1)
    list = DefaultPlotList(doc.Model());
  SetEditSilently(outEdit, QString::fromStdString(list));
  const std::string x = CommandArg(doc.CommandLines, PlotXKey(plotNo), -1);
  tEdit->setText(QString::fromStdString(x.empty() ? "t" : x));
}

void TModelDlg::outEditChange() {
  // The list is stored under the plot number the spin box shows now.
  WritePlotList(Document().CommandLines, PlotNoEdit->value(), Text(outEdit));
  SyncParamMemo();
}

void TModelDlg::tEditChange() {
  WritePlotX(Document().CommandLines, PlotNoEdit->value(), Text(tEdit));
  SyncParamMemo();
}

void TModelDlg::ShowTimeUnit() {
  SetEditSilently(TimeUnitEdit, QString::fromStdString(Document().Model().TimeUnit()));
}

void TModelDlg::TimeUnitEditChange() {
  // The text goes to the model through TimeUnitSetting, not to a command line.
  Document().Model().SetTimeUnit(TimeUnitSetting(Text(TimeUnitEdit)));
}

void TModelDlg::TimeUnitButtonClick() {
  TUnitDialog::EditUnit(FUnitDialog, FContext, TimeUnitEdit);
}
