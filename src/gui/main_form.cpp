/*
 * Builds the editor's main window and handles its lifetime. The constructor creates the menu and
 * the toolbar, then a client area with the status bar above the scroll box that holds the paint
 * box, then the document, the recent-files list, the dialogs and the in-place editors. Tool
 * buttons sit in one exclusive button group, and FTools pairs each button with its menu item so
 * that the two stay in step. The dialogs reach back into this window only through a TEditorContext
 * of callbacks, which is filled in before any dialog exists. Closing asks the save question unless
 * FCloseWithoutQuestion is set, and the destructor removes the windows and dialogs before the
 * document.
 */
#include "gui/main_form.h"

#include "gui/analysis_window.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/component_dlg.h"
#include "gui/dialogs/error_dlg.h"
#include "gui/dialogs/matrix_dialog.h"
#include "gui/dialogs/model_dlg.h"
#include "gui/dialogs/reorder_dlg.h"
#include "gui/dialogs/select_dlg.h"
#include "gui/dialogs/styles_dlg.h"
#include "gui/dialogs/symbol_error_dlg.h"
#include "gui/dialogs/type_dlg.h"
#include "gui/editor_context.h"
#include "gui/file_list_menu.h"
#include "gui/help_window.h"
#include "gui/inplace_editors.h"
#include "gui/memo_longstrings.h"
#include "gui/paint_box.h"
#include "gui/results_window.h"
#include "gui/tool_buttons.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "editor/recent_files.h"
#include "scheme/geometry/drawing_area.h"
#include "scheme/equations/extend_scheme.h"
#include "scheme/model/model.h"
#include "scheme/draw/zoom_canvas.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <clocale>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  // Numbers in files and on screen use "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  // Qt's own number formatting and parsing follow the same C locale as the C library.
  QLocale::setDefault(QLocale::c());
  setObjectName("MainForm");
  setWindowTitle("skizza");
  QFont windowFont = font();
  // The families are tried in order, and the first one installed is used.
  windowFont.setFamilies({"MS Sans Serif", "DejaVu Sans", "Arial"});
  setFont(windowFont);

  CreateMenu();
  CreateToolBar();
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(client);
  // CreateStatusBar and CreateSurface parent their widgets to centralWidget(), so the client area
  // must already be the central widget.
  CreateStatusBar();
  CreateSurface();
  // The layout order puts the status bar above the drawing.
  layout->addWidget(StatusBar1);
  layout->addWidget(ScrollBox1);

  AttachPopupMenu();
  // The document comes after the surface and before CreateDialogs, because the editor context made
  // there refers to it.
  FDocument = std::make_unique<TModelDocument>(this);
  CreateFileList();
  CreateDialogs();
  // setCurrentIndex does not emit activated, so StylesComboChange is not run here.
  StylesCombo->setCurrentIndex(0);
  doubleclick = false;
  ScrollBox1->setFocus();
  ExpressLongEdit = new TMemoLongstrings(ExpressEdit, this);
  // The in-place editors come after the memo they are given.
  FInplaceEditors =
      std::make_unique<TInplaceEditorWidgets>(SymbolEdit, TextEdit, ExpressEdit, ExpressLongEdit);

  helpfilename = QDir(QCoreApplication::applicationDirPath()).filePath("help");
  FTitleTimer = new QTimer(this);
  FTitleTimer->setSingleShot(true);
  FTitleTimer->setInterval(200);
  // A single-shot timer restarts on each start, so a burst of requests within 200 ms ends in one
  // FormShow call.
  connect(FTitleTimer, &QTimer::timeout, this, [this] { FormShow(); });

  // The client area gets 798 by 545 pixels plus room for the menu bar and the toolbar, and the
  // window is centred on the primary screen.
  resize(798, 545 + menuBar()->sizeHint().height() + ToolBar1->height());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TMainForm::CreateEditorContext() {
  // The lambdas capture this, so the context works only while this window lives.
  FContext = std::make_unique<TEditorContext>(*FDocument, *this);
  TEditorContext& c = *FContext;
  c.HelpTopic = [this](const QString& topic) { HelpTopic(topic); };
  c.Repaint = [this] { UpdatePaintBox(false); };
  c.RefreshTitle = [this] { FormShow(); };
  c.SetEditorText = [this](TInlineEditor editor, const std::string& text) {
    SetEditorText(editor, text);
  };
  // This dereferences FComponentDlg at call time, so it works only after CreateDialogs has created
  // that dialog.
  c.ComponentDialog = [this]() -> TComponentDlg& { return *FComponentDlg; };
  c.OpenModel = [this](const std::string& fileName) { return OpenModel(fileName); };
  c.FileHooks = [this] { return FileHooks(); };
  c.EndProgram = [this] { EndProgram(); };
  c.StyleScheme = [this] { return StylesCombo->currentIndex(); };
  c.SetStyleScheme = [this](int scheme) { StylesCombo->setCurrentIndex(scheme); };
  c.SurfaceFont = [this] { return ThePaintBox->font(); };
  c.SetSurfaceFontFace = [this](const QFont& face) { SetSurfaceFontFace(face); };
}

