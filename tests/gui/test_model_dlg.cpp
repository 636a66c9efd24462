/*
 * GUI tests for TModelDlg, the dialog that shows the compiled model and its parameter and command
 * text, mirrors the command lines on a settings page, and runs, saves or returns to the scheme.
 * init makes a fresh TMainForm and a dialog from its editor context for every test; cleanup resets
 * the form. DrawGrowth draws a small flow model so ShowModel has something to compile. The
 * settings tests check that each box reads one command line of the document and rewrites only that
 * line when edited. Prompts and message boxes are answered by zero timers or TModalScript steps
 * that act once the modal's own event loop is running.
 */
#include "gui_test_helpers.h"

#include "gui/dialogs/find_file_dlg.h"
#include "gui/dialogs/model_dlg.h"
#include "gui/dialogs/no_inifile_dlg.h"
#include "gui/memo_longstrings.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "sim/simulation.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

using TLines = std::vector<std::string>;

bool HasLine(const TLines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Closes the next message box with OK once it shows and keeps its text.
void CaptureNextMessage(QString& text) {
  // A zero timer fires only when an event loop runs, here the one inside the message box that the
  // caller's next call opens. If no box is modal by then, text stays as it was.
  QTimer::singleShot(0, [&text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
      return;
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
}

// Answers the next file-name prompt with the name, or cancels it for an empty name.
void AnswerNamePrompt(const QString& name) {
  // An empty name clicks Cancel, so the run sees the prompt refused; otherwise the name is typed
  // and OK clicked.
  QTimer::singleShot(0, [name] {
    auto* prompt = qobject_cast<TNoInifileDialog*>(QApplication::activeModalWidget());
    if (!prompt)
      return;
    if (name.isEmpty()) {
      prompt->CancelBtn->click();
      return;
    }
    prompt->InifileEdit->setText(name);
    prompt->OKBtn->click();
  });
}

} // namespace

class TestModelDlg : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  // Made in init from the form's editor context; cleanup resets only the form.
  TModelDlg* dlg = nullptr;
  TModelDocument& doc() { return form->Document(); }
  TTovalModel& model() { return form->TovalModel(); }

  // N grows from a cloud at the rate r.
  void DrawGrowth() {
    TTovalComponent* n = model().AddComponent(300, 100, ctStatevar);
    n->SetSymbol("N");
    n->SetExpression("1");
    TTovalComponent* r = model().AddComponent(200, 20, ctParameter);
    r->SetSymbol("r");
    r->SetExpression("0.1");
    TTovalComponent* flow = model().AddComponent(200, 100, ctFlow);
    flow->SetSymbol("growth");
    flow->SetExpression("r*N");
    // Joined to a new cloud and to N, the flow is N's only rate, so compiling yields "N' = r*N;".
    model().Connect(flow, model().AddComponent(50, 100, ctCloud), true);
    model().Connect(flow, n, false);
    // A connector each from r and from N into the flow links the two inputs that its expression
    // r*N names.
    for (TTovalComponent* from : {r, n}) {
      TTovalComponent* c = model().AddComponent(200, 60, ctConnector);
      model().Connect(c, from, true);
      model().Connect(c, flow, false);
    }
    // Refreshes the model's connections after drawing and before any test compiles it.
    model().UpdateConnections();
  }

  // The settings tests switch to this page before they read or edit its boxes.
  void EnterSettings() { dlg->PageControl1->setCurrentWidget(dlg->SettingsSheet); }

private slots:
  void init() {
    form = std::make_unique<TMainForm>();
    dlg = new TModelDlg(form->EditorContext());
  }
  void cleanup() { form.reset(); }

  void controlsCarryTheirNamesAndDefaults() {
    QCOMPARE(dlg->windowTitle(), QString("Model Visual TOVAL"));
    QVERIFY(!dlg->isModal());
    // findChild looks these up by objectName, so each control must carry exactly this name.
    for (const char* name :
         {"inifileEdit",  "dotButton",      "LoadButton",      "ModelMemo",  "ParamMemo1",
          "SchemeMemo1",  "RunBtn",         "BitBtn2",         "BitBtn1",    "BitBtn3",
          "StarttEdit",   "tstepEdit",      "nDaysEdit",       "tEdit",      "outEdit",
          "PlotNoEdit",   "XaxCombo",       "Yaxcombo",        "ZaxCombo",   "MinXaxEdit",
          "MinYaxEdit",   "MinZaxEdit",     "MaxXaxEdit",      "MaxYaxEdit", "MaxZaxEdit",
          "SolverCombo",  "RelTolEdit",     "RelTolLabel",     "AbsTolEdit", "StepSizeEdit",
          "DefaultsBtn",  "simtimeHelpBtn", "simtimeHelpBtn2", "outHelpBtn", "axHelpBtn",
          "solverHelpBtn"})
      QVERIFY2(dlg->findChild<QWidget*>(name), name);
    QCOMPARE(dlg->PageControl1->tabText(0), QString("Model definition"));
    QCOMPARE(dlg->PageControl1->tabText(1), QString("Settings"));
    QCOMPARE(dlg->RunBtn->text(), QString("To MATLAB TOVAL"));
    QCOMPARE(dlg->BitBtn2->text(), QString("To Scheme"));
    QCOMPARE(dlg->BitBtn3->text(), QString("Exit SKIZZA"));
    QCOMPARE(dlg->LoadButton->toolTip(), QString("Load existing  model"));
    QVERIFY(dlg->BitBtn2->isDefault());
    QVERIFY(dlg->ModelMemo->isReadOnly());
    QVERIFY(dlg->SchemeMemo1->isHidden());
    QCOMPARE(dlg->StarttEdit->text(), QString("0"));
    QCOMPARE(dlg->tstepEdit->text(), QString("1000"));
    QCOMPARE(dlg->nDaysEdit->text(), QString(""));
    QCOMPARE(dlg->tEdit->text(), QString("t"));
    QCOMPARE(dlg->MinZaxEdit->text(), QString("0"));
    QCOMPARE(dlg->MaxYaxEdit->text(), QString("10"));
    QCOMPARE(dlg->RelTolEdit->text(), QString("1E-3"));
    QCOMPARE(dlg->AbsTolEdit->text(), QString("1E-6"));
    QCOMPARE(dlg->StepSizeEdit->text(), QString("0.1"));
    QCOMPARE(dlg->PlotNoEdit->minimum(), 1);
    // The buttons stay in view on the settings page.
    dlg->ShowModel();
    EnterSettings();
    QVERIFY(dlg->RunBtn->isVisible());
    QVERIFY(dlg->BitBtn3->isVisible());
  }

  void showingCompilesAndFillsTheMemos() {
    DrawGrowth();
    dlg->ShowModel();
    QVERIFY(dlg->isVisible());
    QVERIFY(HasLine(doc().ModelLines, "N' = r*N;"));
    QVERIFY(dlg->ModelMemo->toPlainText().contains("N' = r*N;"));
    QVERIFY(dlg->ParamMemo1->toPlainText().contains("%%Parameters:"));
    // With no command lines: 18 solver entries with ode45 chosen, an empty X axis, and out listing
    // the state N.
    QCOMPARE(dlg->SolverCombo->count(), 18);
    QCOMPARE(dlg->SolverCombo->currentText(), QString("ode45"));
    QCOMPARE(dlg->XaxCombo->currentText(), QString(""));
    QCOMPARE(dlg->outEdit->text(), QString("N"));
    QCOMPARE(dlg->PageControl1->currentWidget(), dlg->ModelSheet);
  }

  void settingsPageMirrorsTheCommands() {
    DrawGrowth();
    // out -1 is plot 1's list and out -time -1 its time variable, so outEdit shows "N r" and tEdit
    // "r". simtime 0 50 10 fills start 0, end 50 and 10 in nDays.
    doc().CommandLines = {"ax x N [0 100]", "solver euler 0.01", "simtime 0 50 10", "out -1 N r",
                          "out -time -1 r"};
    dlg->ShowModel();
    const TLines before = doc().CommandLines;
    EnterSettings();
    QCOMPARE(dlg->XaxCombo->currentText(), QString("N"));
    QCOMPARE(dlg->MinXaxEdit->text(), QString("0"));
    QCOMPARE(dlg->MaxXaxEdit->text(), QString("100"));
    QCOMPARE(dlg->SolverCombo->currentText(), QString("euler"));
    QCOMPARE(dlg->StepSizeEdit->text(), QString("0.01"));
    QCOMPARE(dlg->tstepEdit->text(), QString("50"));
    QCOMPARE(dlg->nDaysEdit->text(), QString("10"));
    QCOMPARE(dlg->outEdit->text(), QString("N r"));
    QCOMPARE(dlg->tEdit->text(), QString("r"));
    // Mirroring writes back exactly what was read.
    QCOMPARE(doc().CommandLines, before);
  }

  // The time unit is the model's, not a command line: shown, edited and saved in the scheme.
  void theTimeUnitIsTheModels() {
    DrawGrowth();
    model().SetTimeUnit("day");
    dlg->ShowModel();
    const TLines commands = doc().CommandLines;
    EnterSettings();
    QCOMPARE(dlg->TimeUnitEdit->text(), QString("day"));
    QCOMPARE(dlg->TimeUnitButton->text(), QString("..."));
    if (const QByteArray folder = qgetenv("SKIZZA_SHOTS"); !folder.isEmpty())
      dlg->grab().save(QString::fromUtf8(folder) + "/model_dlg_settings.png");
    dlg->TimeUnitEdit->selectAll();
    // Surrounding spaces are trimmed, so " year " is stored as "year" and written to the scheme as
    // %tim=year, with the command lines unchanged.
    QTest::keyClicks(dlg->TimeUnitEdit, " year ");
    QCOMPARE(model().TimeUnit(), std::string("year"));
    QCOMPARE(doc().CommandLines, commands);
    QVERIFY(HasLine(SchemeSectionLines(doc()), "%tim=year"));
    // An empty unit removes the %tim= line altogether.
    dlg->TimeUnitEdit->clear();
    QCOMPARE(model().TimeUnit(), std::string());
    const TLines scheme = SchemeSectionLines(doc());
    QVERIFY(std::none_of(scheme.begin(), scheme.end(),
                         [](const std::string& line) { return line.starts_with("%tim="); }));

    // Another model shows its own unit, none included.
    model().SetTimeUnit("h");
    // ModelReplaced reloads the box from the current model.
    dlg->ModelReplaced();
    QCOMPARE(dlg->TimeUnitEdit->text(), QString("h"));
  }

  void anAxisVariableMissingFromTheListIsKept() {
    DrawGrowth();
    // growth is a flow, not in the axis list, yet the combo shows it and the line is kept as
    // written.
    doc().CommandLines = {"ax x growth [1 2]"};
    dlg->ShowModel();
    EnterSettings();
    QCOMPARE(dlg->XaxCombo->currentText(), QString("growth"));
    QVERIFY(HasLine(doc().CommandLines, "ax x growth [1 2]"));
  }

  void editingABoxRewritesItsLine() {
    DrawGrowth();
    dlg->ShowModel();
    EnterSettings();
    dlg->StarttEdit->selectAll();
    // The rewritten line keeps the untouched end time and the empty nDays field, leaving "simtime
    // 5 1000 " with a trailing space.
    QTest::keyClicks(dlg->StarttEdit, "5");
    QVERIFY(HasLine(doc().CommandLines, "simtime 5 1000 "));
    QVERIFY(dlg->ParamMemo1->toPlainText().contains("simtime 5 1000 "));
    dlg->MaxZaxEdit->setText("20");
    // With no z variable chosen, a double space is left between z and the range.
    QVERIFY(HasLine(doc().CommandLines, "ax z  [0 20]"));
    dlg->Yaxcombo->setCurrentIndex(dlg->Yaxcombo->findText("r"));
    QVERIFY(HasLine(doc().CommandLines, "ax y r [0 10]"));
  }

  void aFixedStepSolverShowsTheStepSize() {
    DrawGrowth();
    dlg->ShowModel();
    EnterSettings();
    // A fixed-step solver such as rk4 shows the step-size box in place of both tolerances and
    // relabels the shared label. ode23 switches back. Either way only one solver line remains.
    dlg->SolverCombo->setCurrentIndex(dlg->SolverCombo->findText("rk4"));
    QVERIFY(!dlg->StepSizeEdit->isHidden());
    QVERIFY(dlg->RelTolEdit->isHidden());
    QVERIFY(dlg->AbsTolEdit->isHidden());
    QCOMPARE(dlg->RelTolLabel->text(), QString("Step size"));
    QVERIFY(HasLine(doc().CommandLines, "solver rk4 0.1"));
    dlg->SolverCombo->setCurrentIndex(dlg->SolverCombo->findText("ode23"));
    QVERIFY(dlg->StepSizeEdit->isHidden());
    QVERIFY(!dlg->RelTolEdit->isHidden());
    QCOMPARE(dlg->RelTolLabel->text(), QString("Relative tolerance"));
    QVERIFY(HasLine(doc().CommandLines, "solver ode23 1E-3 1E-6"));
    QCOMPARE(std::count_if(doc().CommandLines.begin(), doc().CommandLines.end(),
                           [](const std::string& l) { return l.starts_with("solver"); }),
             1);
  }

  void plotNumberSwitchesTheOutLines() {
    DrawGrowth();
    doc().CommandLines = {"out -10 r", "out -2 N", "out -time -2 r"};
    dlg->ShowModel();
    EnterSettings();
    // The default list: "out -10" is not plot 1's line.
    QCOMPARE(dlg->outEdit->text(), QString("N"));
    // Plot 2 reads out -2 and out -time -2. Plot 3 has neither, so its boxes fall back to an empty
    // list and t.
    dlg->PlotNoEdit->setValue(2);
    QCOMPARE(dlg->outEdit->text(), QString("N"));
    QCOMPARE(dlg->tEdit->text(), QString("r"));
    dlg->PlotNoEdit->setValue(3);
    QCOMPARE(dlg->outEdit->text(), QString(""));
    QCOMPARE(dlg->tEdit->text(), QString("t"));
    // Typing for plot 3 adds an out -3 line, while plot 10's line stays.
    dlg->outEdit->setText("r N");
    QVERIFY(HasLine(doc().CommandLines, "out -3 r N"));
    QVERIFY(HasLine(doc().CommandLines, "out -10 r"));
  }

  void defaultsLeaveTheCommandLinesAlone() {
    DrawGrowth();
    doc().CommandLines = {"simtime 2 30 ", "solver euler 0.01"};
    dlg->ShowModel();
    EnterSettings();
    const TLines before = doc().CommandLines;
    // Defaults resets only the boxes and leaves the document's command lines as they were.
    dlg->DefaultsBtn->click();
    QCOMPARE(doc().CommandLines, before);
    QCOMPARE(dlg->StarttEdit->text(), QString("0"));
    QCOMPARE(dlg->tstepEdit->text(), QString("1000"));
    QCOMPARE(dlg->SolverCombo->currentText(), QString("ode45"));
  }

  void typedValuesReachTheComponentsWhenHidden() {
    DrawGrowth();
    dlg->ShowModel();
    QString text = dlg->ParamMemo1->toPlainText();
    const qsizetype at = text.indexOf("r = 0.1;");
    QVERIFY(at >= 0);
    // 8 is the length of "r = 0.1;". The appended "%rate,1/d" gives the description "rate" and,
    // after the comma, the unit "1/d".
    text.replace(at, 8, "r = 0.3; %rate,1/d");
    dlg->ParamMemo1->setPlainText(text);
    // To Scheme hides the dialog and writes the typed values and comments back into the
    // components.
    dlg->BitBtn2->click();
    QVERIFY(!dlg->isVisible());
    TTovalComponent* r = model().FindComponent("r");
    QCOMPARE(r->Expression(), std::string("0.3"));
    QCOMPARE(r->Description(), std::string("rate"));
    QCOMPARE(r->TheUnit(), std::string("1/d"));
  }

  void theFileNameNamesTheMainWindow() {
    dlg->inifileEdit->setText("/models/lake.ini");
    QCOMPARE(doc().ModelFileName, std::string("/models/lake.ini"));
    // Nothing was written under that name yet.
    QCOMPARE(form->windowTitle(), QString("skizza - /models/lake.ini*"));
  }

  void runSavesAndEndsTheProgram() {
    QTemporaryDir dir;
    DrawGrowth();
    doc().ThePath = dir.path().toStdString();
    dlg->ShowModel();
    dlg->inifileEdit->setText(dir.filePath("lake.ini"));
    QSignalSpy ended(form.get(), &TMainForm::ProgramEnded);
    // With a writable name the run saves the .ini file, sets OKstr to OK and emits ProgramEnded
    // once.
    dlg->RunBtn->click();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(doc().OKstr, std::string("OK"));
    QFile saved(dir.filePath("lake.ini"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(saved.readAll()).contains("N' = r*N;"));
  }

  void runWithoutANameAsksForOne() {
    QTemporaryDir dir;
    DrawGrowth();
    doc().ThePath = dir.path().toStdString();
    dlg->ShowModel();
    QSignalSpy ended(form.get(), &TMainForm::ProgramEnded);
    // Cancelling the prompt leaves OKstr at Cancel, keeps the dialog open and ends nothing. A bare
    // name such as "pond" is then saved as pond.ini under ThePath.
    AnswerNamePrompt("");
    dlg->RunBtn->click();
    QCOMPARE(ended.count(), 0);
    QCOMPARE(doc().OKstr, std::string("Cancel"));
    QVERIFY(dlg->isVisible());

    AnswerNamePrompt("pond");
    dlg->RunBtn->click();
    QCOMPARE(ended.count(), 1);
    QVERIFY(QFile::exists(dir.filePath("pond.ini")));
    QCOMPARE(doc().OKstr, std::string("OK"));
  }

  void thePromptsDotButtonTakesTheChosenName() {
    QString asked;
    QString answer = "/models/lake.ini";
    // The chooser is passed the edit's current text. An empty answer leaves the edit as it was.
    TNoInifileDialog prompt(dlg, [&](const QString& current) {
      asked = current;
      return answer;
    });
    prompt.InifileEdit->setText("lake");
    prompt.DotButton->click();
    QCOMPARE(asked, QString("lake"));
    QCOMPARE(prompt.InifileEdit->text(), answer);
    answer.clear();
    prompt.DotButton->click();
    QCOMPARE(prompt.InifileEdit->text(), QString("/models/lake.ini"));
    QCOMPARE(prompt.windowTitle(), QString("No file name entered"));
  }

  void aStochasticModelNeedsEuler() {
    QTemporaryDir dir;
    DrawGrowth();
    QCOMPARE(model().ModelKind(), mkFlow);
    // With the default ode45, a stochastic model is refused before saving, so no file appears.
    // After switching to euler the run ends the program.
    model().SetIsStochastic(true);
    doc().ThePath = dir.path().toStdString();
    dlg->ShowModel();
    dlg->inifileEdit->setText(dir.filePath("noise.ini"));
    QSignalSpy ended(form.get(), &TMainForm::ProgramEnded);
    QString message;
    CaptureNextMessage(message);
    dlg->RunBtn->click();
    QCOMPARE(message, QString("Stochastic model should have euler integration"));
    QCOMPARE(ended.count(), 0);
    QVERIFY(!QFile::exists(dir.filePath("noise.ini")));

    EnterSettings();
    dlg->SolverCombo->setCurrentIndex(dlg->SolverCombo->findText("euler"));
    dlg->RunBtn->click();
    QCOMPARE(ended.count(), 1);
  }

  void aFileErrorIsShownAndTheDialogStays() {
    QTemporaryDir dir;
    DrawGrowth();
    dlg->ShowModel();
    // The folder does not exist, so saving fails. The error box is closed and the dialog stays
    // open.
    dlg->inifileEdit->setText(dir.filePath("missing/folder/lake.ini"));
    QSignalSpy ended(form.get(), &TMainForm::ProgramEnded);
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->button(QMessageBox::Ok)->click();
    });
    dlg->RunBtn->click();
    QCOMPARE(ended.count(), 0);
    QVERIFY(dlg->isVisible());
  }

  void toSchemeAsksBeforeLeavingAnUndrawnModel() {
    // Model lines with no drawn components make To Scheme ask first: No keeps the dialog and Yes
    // hides it.
    doc().ModelLines = {"a = 1;", "b = 2;"};
    dlg->ShowModel();
    AnswerNextMessage(QMessageBox::No);
    dlg->BitBtn2->click();
    QVERIFY(dlg->isVisible());
    AnswerNextMessage(QMessageBox::Yes);
    dlg->BitBtn2->click();
    QVERIFY(!dlg->isVisible());
  }

  void loadingAChosenModelFillsTheDialog() {
    QTemporaryDir dir;
    DrawGrowth();
    doc().CommandLines = {"simtime 0 20 "};
    // The model is compiled and saved so the file holds both the model and its commands. It is
    // then cleared, so the dialog starts empty.
    CompileModel(doc());
    saveinifile(doc(), dir.filePath("lake.ini").toStdString());
    model().Clear();
    doc().ThePath.clear();
    dlg->ShowModel();
    QVERIFY(dlg->ModelMemo->toPlainText().isEmpty());

    // The model was cleared since it was saved: the save question comes after the choice.
    TModalScript script({[&dir](QWidget* modal) {
                           // The first step fills and accepts the file finder and the second
                           // answers the save question with No; Done must report that both steps
                           // ran.
                           auto* finder = qobject_cast<TFindFileDialog*>(modal);
                           if (!finder)
                             return false;
                           finder->SetInitialDir(dir.path());
                           finder->SetFilename("lake.ini");
                           finder->accept();
                           return true;
                         },
                         Answer(QMessageBox::No)});
    dlg->LoadButton->click();
    QCOMPARE(script.Done(), size_t(2));
    // Loading sets ThePath to the file's folder and fills the memos, the name box and the window
    // title from the file.
    QCOMPARE(QString::fromStdString(doc().ThePath), dir.path());
    QVERIFY(model().FindComponent("N"));
    QVERIFY(dlg->ModelMemo->toPlainText().contains("N' = r*N;"));
    QVERIFY(dlg->ParamMemo1->toPlainText().contains("simtime 0 20"));
    QCOMPARE(dlg->inifileEdit->text(), dir.filePath("lake.ini"));
    QCOMPARE(form->windowTitle(), "skizza - " + dir.filePath("lake.ini"));
    // No "ax" line: no phase plane, and no variable on its axes.
    QCOMPARE(dlg->XaxCombo->currentText(), QString(""));
  }

  void escapeClosesAndEnterDoesNotRun() {
    DrawGrowth();
    dlg->ShowModel();
    QSignalSpy ended(form.get(), &TMainForm::ProgramEnded);
    dlg->inifileEdit->setFocus();
    // The default button is To Scheme, not Run, so Return ends nothing.
    QTest::keyClick(dlg->inifileEdit, Qt::Key_Return);
    QCOMPARE(ended.count(), 0);
    // Enter goes back to the scheme.
    QVERIFY(!dlg->isVisible());
    dlg->ShowModel();
    QTest::keyClick(dlg, Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
  }

  // What the settings page shows is what a run uses while the commands are missing: its
  // tolerances, its times and no phase plane.
  void theSettingsPageShowsWhatARunUses_data() {
    // kind holds a component type as an int; ctTrain makes the model discrete.
    QTest::addColumn<int>("kind");
    QTest::newRow("continuous") << int(ctFlow);
    QTest::newRow("discrete") << int(ctTrain);
  }
  void theSettingsPageShowsWhatARunUses() {
    QFETCH(int, kind);
    DrawGrowth();
    // The model's one flow becomes a train; tolerances and step size are compared only in the
    // continuous case.
    if (kind == ctTrain)
      model().ChangeType(model().CompsOfType(ctFlow).front(), ctTrain);
    dlg->ShowModel();
    EnterSettings();
    // The simulation reads the same document, so its settings are what a run uses while the
    // commands are missing.
    const std::unique_ptr<TSimModel> sim = TSimModel::FromDocument(doc());
    QVERIFY2(sim->CanRun(), sim->Error().c_str());
    const TSimSettings& run = sim->Settings();
    QCOMPARE(dlg->StarttEdit->text().toDouble(), run.Start);
    QCOMPARE(dlg->tstepEdit->text().toDouble(), run.End);
    if (kind == ctFlow) {
      QCOMPARE(dlg->RelTolEdit->text().toDouble(), run.RelTol);
      QCOMPARE(dlg->AbsTolEdit->text().toDouble(), run.AbsTol);
      QCOMPARE(dlg->StepSizeEdit->text().toDouble(), run.StepSize);
    }
    // SolverFor must map the shown solver to itself, so the shown solver is one this kind of model
    // can use.
    QCOMPARE(
        dlg->SolverCombo->currentText().toStdString(),
        TSimModel::SolverFor(dlg->SolverCombo->currentText().toStdString(), sim->IsDiscrete()));
    QVERIFY(sim->Axes().empty());
    for (QComboBox* axis : {dlg->XaxCombo, dlg->Yaxcombo, dlg->ZaxCombo})
      QCOMPARE(axis->currentText(), QString(""));
    const TSimResult result = sim->Run();
    QVERIFY(result.OK);
    QCOMPARE(result.Solver, dlg->SolverCombo->currentText().toStdString());
    QCOMPARE(result.Times.back(), run.End);
  }

  // A name given at the run that cannot be written is not the model's name afterwards.
  void aRunWhoseSaveFailsKeepsTheName() {
    QTemporaryDir dir;
    // A plain file named blocker makes blocker/pond.ini unwritable, because its folder is a file.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DrawGrowth();
    doc().ThePath = dir.path().toStdString();
    dlg->ShowModel();
    QSignalSpy ended(form.get(), &TMainForm::ProgramEnded);
    QString error;
    const QString name = dir.filePath("blocker/pond.ini");
    // The prompt gets the unwritable name, and the save error box is answered Ok with its text
    // kept in error.
    TModalScript script({[name](QWidget* modal) {
                           auto* prompt = qobject_cast<TNoInifileDialog*>(modal);
                           if (!prompt)
                             return false;
                           prompt->InifileEdit->setText(name);
                           prompt->OKBtn->click();
                           return true;
                         },
                         Answer(QMessageBox::Ok, &error)});
    dlg->RunBtn->click();
    QCOMPARE(ended.count(), 0);
    QVERIFY(!error.isEmpty());
    // The failed name is cleared from both the box and the document, so the refreshed title shows
    // [New].
    QCOMPARE(dlg->inifileEdit->text(), QString());
    QCOMPARE(doc().ModelFileName, std::string());
    form->FormShow();
    QVERIFY2(form->windowTitle().startsWith("skizza - [New]"), qPrintable(form->windowTitle()));
  }
};

QTEST_MAIN(TestModelDlg)
#include "test_model_dlg.moc"
