// The main menu and the context menu: captions, shortcuts, what each enables, and the commands
// that need no dialog; the round trip from the toolbox's command line to the hand-back file.
#include "gui_test_helpers.h"

#include "gui/dialogs/component_dlg.h"
#include "gui/dialogs/error_dlg.h"
#include "gui/dialogs/matrix_dialog.h"
#include "gui/dialogs/model_dlg.h"
#include "gui/dialogs/select_dlg.h"
#include "gui/dialogs/styles_dlg.h"
#include "gui/dialogs/type_dlg.h"
#include "picture/picture_writer.h"
#include "gui/program_start.h"
#include "gui/results_window.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "editor/recent_files.h"
#include "scheme/text/scheme_fragment.h"

#include <QAction>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXYSeries>

namespace {

// A missing action name stops the whole run with qFatal, so a renamed menu item fails loudly
// instead of handing back null.
QAction* Item(TMainForm& form, const char* name) {
  auto* a = form.findChild<QAction*>(name);
  if (!a)
    qFatal("no menu item %s", name);
  return a;
}

// What a menu shows when it opens.
bool EnabledOnOpen(TMainForm& form, const char* name) {
  // The action's parent must be a QMenu. For an item in a submenu the walk climbs to the outermost
  // menu, whose opening sets the enabled states of its items.
  QAction* a = Item(form, name);
  auto* menu = qobject_cast<QMenu*>(a->parent());
  while (auto* outer = qobject_cast<QMenu*>(menu->parent()))
    menu = outer;
  emit menu->aboutToShow();
  const bool enabled = a->isEnabled();
  // Closing the menu again restores the state between openings, so one call does not change what
  // the next test sees.
  emit menu->aboutToHide();
  return enabled;
}

} // namespace

// Tests of the main and context menus. init gives each test slot a new window and cleanup destroys
// it, so no state carries over between tests.
class TestMainMenu : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  TTovalModel& model() { return form->TovalModel(); }
  // Adds a component of the given kind at x, y through the model.
  TTovalComponent* Add(TComptype kind, int x, int y) { return model().AddAt(x, y, kind); }

  // A parameter feeding an auxiliary variable, both selected, copied with Ctrl+C.
  void DrawSelectAndCopy() {
    TTovalComponent* p = Add(ctParameter, 100, 100);
    p->ReadSymbol("k");
    p->SetExpression("2");
    TTovalComponent* v = Add(ctAuxilvar, 300, 100);
    v->ReadSymbol("y");
    v->SetExpression("k*3");
    // Connect with true sets the From end and false sets the end it points to, as
    // contextItemsFollowTheSelection shows. Only the two variables are selected, yet a paste later
    // raises the count from 3 to 6, so the connector between them is copied as well.
    TTovalComponent* c = Add(ctConnector, 100, 100);
    model().Connect(c, p, true);
    model().Connect(c, v, false);
    model().UpdateConnections();
    model().MultiSelect({p, v});
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
  }

  // The text of the message box the command shows, accepted once read.
  QString MessageShownBy(QAction* command) {
    QString shown;
    // A zero timer fires inside the message box's own event loop once it shows. trigger() does not
    // return until the box closes, so the captured reference is still valid when the timer runs;
    // with no box the text stays empty.
    QTimer::singleShot(0, [&shown] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
      }
    });
    command->trigger();
    return shown;
  }