void TMainForm::SetSurfaceFontFace(const QFont& face) {
  // The size stays with each surface: the zoom decides it.
  for (QWidget* w : std::initializer_list<QWidget*>{ThePaintBox, SymbolEdit, TextEdit}) {
    QFont f = w->font();
    f.setFamilies({face.family()});
    f.setWeight(face.weight());
    f.setItalic(face.italic());
    f.setUnderline(face.underline());
    f.setStrikeOut(face.strikeOut());
    w->setFont(f);
  }
}

// Every dialog exists once for the whole run, created in this order.
void TMainForm::CreateDialogs() {
  // The context comes first because every dialog below is built with it.
  CreateEditorContext();
  TEditorContext& c = *FContext;
  FComponentDlg = new TComponentDlg(c);
  FSymbolErrorDlg = new TSymbolErrorDlg(this);
  // The error dialog is given the symbol error dialog, so that one is created before it.
  FErrorDlg = new TErrorDlg(c, *FSymbolErrorDlg);
  FModelDlg = new TModelDlg(c);
  // This is set only after the model dialog exists, so the dialogs created before this line are
  // constructed while it is still unset.
  c.WindowModelDialog = FModelDlg;
  FSelectDlg = new TSelectDialog(c);
  FTypeDlg = new TChangeTypeDlg(this);
  FReorderDlg = new TReorderDialog(c);
  FStylesDlg = new TStylesDialog(c);
  FAboutBox = new TAboutBox(this);
  FMatrixDialog = new TMatrixDialog(c);
  connect(FErrorDlg, &TErrorDlg::MatrixBtnClicked, this, [this] { ErrorMatrixClick(); });
  FErrorDlg->OnNoError = [this](TOKaction action) {
    // std::exchange reads the flag and clears it, so a Simulate request applies to one check only.
    // A check started from Simulate runs the model; any other check shows the model dialog and,
    // for RunDirect, presses its Run button.
    if (std::exchange(FSimulateAfterCheck, false)) {
      SimulateChecked();
      return;
    }
    FModelDlg->ShowModel();
    if (action == TOKaction::RunDirect)
      FModelDlg->RunBtnClick();
  };
}

void TMainForm::showEvent(QShowEvent* event) {
  // The title is current before the window first appears.
  FormShow();
  QMainWindow::showEvent(event);
}

TMainForm::~TMainForm() {
  // Taking the controls down moves the focus out of the zoom box, which would commit its text
  // into a window that is half gone.
  ZoomCombo->lineEdit()->disconnect(this);
  // Both the line edit's editingFinished connection and the combo's textActivated connection to
  // this window are dropped.
  ZoomCombo->disconnect(this);
  // The help window was created without a parent, so nothing else deletes it; a QPointer that is
  // already null makes this a no-op.
  delete FHelpWindow;
  // Its run may still read the document's data; it stops before the document goes.
  delete FResultsWindow;
  // The analysis windows are deleted here, while the document still exists, and not later with the
  // window's other children.
  qDeleteAll(findChildren<TAnalysisWindow*>(Qt::FindDirectChildrenOnly));
  // The dialogs refer to the model, so they go first.
  delete FMatrixDialog;
  delete FSelectDlg;
  delete FReorderDlg;
  delete FStylesDlg;
  delete FComponentDlg;
  delete FModelDlg;
  delete FErrorDlg;
  // The symbol error dialog goes after the error dialog, which holds a reference to it.
  delete FSymbolErrorDlg;
  // The model talks to this window while it is freed, so it goes while the controls still exist.
  FDocument.reset();
}

TTovalModel& TMainForm::TovalModel() const {
  return FDocument->Model();
}

TZoomCanvas& TMainForm::ZoomCanvas() const {
  return FDocument->Model().ZoomCanvas();
}

void TMainForm::ExtendScheme1Click() {
  const std::string message = ExtendScheme(TovalModel());
  // The surface is repainted before the message box, so the extended scheme shows behind it.
  UpdatePaintBox(false);
  QMessageBox::information(this, "skizza", QString::fromStdString(message));
}

