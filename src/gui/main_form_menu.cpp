// The main menu and the drawing surface's context menu: the items, their enabling and the
// commands that need no dialog of their own.
#include "gui/main_form.h"

#include "gui/dialogs/error_dlg.h"
#include "gui/main_form_menus.h"
#include "gui/paint_box.h"
#include "modelfile/document.h"
#include "modelfile/grid_text.h"
#include "scheme/geometry/align.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// The object name lets code and tests find an item by name. An empty default shortcut leaves the
// item without one.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  if (!shortcut.isEmpty())
    a->setShortcut(shortcut);
  return a;
}

QMenu* AddMenu(QMenu* parent, const char* name, const QString& caption) {
  QMenu* m = parent->addMenu(caption);
  m->setObjectName(name);
  return m;
}

// A menu's enabling is worked out when it opens; between openings every item is enabled so that
// a shortcut is never held back by a stale state. Each command checks its own condition.
void EnableWhileOpen(QMenu* menu, const std::function<void()>& update) {
  // Both connections use the menu as context, so they end when the menu is destroyed.
  QObject::connect(menu, &QMenu::aboutToShow, menu, update);
  QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] {
    for (QAction* a : menu->actions())
      a->setEnabled(true);
  });
}

} // namespace

// Count is taken from the whole selection, so the loop can stop once both flags are set without
// losing anything. An empty selection gives Count 0 and both flags false, which disables Hide and
// Unhide alike.
TSelectionState SelectionStateOf(const TTovalModel& model) {
  TSelectionState s;
  const auto& list = model.SelectList();
  s.Count = static_cast<int>(list.size());
  for (const TTovalComponent* c : list) {
    s.AnyVisible = s.AnyVisible || c->Visible();
    s.AnyHidden = s.AnyHidden || !c->Visible();
    if (s.AnyVisible && s.AnyHidden)
      break;
  }
  return s;
}