private slots:
  void init() {
    // Runs before each test slot.
    form = std::make_unique<TMainForm>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() {
    // Runs after each test slot; a queued No answers a question about unsaved changes that
    // destroying the form may ask.
    AnswerNextMessage(QMessageBox::No);
    form.reset();
  }

  // The & marks the keyboard mnemonic, and an empty shortcut means the item has none.
  void itemsCarryCaptionsAndShortcuts() {
    const struct {
      const char* Name;
      const char* Caption;
      const char* Shortcut;
    } cases[] = {
        {"New1", "&New", "Ctrl+N"},
        {"Open1", "&Open", "Ctrl+O"},
        {"SaveFile1", "Save", "Ctrl+S"},
        {"Save1", "&Save as", ""},
        {"Exportscheme1", "&Export scheme", ""},
        {"Copyasmetafile1", "&Copy scheme", "Ctrl+C"},
        {"Cancel1", "&Cancel", "Ctrl+Q"},
        {"ToMATLAB1", "&Run in MATLAB", "Ctrl+R"},
        {"Redo1", "&Redo", "Ctrl+Y"},
        {"Undo1", "&Undo", "Ctrl+Z"},
        {"Selectall1", "Select &all", "Ctrl+A"},
        {"Help2", "Help", "F1"},
        {"Hideparameters1", "&Hide parameters", ""},
        {"Styleofcomponents1", "C&ustomize style", ""},
        {"Customizestyle1", "Customize style", ""},
        {"Resetdefaults1", "&Reset defaults", ""},
        {"ZoomIn1", "Zoom &in", "Ctrl++"},
        {"ZoomOut1", "Zoom &out", "Ctrl+-"},
        {"Compile1", "&Check model", ""},
        {"Compileandrun1", "C&ompile and run", ""},
        {"Simulate1", "&Simulate", "F9"},
        {"SkizzaHelp1", "&Skizza Help", ""},
        {"TOVALHelp1", "&TOVAL Help", ""},
        {"About1", "About", ""},
        {"Delete1", "Delete", "Del"},
        {"Reverse1", "Reverse", ""},
        {"Changetype1", "Change type", ""},
        {"Searchcomponent1", "&Search component", ""},
        {"Reorderstatevariables1", "R&eorder state variables", ""},
        {"Inserttext1", "Insert free text", ""},
    };
    for (const auto& c : cases) {
      QAction* a = Item(*form, c.Name);
      QCOMPARE(a->text(), QString(c.Caption));
      QCOMPARE(a->shortcut().toString(), QString(c.Shortcut));
    }
    QCOMPARE(form->Currentcomponent1->title(), QString("&Current selection"));
    QCOMPARE(form->Allign1->title(), QString("A&lign"));
    QStringList aligns;
    for (QAction* a : form->Allign1->actions())
      aligns << a->text();
    QCOMPARE(aligns, (QStringList{"Align &Left", "Align &Center", "Align &Right", "Align &Top",
                                  "Align &Middle", "Align &Bottom", "Distribute Horizontally",
                                  "Distribute Vertically"}));
    // The auto-correct item stays hidden while no menu is open.
    QVERIFY(!form->ExtendScheme1->isVisible());
  }

  // Save as, copy and export are disabled on an empty scheme and enabled once it holds one
  // component.
  void fileItemsNeedAScheme() {
    for (const char* name : {"Save1", "Copyasmetafile1", "Exportscheme1"})
      QVERIFY2(!EnabledOnOpen(*form, name), name);
    Add(ctStatevar, 100, 100);
    for (const char* name : {"Save1", "Copyasmetafile1", "Exportscheme1"})
      QVERIFY2(EnabledOnOpen(*form, name), name);
    // Between openings nothing is held back, so shortcuts reach their commands.
    QVERIFY(form->Save1->isEnabled());
  }

  void editItemsFollowTheSelection() {
    QVERIFY(!EnabledOnOpen(*form, "Undo1"));
    QVERIFY(!EnabledOnOpen(*form, "Delete2"));
    QVERIFY(!EnabledOnOpen(*form, "Hide2"));
    TTovalComponent* a = Add(ctStatevar, 100, 100);
    TTovalComponent* b = Add(ctParameter, 300, 100);
    TTovalComponent* c = Add(ctParameter, 500, 100);
    // A fourth parameter is added, selected and deleted, so the model has a step to undo.
    model().SetSelected(Add(ctParameter, 700, 100));
    form->DeleteClick();
    QVERIFY(EnabledOnOpen(*form, "Undo1"));
    model().MultiSelect({a, b});
    QVERIFY(EnabledOnOpen(*form, "Delete2"));
    QVERIFY(EnabledOnOpen(*form, "Align0"));
    // With two components selected, Align6 and Align7 stay disabled while Align0 is enabled; a
    // third selected component enables Align6 below.
    QVERIFY(!EnabledOnOpen(*form, "Align6"));
    QVERIFY(!EnabledOnOpen(*form, "Align7"));
    QVERIFY(EnabledOnOpen(*form, "Hide2"));
    QVERIFY(!EnabledOnOpen(*form, "Unhide2"));
    // Unhide becomes enabled once a selected component is hidden.
    b->SetVisible(false);
    QVERIFY(EnabledOnOpen(*form, "Unhide2"));
    model().MultiSelect({a, b, c});
    QVERIFY(EnabledOnOpen(*form, "Align6"));
  }

  void contextItemsFollowTheSelection() {
    // Inserting text is offered with nothing selected and refused while a flow is selected;
    // Reverse is offered only for the flow.
    QVERIFY(EnabledOnOpen(*form, "Inserttext1"));
    QVERIFY(!EnabledOnOpen(*form, "Delete1"));
    QVERIFY(!EnabledOnOpen(*form, "Reverse1"));
    TTovalComponent* x = Add(ctStatevar, 100, 100);
    TTovalComponent* y = Add(ctStatevar, 400, 100);
    TTovalComponent* f = model().AddAt(250, 120, ctFlow);
    model().Connect(f, x, true);
    model().Connect(f, y, false);
    model().SetSelected(f);
    QVERIFY(EnabledOnOpen(*form, "Reverse1"));
    QVERIFY(!EnabledOnOpen(*form, "Inserttext1"));
    model().SetSelected(x);
    QVERIFY(!EnabledOnOpen(*form, "Reverse1"));
    // Reverse runs once with a state variable selected and once with the flow; the ends come out
    // swapped only once, so the first call leaves the scheme as it was.
    form->Reverse1Click();
    model().SetSelected(f);
    form->Reverse1Click();
    QCOMPARE(f->From(), y);
    QCOMPARE(f->aTo(), x);
  }

  void autoCorrectNamesAComponentWithAFormula() {
    TTovalComponent* a = Add(ctAuxilvar, 100, 100);
    // "3;" gives the plain caption, while "K*2" names the component in the caption.
    a->SetExpression("3;");
    model().SetSelected(a);
    emit form->PopupMenu1->aboutToShow();
    QCOMPARE(form->ExtendScheme1->text(), QString("Auto-correct"));
    a->SetExpression("K*2");
    emit form->PopupMenu1->aboutToShow();
    QCOMPARE(form->ExtendScheme1->text(),
             QString("Auto-correct component %1").arg(QString::fromStdString(a->Symbol())));
    QVERIFY(!form->ExtendScheme1->isVisible());
  }

  void alignCenterAveragesTheMiddles() {
    TTovalComponent* s = Add(ctStatevar, 100, 100);
    TTovalComponent* p = Add(ctParameter, 200, 300);
    model().MultiSelect({s, p});
    Item(*form, "Align1")->trigger();
    // The two components start 100 apart on x and end 10 apart, so X is not the middle; their
    // middles are moved to one common line.
    QCOMPARE(s->X(), 145);
    QCOMPARE(p->X(), 155);
  }

  // Each trigger flips whether parameters show and changes the caption to the next command.
  void hideParametersTogglesItsCaption() {
    form->Hideparameters1->trigger();
    QVERIFY(!model().ParsVisible());
    QCOMPARE(form->Hideparameters1->text(), QString("Show parameters"));
    form->Hideparameters1->trigger();
    QCOMPARE(form->Hideparameters1->text(), QString("Hide parameters"));
  }

  // New asks first: No keeps the one component and Yes empties the model.
  void newClearsOnlyOnYes() {
    Add(ctStatevar, 100, 100);
    AnswerNextMessage(QMessageBox::No);
    form->New1->trigger();
    QCOMPARE(model().Count(), 1);
    AnswerNextMessage(QMessageBox::Yes);
    form->New1->trigger();
    QCOMPARE(model().Count(), 0);
  }

  void resetDefaultsShowsEverythingAgain() {
    TTovalComponent* a = Add(ctStatevar, 100, 100);
    a->SetVisible(false);
    form->Hideparameters1->trigger();
    // The handler is called after the index is set, so the chosen style is applied before the
    // reset.
    form->StylesCombo->setCurrentIndex(2);
    form->StylesComboChange();
    AnswerNextMessage(QMessageBox::Yes);
    // After Yes, hidden components, parameters, the style combo and the zoom all return to their
    // starting values.
    form->Resetdefaults1->trigger();
    QVERIFY(a->Visible());
    QVERIFY(model().ParsVisible());
    QCOMPARE(form->StylesCombo->currentIndex(), 0);
    QCOMPARE(form->ZoomCombo->currentText(), QString("100%"));
  }

  // ExportFormat takes the name by reference and may change it. An extension is appended only when
  // the name has none: filter 3 turns "scheme" into "scheme.png" but leaves "scheme.xyz" as it is.
  // A known extension, in either case, outranks the filter, and filter 6 keeps the name, choosing
  // EMF unless the name ends in .svg.
  void exportChoosesTheFormatByFilter() {
    const struct {
      const char* Name;
      int Filter;
      const char* Written;
      TPictureFormat Format;
    } cases[] = {
        {"scheme", 2, "scheme.bmp", pfBmp},
        {"scheme", 1, "scheme.wmf", pfWmf},
        {"scheme", 3, "scheme.png", pfPng},
        {"scheme.svg", 6, "scheme.svg", pfSvg},
        {"scheme.xyz", 6, "scheme.xyz", pfEmf},
        {"scheme", 6, "scheme", pfEmf},
        // A known extension the user typed decides, whatever filter was left chosen.
        {"scheme.png", 0, "scheme.png", pfPng},
        {"scheme.svg", 0, "scheme.svg", pfSvg},
        {"scheme.pdf", 0, "scheme.pdf", pfPdf},
        {"scheme.PNG", 2, "scheme.PNG", pfPng},
        {"scheme.emf", 3, "scheme.emf", pfEmf},
        {"scheme.xyz", 3, "scheme.xyz", pfPng},
    };
    for (const auto& c : cases) {
      std::string name = c.Name;
      QCOMPARE(ExportFormat(name, c.Filter), c.Format);
      QCOMPARE(QString::fromStdString(name), QString(c.Written));
    }
  }

  // With the filter left at its default, x.png, x.svg and x.pdf receive what their names say.
  void exportWritesWhatTheNameSays() {
    QTemporaryDir dir;
    Add(ctStatevar, 100, 100);
    // The first bytes of each file are checked against the signature its format begins with.
    const std::pair<const char*, QByteArray> cases[] = {{"x.png", QByteArray::fromHex("89504e47")},
                                                        {"x.svg", "<?xml"},
                                                        {"x.pdf", "%PDF"},
                                                        {"x.emf", QByteArray::fromHex("01000000")}};
    for (const auto& [name, start] : cases) {
      form->ExportScheme(dir.filePath(name), 0);
      QFile file(dir.filePath(name));
      QVERIFY2(file.open(QIODevice::ReadOnly), name);
      QVERIFY2(file.read(start.size()) == start, name);
    }
  }

  void exportWritesTheBitmap() {
    QTemporaryDir dir;
    Add(ctStatevar, 100, 100);
    // Filter 2 appends .bmp, so the file is looked for under that name.
    form->ExportScheme(dir.filePath("scheme"), 2);
    QFile bmp(dir.filePath("scheme.bmp"));
    QVERIFY(bmp.open(QIODevice::ReadOnly));
    QCOMPARE(bmp.read(2), QByteArray("BM"));
  }

  // Copy puts a bitmap and an SVG text on the clipboard together.
  void copyPutsAPictureAndSvgOnTheClipboard() {
    Add(ctStatevar, 100, 100);
    form->Copyasmetafile1->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasImage());
    QVERIFY(data->data("image/svg+xml").contains("<svg"));
  }

  void editMenuCopiesAndPastes() {
    QCOMPARE(form->Paste1->text(), QString("&Paste"));
    QCOMPARE(form->Paste1->shortcut().toString(), QString("Ctrl+V"));
    QVERIFY(form->Edit1->actions().contains(form->Copyasmetafile1));
    // Paste stays disabled on an empty clipboard and on plain text; only copied components enable
    // it.
    QGuiApplication::clipboard()->clear();
    QVERIFY(!EnabledOnOpen(*form, "Paste1"));
    QGuiApplication::clipboard()->setText("k = 2");
    QVERIFY(!EnabledOnOpen(*form, "Paste1"));
    DrawSelectAndCopy();
    QVERIFY(EnabledOnOpen(*form, "Paste1"));
  }

  // The pictures stay on the clipboard beside the components.
  void copyPutsTheComponentsBesideThePictures() {
    DrawSelectAndCopy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasImage());
    QVERIFY(data->data("image/svg+xml").contains("<svg"));
    const QByteArray copy = data->data(SchemeFragmentMime);
    // The components travel as a text fragment of "%" lines, first a header line, then lines for
    // symbols and for the ends of connections.
    QVERIFY(copy.startsWith("%cpy=skizza components"));
    QVERIFY(copy.contains("%sym=k"));
    QVERIFY(copy.contains("%to =y"));
  }

  void ctrlVPastesAsOneUndoStep() {
    DrawSelectAndCopy();
    const bool couldUndo = model().CanUndo();
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    // Six components: the three copied ones and three pasted ones. The copies get the suffix 01
    // because k and y are taken, their formulas follow the new names (k*3 becomes k01*3), and they
    // sit 20 to the right (300 becomes 320).
    QCOMPARE(model().Count(), 6);
    TTovalComponent* y01 = model().FindComponent("y01");
    QVERIFY(y01 && model().FindComponent("k01"));
    QCOMPARE(y01->Expression(), std::string("k01*3"));
    QCOMPARE(y01->X(), 320);
    QCOMPARE(model().SelectList().size(), size_t(3));
    QVERIFY(model().IsSelected(y01));
    QVERIFY(form->SelectBtn->isChecked());

    // Undo removes all three pasted components at once and leaves CanUndo as it was before the
    // paste, so the paste was a single step; redo brings them back with their formulas.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(model().Count(), 3);
    QVERIFY(!model().FindComponent("y01"));
    QCOMPARE(model().CanUndo(), couldUndo);
    QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(model().Count(), 6);
    QCOMPARE(model().FindComponent("y01")->Expression(), std::string("k01*3"));
  }

  // Copy, start on a new model, paste: the components keep their names and places.
  void pasteIntoAnotherModel() {
    DrawSelectAndCopy();
    // After clearing the model the names are free again, so the pasted components keep k and y and
    // y stays at 300 with no offset.
    form->ClearModel();
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(model().Count(), 3);
    QCOMPARE(model().FindComponent("y")->Expression(), std::string("k*3"));
    QCOMPARE(model().FindComponent("y")->X(), 300);
  }

  void aDamagedCopyIsRefusedWithAMessage() {
    // The clipboard takes ownership of the mime data. The fragment ends after its component
    // header, so the paste is refused with the message and the model stays empty.
    auto* data = new QMimeData;
    data->setData(SchemeFragmentMime, "%cpy=skizza components\r\n%[Parameter;1;1]\r\n");
    QGuiApplication::clipboard()->setMimeData(data);
    QCOMPARE(MessageShownBy(form->Paste1),
             QString("Cannot paste: the copied components are incomplete, their last line is "
                     "missing."));
    QCOMPARE(model().Count(), 0);
  }

  void checkingAConsistentSchemeSaysSo() {
    // A scheme with no components passes the check.
    QCOMPARE(MessageShownBy(form->Compile1), QString("The diagram is consistent, no errors found"));
  }

  // F9 checks, compiles and runs the model in the results window.
  void simulateOpensTheResultsWithAPlot() {
    // After F9 the test waits up to 30 s for the run to finish, then expects one time plot with
    // the single series N of 101 points.
    LoadInifile(form->Document(), SKIZZA_EXAMPLES "/logistic.ini");
    QTest::keyClick(form.get(), Qt::Key_F9);
    TResultsWindow* results = form->ResultsWindow();
    QVERIFY(results && results->isVisible());
    QCOMPARE(results->windowTitle(), QString("Simulation results - logistic"));
    QVERIFY(QTest::qWaitFor([results] { return !results->Running(); }, 30000));
    QCOMPARE(results->TimePlots().size(), size_t(1));
    const QList<QAbstractSeries*> series = results->TimePlots()[0]->chart()->series();
    QCOMPARE(series.size(), 1);
    QCOMPARE(series[0]->name(), QString("N"));
    QCOMPARE(static_cast<QXYSeries*>(series[0])->count(), 101);
  }

  // ".." of the error dialog edits the value as a matrix; OK makes the change ready to apply.
  void errorDialogOpensTheMatrixDialog() {
    // With matrices on, the unclosed "[1 2; 3" makes the check fail and open the error dialog,
    // where Change stays disabled until the matrix dialog is accepted.
    model().SetIsMatrix(true);
    TTovalComponent* p = Add(ctParameter, 100, 100);
    p->SetExpression("[1 2; 3");
    TTovalComponent* a = Add(ctAuxilvar, 300, 100);
    a->SetExpression(p->Symbol() + "*2");
    TTovalComponent* c = Add(ctConnector, 200, 100);
    model().Connect(c, p, true);
    model().Connect(c, a, false);
    form->Compile1->trigger();
    TErrorDlg& errors = form->ErrorDlg();
    QVERIFY(errors.isVisible());
    QVERIFY(errors.MatrixBtn->isVisible());
    QVERIFY(!errors.ChangeBtn->isEnabled());
    QString label;
    QTimer::singleShot(0, [&label] {
      if (auto* dialog = qobject_cast<TMatrixDialog*>(QApplication::activeModalWidget())) {
        label = dialog->ComponentLabel->text();
        dialog->accept();
      }
    });
    errors.MatrixBtn->click();
    QCOMPARE(label, QString("Parameter name:  %1").arg(QString::fromStdString(p->Symbol())));
    QVERIFY(errors.ChangeBtn->isEnabled());
    errors.hide();
  }

  // Edit opens the component dialog; what OK stores shows in the window and undoes in one step.
  void editOpensTheComponentDialog() {
    TTovalComponent* p = Add(ctParameter, 100, 100);
    const std::string old = p->Symbol();
    model().SetSelected(p);
    QVERIFY(EnabledOnOpen(*form, "Edit2"));
    QString title;
    // The dialog renames the parameter to growth; the new name shows in the in-place editor, and
    // one undo brings back the old symbol.
    QTimer::singleShot(0, [&title] {
      auto* dialog = qobject_cast<TComponentDlg*>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      title = dialog->windowTitle();
      dialog->findChild<QLineEdit*>("SymbolEdit")->setText("growth");
      dialog->accept();
    });
    Item(*form, "Edit2")->trigger();
    QCOMPARE(title, QString("Edit component"));
    QCOMPARE(p->Symbol(), std::string("growth"));
    QCOMPARE(form->SymbolEdit->text(), QString("growth"));
    model().SetSelected(nullptr);
    form->UndoClick(false);
    QCOMPARE(model().ComponentList().front()->Symbol(), old);
  }

  // The parameters item opens the component dialog under its own title; rejecting it changes
  // nothing.
  void parametersItemOpensTheModelTables() {
    QString title;
    QTimer::singleShot(0, [&title] {
      if (auto* dialog = qobject_cast<TComponentDlg*>(QApplication::activeModalWidget())) {
        title = dialog->windowTitle();
        dialog->reject();
      }
    });
    Item(*form, "Parameternames1")->trigger();
    QCOMPARE(title, QString("Parameters/initial values"));
  }

  // A model never mixes continuous and discrete flows.
  void changingOneFlowChangesThemAll() {
    TTovalComponent* x = Add(ctStatevar, 100, 100);
    TTovalComponent* y = Add(ctStatevar, 400, 100);
    for (int i = 0; i < 3; ++i) {
      TTovalComponent* f = model().AddAt(250, 150 + 60 * i, ctFlow);
      model().Connect(f, x, true);
      model().Connect(f, y, false);
    }
    // Changing the type of one of the three flows turns all three into trains, and no flow is
    // left.
    model().SetSelected(model().CompsOfType(ctFlow).front());
    QVERIFY(EnabledOnOpen(*form, "Changetype1"));
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<TChangeTypeDlg*>(QApplication::activeModalWidget())) {
        dialog->SetTheType(ctTrain);
        dialog->accept();
      }
    });
    Item(*form, "Changetype1")->trigger();
    QCOMPARE(model().CompsOfType(ctFlow).size(), size_t(0));
    QCOMPARE(model().CompsOfType(ctTrain).size(), size_t(3));
  }

  // The styles dialog opens on the selected kind's page; OK restyles the scheme, Cancel does not.
  void customizeStyleEditsTheSelectedKindsPage() {
    TTovalComponent* x = Add(ctStatevar, 100, 100);
    Add(ctParameter, 300, 100);
    QVERIFY(!EnabledOnOpen(*form, "Customizestyle1"));
    model().SetSelected(x);
    QVERIFY(EnabledOnOpen(*form, "Customizestyle1"));
    const int width = model().Styles()[0].width;
    // Cancel runs first and keeps the width; OK then stores the width plus 20 in style 0 and in
    // the state variable. Both items open the dialog on page 0, the page for the selected state
    // variable, and Customizestyle1 is enabled only while something is selected.
    for (const bool ok : {false, true}) {
      int page = -1;
      QTimer::singleShot(0, [&page, ok] {
        auto* dialog = qobject_cast<TStylesDialog*>(QApplication::activeModalWidget());
        if (!dialog)
          return;
        page = dialog->Page();
        dialog->WidthEdit->setValue(dialog->WidthEdit->value() + 20);
        ok ? dialog->OKBtn->click() : dialog->CancelBtn->click();
      });
      Item(*form, ok ? "Styleofcomponents1" : "Customizestyle1")->trigger();
      QCOMPARE(page, 0);
      QCOMPARE(model().Styles()[0].width, ok ? width + 20 : width);
      QCOMPARE(x->width(), ok ? width + 20 : width);
    }
  }

  void searchShowsTheListBesideTheScheme() {
    Add(ctStatevar, 100, 100);
    // Searching opens the list dialog and switches from the parameter tool back to selecting.
    Tool(*form, "ParBtn");
    Item(*form, "Searchcomponent1")->trigger();
    QVERIFY(form->SelectDialog().isVisible());
    QVERIFY(form->SelectBtn->isChecked());
    form->SelectDialog().hide();
  }

  void recentFilesFollowSavedModels() {
    QTemporaryDir dir;
    Add(ctStatevar, 100, 100);
    form->Document().ThePath = dir.path().toStdString();
    form->Document().ModelFileName = dir.filePath("Lake.ini").toStdString();
    // Saving adds the file to the File menu: eleven actions, a separator at index 9 and the newest
    // file at index 10, labelled "&1 " and ending in its name.
    QVERIFY(form->SaveModel());
    const QList<QAction*> items = form->File1->actions();
    QVERIFY(items.size() == 11);
    QVERIFY(items[9]->isSeparator());
    QVERIFY(items[10]->text().startsWith("&1 "));
    QVERIFY(items[10]->text().endsWith("Lake.ini"));
  }
};

