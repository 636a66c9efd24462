/*
 * Builds the model dialog's page with the file name, the read-only equations and the editable
 * command lines, and the row of buttons that save and hand over, return to the scheme, show help
 * or exit. The texts are copied from the document into the memos by FillMemos, and typed command
 * lines flow back into the document's CommandLines through ParamMemoEdited, which raises
 * FParamEdited. ReadBackEditedValues then pushes those values into the model's components, before
 * any compile and whenever the dialog hides. Each programmatic showing runs FormShow, which
 * compiles what is drawn, refills the texts and resets the settings controls. Saving compiles
 * first, writes the file and counts as done only when the document's OKstr reads "OK".
 */
#include "gui/dialogs/model_dlg.h"

#include "editor/model_exchange.h"
#include "gui/dialogs/find_file_dlg.h"
#include "gui/dialogs/no_inifile_dlg.h"
#include "gui/editor_context.h"
#include "gui/memo_longstrings.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/model/model.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Converts document lines for the memos; ToLines below does the reverse for text read back into
// the document.
QStringList ToQStrings(const std::vector<std::string>& lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines)
    list.append(QString::fromStdString(line));
  return list;
}

std::vector<std::string> ToLines(const QStringList& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(list.size()));
  for (const QString& line : list)
    lines.push_back(line.toStdString());
  return lines;
}

// The label is the body's buddy, so its mnemonic moves focus to the body, and the body takes all
// extra height through stretch 1.
QWidget* Titled(const QString& title, QWidget* body, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(title, box);
  label->setBuddy(body);
  layout->addWidget(label);
  layout->addWidget(body, 1);
  return box;
}

// A template so that QPlainTextEdit and QTextEdit share one setup; both provide the NoWrap mode
// and setTabChangesFocus used here.
template <class TMemo>
TMemo* FixedPitchMemo(const char* name, const QString& hint, QWidget* parent) {
  auto* memo = new TMemo(parent);
  memo->setObjectName(name);
  memo->setToolTip(hint);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo->setLineWrapMode(TMemo::NoWrap);
  // Tab moves on to the next control; the texts hold no tabs of their own.
  memo->setTabChangesFocus(true);
  return memo;
}

QPushButton* Button(const QString& caption, const char* name, const QString& hint,
                    QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  // Without auto-default, a focused button does not take over Enter; only BitBtn2 is made the
  // default explicitly.
  button->setAutoDefault(false);
  return button;
}

} // namespace

// Parented to the main window but not modal, so the scheme stays usable while the dialog is open.
TModelDlg::TModelDlg(TEditorContext& context) : QDialog(&context.Window), FContext(context) {
  setObjectName("ModelDlg");
  setWindowTitle("Model Visual TOVAL");
  setModal(false);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  ModelSheet = CreateModelSheet();
  SettingsSheet = CreateSettingsSheet();
  PageControl1->addTab(ModelSheet, "Model definition");
  PageControl1->addTab(SettingsSheet, "Settings");

  // One row below the pages keeps the four buttons visible whichever page is active.
  RunBtn = Button("To MATLAB TOVAL", "RunBtn", "Save model and go to MATLAB", this);
  BitBtn2 = Button("To Scheme", "BitBtn2", "Go back to scheme", this);
  // Enter in a box must not hand the model over by accident.
  BitBtn2->setDefault(true);
  BitBtn1 = Button("Help", "BitBtn1", "Help on this window", this);
  BitBtn3 = Button("Exit SKIZZA", "BitBtn3", "Exit without saving", this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RunBtn);
  buttons->addWidget(BitBtn2);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn3);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);

  connect(RunBtn, &QPushButton::clicked, this, &TModelDlg::RunBtnClick);
  connect(BitBtn2, &QPushButton::clicked, this, &TModelDlg::ToSchemeClick);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { FContext.HelpTopic("modeldlg"); });
  connect(BitBtn3, &QPushButton::clicked, this, &TModelDlg::ExitClick);
  // These widgets exist only once CreateModelSheet has run above, so the sheets must be built
  // before these connections.
  connect(inifileEdit, &QLineEdit::textChanged, this, &TModelDlg::inifileEditChange);
  connect(dotButton, &QPushButton::clicked, this, &TModelDlg::dotButtonClick);
  connect(LoadButton, &QPushButton::clicked, this, &TModelDlg::LoadButtonClick);
  // After the list's own handler, which takes the typed text in; its MemoChanged comes before.
  connect(ParamMemo1, &QTextEdit::textChanged, this, &TModelDlg::ParamMemoEdited);
  ConnectSettings();

  // Runs after the connections, so filling the memos here goes through the same handlers as later
  // fills.
  FillMemos();
  FillSolverList();
  DefaultsBtnClick();
  ShowFileName();
  resize(860, 600);
}