// Builds File, Edit, View, Run and Help in menu-bar order. The component submenu is built between
// Paste and Search so it appears there in Edit. The context menu is built last.
void TMainForm::CreateMenu() {
  File1 = menuBar()->addMenu("&File");
  File1->setObjectName("File1");
  New1 = AddItem(File1, "New1", "&New", QKeySequence("Ctrl+N"));
  Open1 = AddItem(File1, "Open1", "&Open", QKeySequence("Ctrl+O"));
  SaveFile1 = AddItem(File1, "SaveFile1", "Save", QKeySequence("Ctrl+S"));
  Save1 = AddItem(File1, "Save1", "&Save as");
  Exportscheme1 = AddItem(File1, "Exportscheme1", "&Export scheme");
  Exportmodel1 = AddItem(File1, "Exportmodel1", "Export model...");
  Copyasmetafile1 = AddItem(File1, "Copyasmetafile1", "&Copy scheme", QKeySequence("Ctrl+C"));
  Cancel1 = AddItem(File1, "Cancel1", "&Cancel", QKeySequence("Ctrl+Q"));
  ToMATLAB1 = AddItem(File1, "ToMATLAB1", "&Run in MATLAB", QKeySequence("Ctrl+R"));
  connect(New1, &QAction::triggered, this, [this] { New1Click(); });
  connect(Open1, &QAction::triggered, this, [this] { Open1Click(); });
  connect(SaveFile1, &QAction::triggered, this, [this] { SaveFile1Click(); });
  connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
  connect(Exportscheme1, &QAction::triggered, this, [this] { Exportscheme1Click(); });
  connect(Exportmodel1, &QAction::triggered, this, [this] { Exportmodel1Click(); });
  connect(Copyasmetafile1, &QAction::triggered, this, [this] { Copyasmetafile1Click(); });
  connect(Cancel1, &QAction::triggered, this, [this] { close(); });
  // Like the Run menu's checks, this clears any pending simulate-after-check before checking with
  // RunDirect.
  connect(ToMATLAB1, &QAction::triggered, this, [this] {
    FSimulateAfterCheck = false;
    RunCheck(TOKaction::RunDirect);
  });
  // Only the four commands that act on a scheme need components. New, Open, Save, Cancel and Run
  // in MATLAB stay enabled on an empty model.
  EnableWhileOpen(File1, [this] {
    const bool any = TovalModel().Count() > 0;
    for (QAction* a : {Save1, Copyasmetafile1, Exportscheme1, Exportmodel1})
      a->setEnabled(any);
  });

  Edit1 = menuBar()->addMenu("&Edit");
  Edit1->setObjectName("EditMenu");
  Redo1 = AddItem(Edit1, "Redo1", "&Redo", QKeySequence("Ctrl+Y"));
  Undo1 = AddItem(Edit1, "Undo1", "&Undo", QKeySequence("Ctrl+Z"));
  connect(Redo1, &QAction::triggered, this, [this] { UndoClick(true); });
  connect(Undo1, &QAction::triggered, this, [this] { UndoClick(false); });
  // The copy command of the File menu is also where an editor's Edit menu has it.
  Edit1->addAction(Copyasmetafile1);
  Paste1 = AddItem(Edit1, "Paste1", "&Paste", QKeySequence("Ctrl+V"));
  connect(Paste1, &QAction::triggered, this, [this] { Paste1Click(); });
  CreateComponentMenu();
  Searchcomponent1 = AddItem(Edit1, "Searchcomponent1", "&Search component");
  Reorderstatevariables1 = AddItem(Edit1, "Reorderstatevariables1", "R&eorder state variables");
  connect(Searchcomponent1, &QAction::triggered, this, [this] { Searchcomponent1Click(); });
  connect(Reorderstatevariables1, &QAction::triggered, this,
          [this] { Reorderstatevariables1Click(); });
  Selectall1 = AddItem(Edit1, "Selectall1", "Select &all", QKeySequence("Ctrl+A"));
  connect(Selectall1, &QAction::triggered, this, [this] { SelectAll(); });

  Currentcomponent1 = AddMenu(Edit1, "Currentcomponent1", "&Current selection");
  Edit2 = AddItem(Currentcomponent1, "Edit2", "Edit");
  connect(Edit2, &QAction::triggered, this, [this] { EditSelected(); });
  Delete2 = AddItem(Currentcomponent1, "Delete2", "Delete");
  Hide2 = AddItem(Currentcomponent1, "Hide2", "Hide");
  Unhide2 = AddItem(Currentcomponent1, "Unhide2", "Unhide");
  Checkequation1 = AddItem(Currentcomponent1, "Checkequation1", "Check equation");
  Help2 = AddItem(Currentcomponent1, "Help2", "Help", QKeySequence(Qt::Key_F1));
  connect(Delete2, &QAction::triggered, this, [this] { DeleteClick(); });
  connect(Hide2, &QAction::triggered, this, [this] { HideClick(false); });
  connect(Unhide2, &QAction::triggered, this, [this] { HideClick(true); });
  connect(Help2, &QAction::triggered, this, [this] { SelectionHelpClick(); });

  Allign1 = AddMenu(Edit1, "Allign1", "A&lign");
  const std::pair<const char*, TAlignKind> aligns[] = {
      {"Align &Left", akLeft},
      {"Align &Center", akCenter},
      {"Align &Right", akRight},
      {"Align &Top", akTop},
      {"Align &Middle", akMiddle},
      {"Align &Bottom", akBottom},
      {"Distribute Horizontally", akDistributeHorizontally},
      {"Distribute Vertically", akDistributeVertically}};
  // Each align item is named after its kind's enum value, e.g. "Align3" for the kind whose value
  // is 3. The triggered slot captures the kind by value.
  for (const auto& [caption, kind] : aligns) {
    QAction* a = Allign1->addAction(caption);
    a->setObjectName(QString("Align%1").arg(static_cast<int>(kind)));
    connect(a, &QAction::triggered, this, [this, kind] { AlignClick(kind); });
  }
  Parameternames1 = AddItem(Edit1, "Parameternames1", "&Parameters/initial values");
  connect(Parameternames1, &QAction::triggered, this, [this] { Parameternames1Click(); });
  // UpdateEditMenu runs each time Edit opens, so Undo, Paste and the selection items reflect the
  // state at that moment.
  EnableWhileOpen(Edit1, [this] { UpdateEditMenu(); });

  View1 = menuBar()->addMenu("&View");
  View1->setObjectName("View1");
  Hideparameters1 = AddItem(View1, "Hideparameters1", "&Hide parameters");
  Styleofcomponents1 = AddItem(View1, "Styleofcomponents1", "C&ustomize style");
  Resetdefaults1 = AddItem(View1, "Resetdefaults1", "&Reset defaults");
  connect(Styleofcomponents1, &QAction::triggered, this, [this] { Styleofcomponents1Click(); });
  connect(Hideparameters1, &QAction::triggered, this, [this] { Hideparameters1Click(); });
  connect(Resetdefaults1, &QAction::triggered, this, [this] { Resetdefaults1Click(); });
  CreateZoomItems(View1);

  Run1 = menuBar()->addMenu("&Run");
  Run1->setObjectName("Run1");
  Compile1 = AddItem(Run1, "Compile1", "&Check model");
  CheckUnits1 = AddItem(Run1, "CheckUnits1", "Check &units");
  Compileandrun1 = AddItem(Run1, "Compileandrun1", "C&ompile and run");
  Simulate1 = AddItem(Run1, "Simulate1", "&Simulate", QKeySequence(Qt::Key_F9));
  // A check started here follows up as asked, even after a Simulate whose check found errors.
  connect(Compile1, &QAction::triggered, this, [this] {
    FSimulateAfterCheck = false;
    RunCheck(TOKaction::Nothing);
  });
  // Checking units leaves FSimulateAfterCheck as it was, unlike the three other checks.
  connect(CheckUnits1, &QAction::triggered, this, [this] { FErrorDlg->ExecuteUnits(); });
  connect(Compileandrun1, &QAction::triggered, this, [this] {
    FSimulateAfterCheck = false;
    RunCheck(TOKaction::OpenDialog);
  });
  connect(Simulate1, &QAction::triggered, this, [this] { Simulate1Click(); });
  Run1->addSeparator();
  FitToData1 = AddItem(Run1, "FitToData1", "&Fit to data...");
  Sweep1 = AddItem(Run1, "Sweep1", "Parameter s&weep...");
  Sensitivity1 = AddItem(Run1, "Sensitivity1", "Se&nsitivity...");
  Ensemble1 = AddItem(Run1, "Ensemble1", "Monte Carlo &ensemble...");
  connect(FitToData1, &QAction::triggered, this, [this] { FitToData1Click(); });
  connect(Sweep1, &QAction::triggered, this, [this] { Sweep1Click(); });
  connect(Sensitivity1, &QAction::triggered, this, [this] { Sensitivity1Click(); });
  connect(Ensemble1, &QAction::triggered, this, [this] { Ensemble1Click(); });

  Help1 = menuBar()->addMenu("&Help");
  Help1->setObjectName("Help1");
  SkizzaHelp1 = AddItem(Help1, "SkizzaHelp1", "&Skizza Help");
  TOVALHelp1 = AddItem(Help1, "TOVALHelp1", "&TOVAL Help");
  About1 = AddItem(Help1, "About1", "About");
  connect(SkizzaHelp1, &QAction::triggered, this, [this] { HelpTopic("skizza"); });
  // TOVAL help is asked for with an empty topic.
  connect(TOVALHelp1, &QAction::triggered, this, [this] { HelpTopic(QString()); });
  connect(About1, &QAction::triggered, this, [this] { About1Click(); });

  CreatePopupMenu();
}