QToolButton* TMainForm::AddTool(const char* name, const QString& hint, QAction* item, bool adds,
                                TComptype kind, bool onToolBar) {
  // Buttons that are not on the toolbar stay hidden but still join the group, so they can be put
  // down from code or from a menu item.
  auto* b = new QToolButton(onToolBar ? static_cast<QWidget*>(ToolBar1) : this);
  b->setObjectName(name);
  b->setCheckable(true);
  b->setToolTip(hint);
  b->setAccessibleName(hint);
  b->setFixedSize(40, 37);
  b->setIconSize(QSize(31, 31));
  b->setIcon(adds ? ToolIcon(kind) : SelectToolIcon());
  // The menu item shows the same icon as its button.
  if (item)
    item->setIcon(b->icon());
  b->setAutoRaise(true);
  if (onToolBar)
    ToolBar1->addWidget(b);
  else
    b->hide();
  // The group is exclusive, so checking one button unchecks the one that was down.
  FToolGroup->addButton(b);
  connect(b, &QToolButton::clicked, this, [this, b] { ToolButtonClick(b); });
  // SyncMenuItems and ComponentItemClick walk this list to keep buttons and menu items in step.
  FTools.push_back({b, item, adds, kind});
  return b;
}

void TMainForm::CreateToolBar() {
  ToolBar1 = addToolBar("Tools");
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setFixedHeight(41);
  ToolBar1->setIconSize(QSize(31, 31));
  FToolGroup = new QButtonGroup(this);
  FToolGroup->setExclusive(true);
  SelectBtn = AddTool("SelectBtn", "Select and move", Select1, false, ctStatevar, true);
  StatevarBtn =
      AddTool("StatevarBtn", "Add state variable", Statevariable1, true, ctStatevar, true);
  AuxvarBtn =
      AddTool("AuxvarBtn", "Add auxiliary variable", Auxiliaryvariable1, true, ctAuxilvar, true);
  ParBtn = AddTool("ParBtn", "Add parameter", Parameter1, true, ctParameter, true);
  ExternvarBtn =
      AddTool("ExternvarBtn", "Add external variable", Externalvariable1, true, ctExternvar, true);
  FunctionBtn =
      AddTool("FunctionBtn", "Add user-defined function", Addfunction1, true, ctUserFunction, true);
  FlowBtn =
      AddTool("FlowBtn", "Add continuous change of state", Continuousflow1, true, ctFlow, true);
  Trainbtn =
      AddTool("Trainbtn", "Add discrete change of state", DiscreteFlow1, true, ctTrain, true);
  ConnectorBtn =
      AddTool("ConnectorBtn", "Add flow of information", Connector1, true, ctConnector, true);
  ModelEquationsButton =
      AddTool("ModelEquationsButton", QString(), ModelEquationsItem, true, ctModelEquations, false);
  ModelEquationsButton->setAccessibleName("Add model equations");
  TextonlyButton = AddTool("TextonlyButton", QString(), nullptr, true, ctTextOnly, false);
  TextonlyButton->setAccessibleName("Add text");
  GhostBtn =
      AddTool("GhostBtn", "Add ghost (not implemented yet)", nullptr, false, ctStatevar, false);
  SelectBtn->setChecked(true);
  // The menu item is checked by hand because SyncMenuItems is not run during construction.
  Select1->setChecked(true);

  ToolBar1->addSeparator();
  // Both carry their names: the first leads to the model dialog, the second runs the model here.
  RunBtn = new QToolButton(ToolBar1);
  RunBtn->setObjectName("RunBtn");
  RunBtn->setToolTip("Compile and run");
  RunBtn->setAccessibleName("Compile and run");
  RunBtn->setText("Compile and run");
  RunBtn->setFixedHeight(37);
  ToolBar1->addWidget(RunBtn);
  connect(RunBtn, &QToolButton::clicked, this, [this] {
    // Clearing the flag makes a check that finds no error show the model dialog instead of
    // simulating.
    FSimulateAfterCheck = false;
    RunCheck(TOKaction::OpenDialog);
  });
  SimulateBtn = new QToolButton(ToolBar1);
  SimulateBtn->setObjectName("SimulateBtn");
  SimulateBtn->setToolTip("Simulate (F9)");
  SimulateBtn->setAccessibleName("Simulate");
  SimulateBtn->setText("Simulate");
  SimulateBtn->setIcon(SimulateIcon());
  SimulateBtn->setIconSize(QSize(31, 31));
  SimulateBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SimulateBtn->setFixedHeight(37);
  ToolBar1->addWidget(SimulateBtn);
  connect(SimulateBtn, &QToolButton::clicked, this, [this] { Simulate1Click(); });

  StylesCombo = new QComboBox(ToolBar1);
  StylesCombo->setObjectName("StylesCombo");
  StylesCombo->setToolTip("Select the style of the diagram");
  StylesCombo->setAccessibleName("Style");
  StylesCombo->addItems({"Default", "Forrester", "User 1", "User 2"});
  StylesCombo->setFixedWidth(80);
  ToolBar1->addWidget(StylesCombo);
  // activated fires only on the user's choice, so SetStyleScheme from the context changes the
  // index without applying styles.
  connect(StylesCombo, &QComboBox::activated, this, [this] { StylesComboChange(); });

  ZoomCombo = new QComboBox(ToolBar1);
  ZoomCombo->setObjectName("ZoomCombo");
  ZoomCombo->setToolTip("Zoom in or out");
  ZoomCombo->setAccessibleName("Zoom");
  ZoomCombo->setEditable(true);
  // Typed values are never added to the list of items.
  ZoomCombo->setInsertPolicy(QComboBox::NoInsert);
  // Completing inline rewrote what was typed: a "1" became "150%", so "120" could not be typed.
  ZoomCombo->setCompleter(nullptr);
  ZoomCombo->addItems({"500%", "200%", "150%", "120%", "100%", "70%", "50%", "Fit"});
  // With FZoomText at "100%" this selects index 4.
  ZoomCombo->setCurrentIndex(ZoomCombo->findText(FZoomText));
  ZoomCombo->setFixedWidth(65);
  ToolBar1->addWidget(ZoomCombo);
  // A half-typed number is no zoom the user meant, so typing applies only when committed.
  connect(ZoomCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] { ZoomComboCommit(); });
  connect(ZoomCombo, &QComboBox::textActivated, this, [this] { ZoomComboChange(); });
}