TModelDlg::~TModelDlg() = default;

TModelDocument& TModelDlg::Document() const {
  return FContext.Document;
}

QWidget* TModelDlg::CreateModelSheet() {
  auto* sheet = new QWidget;
  sheet->setObjectName("ModelSheet");

  auto* fileLabel = new QLabel("Model file:", sheet);
  inifileEdit = new QLineEdit(sheet);
  inifileEdit->setObjectName("inifileEdit");
  inifileEdit->setToolTip("Enter here the name of the inifile");
  fileLabel->setBuddy(inifileEdit);
  dotButton = Button("...", "dotButton", "Select a directory for the inifile", sheet);
  // The width is the advance of the caption plus 24 pixels of padding.
  dotButton->setFixedWidth(dotButton->fontMetrics().horizontalAdvance("...") + 24);
  LoadButton = Button("Load model", "LoadButton", "Load existing  model", sheet);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(inifileEdit, 1);
  fileRow->addWidget(dotButton);
  fileRow->addWidget(LoadButton);

  ModelMemo = FixedPitchMemo<QPlainTextEdit>(
      "ModelMemo", "Generated list of model equations (Read only)", sheet);
  ModelMemo->setReadOnly(true);
  ParamMemo1 =
      FixedPitchMemo<QTextEdit>("ParamMemo1", "Generated list of parameters and commands", sheet);
  // Lines of the command memo are read and written through this wrapper rather than through
  // ParamMemo1 directly.
  ParamLongMemo = new TMemoLongstrings(ParamMemo1, this);
  ParamLongMemo->setObjectName("ParamLongMemo");
  // Kept hidden: it only carries the scheme lines for the document and is never laid out.
  SchemeMemo1 = new QTextEdit(sheet);
  SchemeMemo1->setObjectName("SchemeMemo1");
  SchemeMemo1->setAccessibleName("Scheme");
  SchemeMemo1->hide();
  SchemeLongMemo = new TMemoLongstrings(SchemeMemo1, this);
  SchemeLongMemo->setObjectName("SchemeLongMemo");

  auto* splitter = new QSplitter(Qt::Horizontal, sheet);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(Titled("Model equations:", ModelMemo, splitter));
  splitter->addWidget(Titled("Parameters and commands:", ParamMemo1, splitter));

  auto* layout = new QVBoxLayout(sheet);
  layout->addLayout(fileRow);
  layout->addWidget(splitter, 1);
  return sheet;
}

// The object name is derived from the topic, so the topic "solver" gives "solverHelpBtn"; the
// empty name passed to Button is replaced right after.
QPushButton* TModelDlg::HelpButton(const QString& topic, QWidget* parent) {
  auto* button = Button("?", "", "Help on " + topic, parent);
  button->setObjectName(topic + "HelpBtn");
  button->setFixedWidth(button->fontMetrics().horizontalAdvance("?") + 24);
  connect(button, &QPushButton::clicked, this, [this, topic] { FContext.HelpTopic(topic); });
  return button;
}

void TModelDlg::showEvent(QShowEvent* event) {
  // Spontaneous shows, such as restoring from minimized, skip FormShow, so the user's unsaved
  // typing survives.
  if (!event->spontaneous())
    FormShow();
  QDialog::showEvent(event);
}