// ExclusiveOptional keeps at most one component item checked and lets the checked one be
// unchecked, so no tool item may be checked. Each item hands itself to ComponentItemClick.
void TMainForm::CreateComponentMenu() {
  Component1 = AddMenu(Edit1, "Insert1", "C&omponent");
  FItemGroup = new QActionGroup(this);
  FItemGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  auto item = [this](const char* name, const QString& caption) {
    QAction* a = Component1->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    FItemGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] { ComponentItemClick(a); });
    return a;
  };
  Statevariable1 = item("Statevariable1", "Add &state variable");
  Auxiliaryvariable1 = item("Auxiliaryvariable1", "Add &auxiliary variable");
  Parameter1 = item("Parameter1", "Add &parameter");
  Externalvariable1 = item("Externalvariable1", "Add &external variable");
  Addfunction1 = item("Addfunction1", "Add &user-defined function");
  Continuousflow1 = item("Continuousflow1", "Add &continuous flow");
  DiscreteFlow1 = item("DiscreteFlow1", "Add &discrete Flow");
  Connector1 = item("Connector1", "Add c&onnector");
  ModelEquationsItem = item("ModelEquationsItem", "Add model equations");
  Select1 = item("Select1", "Se&lect");
}

// The context menu's shortcuts only label its items: the surface's own key handling acts on
// them, so that they do not reach into the editors of the window.
void TMainForm::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Edit3 = AddItem(PopupMenu1, "Edit3", "Edit");
  connect(Edit3, &QAction::triggered, this, [this] { EditSelected(); });
  Delete1 = AddItem(PopupMenu1, "Delete1", "Delete", QKeySequence(Qt::Key_Delete));
  Hide1 = AddItem(PopupMenu1, "Hide1", "Hide");
  Unhide1 = AddItem(PopupMenu1, "Unhide1", "Unhide");
  Customizestyle1 = AddItem(PopupMenu1, "Customizestyle1", "Customize style");
  Changetype1 = AddItem(PopupMenu1, "Changetype1", "Change type");
  Reverse1 = AddItem(PopupMenu1, "Reverse1", "Reverse");
  ExtendScheme1 = AddItem(PopupMenu1, "ExtendScheme1", "Extend scheme", QKeySequence("Ctrl+E"));
  // Extend scheme stays hidden; UpdatePopupMenu renames it and hides it again on every opening.
  ExtendScheme1->setVisible(false);
  Inserttext1 = AddItem(PopupMenu1, "Inserttext1", "Insert free text");
  Help3 = AddItem(PopupMenu1, "Help3", "Help", QKeySequence(Qt::Key_F1));
  // Applied to every item after all are added, so each popup shortcut is bound only to the menu
  // widget.
  for (QAction* a : PopupMenu1->actions())
    a->setShortcutContext(Qt::WidgetShortcut);
  connect(Delete1, &QAction::triggered, this, [this] { DeleteClick(); });
  connect(Hide1, &QAction::triggered, this, [this] { HideClick(false); });
  connect(Unhide1, &QAction::triggered, this, [this] { HideClick(true); });
  connect(Customizestyle1, &QAction::triggered, this, [this] { Styleofcomponents1Click(); });
  connect(Changetype1, &QAction::triggered, this, [this] { Changetype1Click(); });
  connect(Reverse1, &QAction::triggered, this, [this] { Reverse1Click(); });
  connect(ExtendScheme1, &QAction::triggered, this, [this] { ExtendScheme1Click(); });
  connect(Inserttext1, &QAction::triggered, this, [this] { Inserttext1Click(); });
  connect(Help3, &QAction::triggered, this, [this] { SelectionHelpClick(); });
  EnableWhileOpen(PopupMenu1, [this] { UpdatePopupMenu(); });
}