// Started by the toolbox: Ctrl+R checks, saves under the name after "#" and hands back "OK".
class TestToolboxRoundTrip : public QObject {
  Q_OBJECT

private slots:
  // The arguments give the directory, the name after "#" to save under, and the hand-back file,
  // which starts as a writable copy of the example. The inner scope destroys the program before
  // the saved model and the hand-back lines are read.
  void runInMatlabSavesAndHandsBack() {
    QTemporaryDir dir;
    const QString tmp = dir.filePath("x.tmp");
    QVERIFY(QFile::copy(QString(SKIZZA_EXAMPLES) + "/logistic.ini", tmp));
    QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner);
    {
      TProgramStart start(Args({"skizza", dir.path(), "#lake.ini", tmp}), dir.path().toStdString());
      TMainForm& form = start.MainForm();
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QSignalSpy ended(&form, &TMainForm::ProgramEnded);
      QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
      // Ending emits ProgramEnded once and hides the window.
      QCOMPARE(ended.count(), 1);
      QVERIFY(!form.isVisible());
    }
    QVERIFY(QFile::exists(dir.filePath("lake.ini")));
    QVERIFY(ReadLines(dir.filePath("lake.ini")).contains("N' = r*N*(1-N/K);"));
    QCOMPARE(ReadLines(tmp).mid(0, 3), (QStringList{"OK", dir.path(), dir.filePath("lake.ini")}));
  }

  void runInMatlabStopsAtAnError() {
    QTemporaryDir dir;
    const QString handback = dir.filePath("back.txt");
    // With "new" and a formula naming an unknown symbol, Ctrl+R shows the error dialog, does not
    // end the program and writes no model file.
    TProgramStart start(Args({"skizza", dir.path(), "new", handback}), dir.path().toStdString());
    TMainForm& form = start.MainForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Document().ModelFileName = dir.filePath("lake.ini").toStdString();
    TTovalComponent* x = form.TovalModel().AddAt(100, 100, ctStatevar);
    x->SetExpression("unknown_name*2");
    QSignalSpy ended(&form, &TMainForm::ProgramEnded);
    QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(ended.count(), 0);
    QVERIFY(form.ErrorDlg().isVisible());
    QCOMPARE(form.ErrorDlg().windowTitle(), QString("Error in scheme"));
    QVERIFY(!QFile::exists(dir.filePath("lake.ini")));
    form.ErrorDlg().hide();
    AnswerNextMessage(QMessageBox::No);
    form.close();
  }

  // The style scheme chosen and the recent files come back at the next start.
  void configurationSurvivesARestart() {
    QTemporaryDir dir;
    const QString model = dir.filePath("lake.ini");
    QVERIFY(QFile::copy(QString(SKIZZA_EXAMPLES) + "/logistic.ini", model));
    {
      TProgramStart start(Args({"skizza", dir.path(), "lake.ini", dir.filePath("back.txt")}),
                          dir.path().toStdString());
      // The second start without arguments must find the style index 1 and exactly one recent
      // file, the model opened by the first start. The names are compared with SameFileName rather
      // than as plain strings.
      start.MainForm().StylesCombo->setCurrentIndex(1);
      start.MainForm().StylesComboChange();
      AnswerNextMessage(QMessageBox::No);
      start.MainForm().close();
    }
    QVERIFY(QFile::exists(dir.filePath("zezozuduzaz.cfg")));
    TProgramStart again(Args({}), dir.path().toStdString());
    QCOMPARE(again.MainForm().StylesCombo->currentIndex(), 1);
    const std::vector<std::string> listed = again.MainForm().FileList().ListedFiles();
    QCOMPARE(listed.size(), size_t(1));
    QVERIFY(SameFileName(listed.front(), model.toStdString()));
    AnswerNextMessage(QMessageBox::No);
    again.MainForm().close();
  }

  // A configuration file that breaks off keeps what came before and never stops the start.
  void damagedConfigurationStillStarts() {
    QTemporaryDir dir;
    // The file breaks off in its style section. A 10 ms timer accepts the warning box, which names
    // the file, while the program is still starting. The combo ends at index 2, not at 0, so the
    // lines before the break were applied.
    QFile cfg(dir.filePath("zezozuduzaz.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write("764281713\r\n1\r\n4\r\n2\r\n[styles]\r\n50\r\nnot a number\r\n");
    cfg.close();
    QString warned;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&warned] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        warned = box->text();
        box->accept();
      }
    });
    guard.start(10);
    TProgramStart start(Args({}), dir.path().toStdString());
    guard.stop();
    QVERIFY(warned.contains("zezozuduzaz.cfg"));
    QCOMPARE(start.MainForm().StylesCombo->currentIndex(), 2);
    AnswerNextMessage(QMessageBox::No);
    start.MainForm().close();
  }
};

int main(int argc, char** argv) {
  // Both test objects run under one application, and their results are joined with |, so a failure
  // in either gives a nonzero exit code.
  QApplication app(argc, argv);
  TestMainMenu menu;
  TestToolboxRoundTrip roundTrip;
  return QTest::qExec(&menu, argc, argv) | QTest::qExec(&roundTrip, argc, argv);
}

#include "test_main_menu.moc"