void TModelDlg::hideEvent(QHideEvent* event) {
  // Typed command values reach the components only if something was edited since the last fill.
  if (!event->spontaneous() && FParamEdited)
    ReadBackEditedValues();
  QDialog::hideEvent(event);
}

void TModelDlg::ShowModel() {
  // Already on screen, the texts would otherwise go on showing a scheme edited since.
  if (isVisible())
    FormShow();
  show();
  raise();
  activateWindow();
}

void TModelDlg::FormShow() {
  CompileIfDrawn();
  FillMemos();
  FillSolverList();
  // Each showing starts on the model page, whichever page was active before.
  PageControl1->setCurrentWidget(ModelSheet);
  DefaultsBtnClick();
  ShowTimeUnit();
  ShowFileName();
}

bool TModelDlg::CompileIfDrawn() {
  // Values typed into the command lines would be lost to the values of the components.
  if (FParamEdited)
    ReadBackEditedValues();
  // An empty drawing counts as success: there is nothing to compile and the loaded texts stay as
  // they are.
  if (Document().Model().Count() == 0)
    return true;
  try {
    CompileModel(Document());
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
    return false;
  }
  return true;
}

void TModelDlg::FillMemos() {
  const TModelDocument& doc = Document();
  ModelMemo->setPlainText(ToQStrings(doc.ModelLines).join('\n'));
  ParamLongMemo->SetLines(ToQStrings(doc.CommandLines));
  SchemeLongMemo->SetLines(ToQStrings(doc.SchemeLines));
  // This must follow SetLines: if filling ParamMemo1 fires textChanged, ParamMemoEdited would
  // otherwise mark freshly loaded lines as typed.
  FParamEdited = false;
}

void TModelDlg::ShowFileName() {
  inifileEdit->setText(QString::fromStdString(Document().ModelFileName));
}

void TModelDlg::inifileEditChange() {
  // Each keystroke renames the document's file and refreshes the main window's title.
  Document().ModelFileName = inifileEdit->text().toStdString();
  FContext.RefreshTitle();
}

void TModelDlg::ParamMemoEdited() {
  // The whole memo is copied on every change, so the document's CommandLines always match the text
  // on screen.
  Document().CommandLines = ToLines(ParamLongMemo->Lines());
  FParamEdited = true;
}

void TModelDlg::ReadBackEditedValues() {
  // Cleared first, so the read-back runs once per batch of edits.
  FParamEdited = false;
  ReadBackValues(Document().Model(), Document().CommandLines);
  FContext.Repaint();
}

void TModelDlg::ShowError(const QString& message) {
  QMessageBox::critical(this, "skizza", message);
}

void TModelDlg::RunBtnClick() {
  TModelDocument& doc = Document();
  TTovalModel& model = doc.Model();
  // The command line is what is saved; the list shows it only once the settings were visited.
  std::string solver = CommandArg(doc.CommandLines, "solver", 1);
  if (solver.empty())
    solver = SolverCombo->currentText().toStdString();
  // Example: a stochastic flow model whose solver line names "ode45" stops here with a message,
  // and nothing is saved or ended.
  if (model.ModelKind() == mkFlow && model.IsStochastic() && solver != "euler") {
    QMessageBox::information(this, "skizza", "Stochastic model should have euler integration");
    return;
  }
  // With nothing drawn there is nothing to lose: the program ends, saved or not.
  const bool endsAnyway = model.Count() == 0;
  QString name = inifileEdit->text();
  if (name.isEmpty() && !endsAnyway) {
    // The no-inifile dialog is created on first need, kept for later runs, and owned by this
    // dialog.
    if (!FNoInifileDialog)
      FNoInifileDialog = new TNoInifileDialog(
          this, [this](const QString& current) { return AskFileName(current); });
    // The name is the model's once the file is written, not before.
    if (!FNoInifileDialog->Execute(name))
      name.clear();
  }
  // Reached when a drawn model still has no name after the question, so the program stays open.
  if (name.isEmpty() && !endsAnyway)
    return;
  // A failed save leaves the program running, so the user can correct the name or the model.
  if (!name.isEmpty() && !SaveModel(name))
    return;
  FContext.EndProgram();
  close();
}