void TMainForm::CreateStatusBar() {
  // The status panel takes the first 76 pixels of the 25-pixel-high bar.
  StatusBar1 = new QWidget(centralWidget());
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setFixedHeight(25);
  StatusPanel = new QLabel(StatusBar1);
  StatusPanel->setObjectName("StatusPanel");
  StatusPanel->setGeometry(4, 0, 72, 25);
  ExpressEdit = new QTextEdit(StatusBar1);
  ExpressEdit->setObjectName("ExpressEdit");
  ExpressEdit->setAccessibleName("Expression");
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  courier.setPixelSize(12);
  ExpressEdit->setFont(courier);
  ExpressEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Tab moves the focus on instead of inserting a tab character.
  ExpressEdit->setTabChangesFocus(true);
  ExpressEdit->hide();
  StatusBar1->installEventFilter(this);
}

void TMainForm::CreateSurface() {
  ScrollBox1 = new QScrollArea(centralWidget());
  ScrollBox1->setObjectName("ScrollBox1");
  // The paint box keeps its own size, so scroll bars appear once it is larger than the viewport.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setFocusPolicy(Qt::StrongFocus);
  ScrollBox1->setBackgroundRole(QPalette::Base);
  ThePaintBox = new TPaintBox(this, ScrollBox1);
  ThePaintBox->setObjectName("ThePaintBox");
  QFont arial("Arial");
  arial.setPixelSize(12);
  ThePaintBox->setFont(arial);
  ThePaintBox->resize(MinDrawingArea, MinDrawingArea);
  ThePaintBox->move(0, 0);
  ThePaintBox->setToolTip("click to add components");
  ThePaintBox->setAccessibleName("Drawing");
  ScrollBox1->setWidget(ThePaintBox);
  ScrollBox1->installEventFilter(this);
  ScrollBox1->viewport()->installEventFilter(this);
  ThePaintBox->installEventFilter(this);

  // arial is captured by reference, which holds because the lambda is used only inside this
  // method. The edits are children of the paint box, so they scroll with the drawing, and they
  // stay hidden until editing starts.
  auto edit = [this, &arial](const char* name) {
    auto* e = new QLineEdit(ThePaintBox);
    e->setObjectName(name);
    e->setFrame(false);
    e->setFont(arial);
    e->hide();
    e->installEventFilter(this);
    return e;
  };
  SymbolEdit = edit("SymbolEdit");
  SymbolEdit->setAccessibleName("Symbol");
  TextEdit = edit("TextEdit");
  TextEdit->setAccessibleName("Text");
}

QToolButton* TMainForm::DownTool() const {
  // Null when no button in the group is checked.
  return qobject_cast<QToolButton*>(FToolGroup->checkedButton());
}