// Called once the surface exists.
void TMainForm::AttachPopupMenu() {
  // A right click emits a position local to the surface. It is mapped to screen coordinates, which
  // popup expects.
  ThePaintBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ThePaintBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(ThePaintBox->mapToGlobal(pos)); });
}

// Set as the Edit menu opens. The align loop relies on the order of the aligns array: the first
// six items need at least 2 selected, the two distribute items at least 3. With 2 selected,
// alignment is on and distributing is off.
void TMainForm::UpdateEditMenu() {
  TTovalModel& model = TovalModel();
  const TSelectionState s = SelectionStateOf(model);
  Undo1->setEnabled(model.CanUndo());
  Redo1->setEnabled(model.CanRedo());
  Copyasmetafile1->setEnabled(model.Count() > 0);
  Paste1->setEnabled(ClipboardHoldsComponents());
  Currentcomponent1->setEnabled(s.Count > 0);
  Edit2->setEnabled(s.Count == 1);
  Delete2->setEnabled(s.Count > 0);
  Checkequation1->setEnabled(s.Count > 0);
  Hide2->setEnabled(s.AnyVisible);
  Unhide2->setEnabled(s.AnyHidden);
  const QList<QAction*> aligns = Allign1->actions();
  for (int i = 0; i < aligns.size(); ++i)
    aligns[i]->setEnabled(s.Count > (i < 6 ? 1 : 2));
}

void TMainForm::UpdatePopupMenu() {
  TTovalModel& model = TovalModel();
  const TSelectionState s = SelectionStateOf(model);
  // "one" is set only for a single selection; Reverse and the auto-correct caption use nothing
  // else.
  TTovalComponent* one = s.Count == 1 ? model.SelectList().front() : nullptr;
  Edit3->setEnabled(s.Count == 1);
  Delete1->setEnabled(s.Count > 0);
  Changetype1->setEnabled(s.Count > 0);
  Customizestyle1->setEnabled(s.Count == 1);
  // Free text is offered with no selection or with several, but not with exactly one.
  Inserttext1->setEnabled(s.Count != 1);
  Reverse1->setEnabled(one && one->IsConnector());
  Hide1->setEnabled(s.AnyVisible);
  Unhide1->setEnabled(s.AnyHidden);
  ExtendScheme1->setText(AutoCorrectCaption(one));
  ExtendScheme1->setVisible(false);
}

// A trailing semicolon is dropped before the number test. A component y with expression "a+b;"
// gets "Auto-correct component y" if IsNumber rejects "a+b". An empty expression or a number gets
// the plain caption.
QString TMainForm::AutoCorrectCaption(const TTovalComponent* comp) {
  if (!comp || comp->Expression().empty())
    return "Auto-correct";
  std::string expr = comp->Expression();
  if (expr.back() == ';')
    expr.pop_back();
  if (IsNumber(expr))
    return "Auto-correct";
  return QString("Auto-correct component %1").arg(QString::fromStdString(comp->Symbol()));
}