bool TModelDlg::SaveModel(const QString& name) {
  TModelDocument& doc = Document();
  // The file must say what the drawing says now; the scheme may have changed since showing.
  const bool compiled = CompileIfDrawn();
  // Without a drawing the scheme section still holds the description and the data.
  if (compiled && doc.Model().Count() == 0)
    doc.SchemeLines = SchemeSectionLines(doc);
  FillMemos();
  if (!compiled)
    return false;
  try {
    saveinifile(doc, name.toStdString(), FContext.FileHooks());
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
    return false;
  }
  ShowFileName();
  // An exception-free save still fails unless saveinifile leaves "OK" in the document's OKstr.
  return doc.OKstr == "OK";
}

QString TModelDlg::AskFileName(const QString& current) {
  const QString folder = QString::fromStdString(Document().ThePath);
  QFileDialog box(this, "Name for the file", folder, "Toval files (*.ini);;All files (*.*)");
  box.setAcceptMode(QFileDialog::AcceptSave);
  // The suffix is appended only when the typed name has none.
  box.setDefaultSuffix("ini");
  if (!current.isEmpty())
    box.selectFile(QFileInfo(current).fileName());
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
    return {};
  const QString chosen = box.selectedFiles().constFirst();
  // A model is saved as a model file, never over the XMILE file it may have come from.
  if (IsXmileFileName(chosen.toStdString()))
    return QString::fromStdString(ImportedModelName(chosen.toStdString()));
  return chosen;
}

void TModelDlg::dotButtonClick() {
  const QString name = AskFileName(inifileEdit->text());
  if (!name.isEmpty())
    inifileEdit->setText(name);
}

bool TModelDlg::SaveAsClick() {
  const QString name = AskFileName(inifileEdit->text());
  // A cancelled box gives an empty name and false, without compiling or saving.
  return !name.isEmpty() && SaveModel(name);
}

void TModelDlg::LoadButtonClick() {
  TModelDocument& doc = Document();
  if (!FFindFileDialog)
    FFindFileDialog = new TFindFileDialog(this);
  const QString current = inifileEdit->text();
  // Example: "models/a.ini" starts the search in that file's folder, while a bare "a.ini" starts
  // in the document's path; a folder that does not exist is cleared.
  const bool hasFolder = current.contains('/') || current.contains('\\');
  QString folder =
      hasFolder ? QFileInfo(current).absolutePath() : QString::fromStdString(doc.ThePath);
  if (!QFileInfo(folder).isDir())
    folder.clear();
  FFindFileDialog->SetInitialDir(folder);
  FFindFileDialog->SetFilename(QFileInfo(current).fileName());
  if (!FFindFileDialog->Execute() || FFindFileDialog->Filename().isEmpty())
    return;

  // The full path is joined from the folder and the file name the find dialog returns.
  const QString chosen = QDir(FFindFileDialog->InitialDir()).filePath(FFindFileDialog->Filename());
  // The main window refreshes its own model dialog; any other one refreshes itself.
  if (FContext.OpenModel(chosen.toStdString()) && this != FContext.WindowModelDialog)
    ModelReplaced();
}

void TModelDlg::ModelReplaced() {
  ShowTimeUnit();
  FillMemos();
  FillSolverList();
  DefaultsBtnClick();
  ShowFileName();
}

void TModelDlg::ToSchemeClick() {
  // Asks only when nothing is drawn yet the equations hold more than one line, that is, a loaded
  // definition with no drawing.
  if (Document().Model().Count() == 0 && Document().ModelLines.size() > 1) {
    const auto answer = QMessageBox::question(
        this, "skizza",
        "Going to the scheme will clear the current model definition, OK to continue?",
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
      return;
  }
  // Closing hides the dialog, and hideEvent reads typed values back into the components.
  close();
}

void TModelDlg::ExitClick() {
  // The main window closes before this dialog does.
  FContext.Window.close();
  close();
}

void TModelDlg::SyncParamMemo() {
  ParamLongMemo->SetLines(ToQStrings(Document().CommandLines));
}