void TMainForm::ToolButtonClick(QToolButton* button) {
  // The button is checked explicitly because this is also called from code. The focus then goes to
  // the drawing, the selection is cleared, and the menu items follow the buttons.
  button->setChecked(true);
  ScrollBox1->setFocus();
  TovalModel().SetSelected(nullptr);
  UpdatePaintBox(false);
  SyncMenuItems();
}

void TMainForm::SyncMenuItems() {
  for (const TTool& t : FTools)
    if (t.Item)
      t.Item->setChecked(t.Button->isChecked());
}

void TMainForm::ComponentItemClick(QAction* item) {
  item->setChecked(true);
  // Checking the matching button unchecks the others through the exclusive group.
  for (const TTool& t : FTools)
    if (t.Item == item)
      t.Button->setChecked(true);
}

bool TMainForm::AnyDown(std::initializer_list<QToolButton*> buttons) const {
  for (QToolButton* b : buttons)
    if (b->isChecked())
      return true;
  // An empty list gives false.
  return false;
}

void TMainForm::SelectAll() {
  std::vector<TTovalComponent*> all;
  for (const auto& c : TovalModel().ComponentList())
    all.push_back(c.get());
  TovalModel().MultiSelect(all);
  // setChecked does not emit clicked, so ToolButtonClick, which would clear the new selection, is
  // not run.
  SelectBtn->setChecked(true);
  SyncMenuItems();
}

void TMainForm::StylesComboChange() {
  TTovalModel& model = TovalModel();
  // currentIndex is -1 when nothing is chosen; std::max turns that into scheme 0.
  model.SetStyles(model.StyleSchemes(std::max(0, StylesCombo->currentIndex())));
}

void TMainForm::FormShow() {
  // A pending coalesced update would only repeat this one, so the timer is stopped.
  FTitleTimer->stop();
  const std::string& name = FDocument->ModelFileName;
  QString shown = name.empty() ? QString("[New]") : QString::fromStdString(name);
  if (name.empty() && !FImportedName.empty())
    shown = QFileInfo(QString::fromStdString(FImportedName)).fileName() + " [New]";
  setWindowTitle(QString("skizza - %1%2").arg(shown, HasUnsavedChanges(*FDocument) ? "*" : ""));
}

THelpWindow* TMainForm::HelpWindow() const {
  return FHelpWindow;
}

void TMainForm::HelpTopic(const QString& atopic) {
  if (!FHelpWindow)
    FHelpWindow = new THelpWindow(helpfilename);
  // Help asked for from a modal dialog must not wait for the dialog to close.
  FHelpWindow->KeepUsableBeside(QApplication::activeModalWidget());
  FHelpWindow->ShowTopic(atopic);
}

void TMainForm::CloseWithoutQuestion() {
  // The flag is set before close() so that closeEvent skips the question, and it stays set.
  FCloseWithoutQuestion = true;
  close();
}

void TMainForm::EndProgram() {
  CloseWithoutQuestion();
  emit ProgramEnded();
}

TModelFileHooks TMainForm::FileHooks() {
  TModelFileHooks hooks;
  hooks.ShowMessage = [this](const std::string& message) {
    QMessageBox::information(this, "skizza", QString::fromStdString(message));
  };
  hooks.AskFileName = [this]() -> std::string {
    const std::string& name = FDocument->ModelFileName;
    // A model that has no file yet offers the name it was imported under.
    const std::string& offered = name.empty() ? FImportedName : name;
    return FModelDlg->AskFileName(QString::fromStdString(offered)).toStdString();
  };
  hooks.AddFile = [this](const std::string& name, int type) { FFileList->AddFile(name, type); };
  return hooks;
}

bool TMainForm::SaveModel() {
  const bool saved = FModelDlg->SaveModel(QString::fromStdString(FDocument->ModelFileName));
  // The title is refreshed so that the "*" goes once the save succeeds.
  FormShow();
  return saved;
}

bool TMainForm::ConfirmDiscard() {
  if (!HasUnsavedChanges(*FDocument))
    return true;
  // No returns true and Yes returns whether the save worked; Cancel, or Escape, returns false.
  const auto answer =
      QMessageBox::question(this, "Confirm", "Do you want to save changes to the current model?",
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // A save that failed or was cancelled keeps the model, so no drawing is lost.
  return answer == QMessageBox::No || (answer == QMessageBox::Yes && SaveModel());
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!FCloseWithoutQuestion && !ConfirmDiscard()) {
    // Ignoring the event keeps the window and its model open.
    event->ignore();
    return;
  }
  if (FHelpWindow)
    FHelpWindow->close();
  event->accept();
}