// Shortcuts stay enabled while the menu is closed, so the empty history is checked here and not
// left to the menu.
void TMainForm::UndoClick(bool Redo) {
  TTovalModel& model = TovalModel();
  if (Redo ? !model.CanRedo() : !model.CanUndo())
    return;
  model.Undo(Redo);
  UpdatePaintBox(false);
}

// Ctrl+Delete style shortcuts can arrive with nothing selected; that case repaints nothing.
void TMainForm::DeleteClick() {
  if (TovalModel().SelectList().empty())
    return;
  TovalModel().DeleteSelection();
  UpdatePaintBox(false);
}

// Visible is the new state, so Hide passes false and Unhide true. An empty selection only
// repaints.
void TMainForm::HideClick(bool Visible) {
  for (TTovalComponent* c : TovalModel().SelectList())
    c->SetVisible(Visible);
  UpdatePaintBox(false);
}

void TMainForm::AlignClick(TAlignKind kind) {
  AlignSelection(TovalModel(), kind);
  UpdatePaintBox(false);
}

// Acts only when Selected() is a connector. Anything else is left untouched and not repainted.
void TMainForm::Reverse1Click() {
  TTovalComponent* one = TovalModel().Selected();
  if (!one || !one->IsConnector())
    return;
  one->ReverseConnection();
  UpdatePaintBox(false);
}

// Only switches to the text tool. The text is placed by the next click on the scheme.
void TMainForm::Inserttext1Click() {
  ToolButtonClick(TextonlyButton);
  SetStatusText("Click in the scheme to place the text");
}

// No selection opens the canvas topic. A kind without a topic, such as free text, opens nothing.
void TMainForm::SelectionHelpClick() {
  const TTovalComponent* one = TovalModel().Selected();
  if (!one) {
    HelpTopic("model_Canvas");
    return;
  }
  const char* topic = HelpTopicOfKind(one->TheType());
  if (topic)
    HelpTopic(topic);
}

void TMainForm::New1Click() {
  if (QMessageBox::question(this, "Confirm", "Are you sure to clear the current model?",
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  ClearModel();
  UpdatePaintBox(false);
}

void TMainForm::Hideparameters1Click() {
  TTovalModel& model = TovalModel();
  // Toggles the model's flag, then sets the caption from the new state. After hiding it reads
  // "Show parameters".
  model.SetParsVisible(!model.ParsVisible());
  Hideparameters1->setText(model.ParsVisible() ? "Hide parameters" : "Show parameters");
  UpdatePaintBox(false);
}

// Resets in order: parameters shown, every component visible, zoom back to 100%, every style
// scheme to its defaults, then the first scheme chosen. Each step goes through its own change
// handler so the views follow.
void TMainForm::Resetdefaults1Click() {
  if (QMessageBox::question(this, "Confirm",
                            "Are you sure to reset all customized styles? (no undo possible)",
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  TTovalModel& model = TovalModel();
  model.SetParsVisible(true);
  Hideparameters1->setText("&Hide parameters");
  for (const auto& c : model.ComponentList())
    c->SetVisible(true);
  ZoomCombo->setEditText("100%");
  ZoomComboChange();
  // One style scheme per entry of the styles combo; scheme i gets the defaults for index i.
  for (int i = 0; i < StylesCombo->count(); ++i) {
    TComponentStyles styles{};
    SetDefaultStyles(styles, i);
    model.SetStyleSchemes(i, styles);
  }
  StylesCombo->setCurrentIndex(0);
  StylesComboChange();
  UpdatePaintBox(false);
}

// Auxiliary and permanent variables share one topic. Model equations, free text and any kind not
// listed give nullptr, which SelectionHelpClick treats as no help.
const char* HelpTopicOfKind(TComptype kind) {
  switch (kind) {
  case ctStatevar:
    return "concept_statevar";
  case ctParameter:
    return "concept_parameter";
  case ctExternvar:
    return "concept_externvar";
  case ctConnector:
    return "concept_connector";
  case ctFlow:
    return "concept_flow";
  case ctTrain:
    return "concept_train";
  case ctCloud:
    return "concept_cloud";
  case ctUserFunction:
    return "concept_externfunc";
  case ctAuxilvar:
  case ctPermanentVar:
    return "concept_auxvar";
  case ctModelEquations:
  case ctTextOnly:
    break;
  }
  return nullptr;
}
