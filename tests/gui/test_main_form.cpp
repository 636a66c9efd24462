/*
 * Drives the main window the way a user would, through mouse, key and wheel events and the
 * helpers' tool, click, drag and zoom calls. It then checks what lands in the model: components
 * and their kinds, the selection, connectors, in-place edits, zoom and scrolling, the title,
 * saving and the save question. Each test gets a fresh shown form in init, and cleanup answers No
 * to the save question in advance so that destroying a changed model cannot block. Modal dialogs
 * are met by answers queued before the call that opens them, or by a zero-delay timer that runs
 * inside the dialog's own event loop.
 */
#include "gui_test_helpers.h"

#include "gui/dialogs/find_file_dlg.h"
#include "gui/dialogs/model_dlg.h"
#include "gui/help_window.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/geometry/drawing_area.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QWheelEvent>
#include <map>

// Registers TComptype with the meta-type system so it can be a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(TComptype)

class TestMainForm : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  TTovalModel& model() { return form->TovalModel(); }
  // True when the tool button with this object name is pressed; the tests use it to see which tool
  // is active.
  bool Down(const char* name) { return form->findChild<QToolButton*>(name)->isChecked(); }

private slots:
  void init() {
    form = std::make_unique<TMainForm>();
    form->show();
    // Waits until the window is on screen so that mouse events reach a laid-out surface.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() {
    // Queued before destruction, so a test that leaves unsaved changes gets No to the save
    // question instead of a blocking box.
    AnswerNextMessage(QMessageBox::No);
    form.reset();
  }

  // Every control the tests reach by object name must exist. The new form starts on the Select
  // tool, 100% zoom and the Default style.
  void controlsCarryTheirNames() {
    for (const char* name :
         {"ToolBar1",       "StatevarBtn", "AuxvarBtn",   "ParBtn",       "ExternvarBtn",
          "FunctionBtn",    "FlowBtn",     "Trainbtn",    "ConnectorBtn", "ModelEquationsButton",
          "TextonlyButton", "SelectBtn",   "GhostBtn",    "RunBtn",       "StylesCombo",
          "ZoomCombo",      "StatusBar1",  "ExpressEdit", "ScrollBox1",   "ThePaintBox",
          "SymbolEdit",     "TextEdit"})
      QVERIFY2(form->findChild<QWidget*>(name), name);
    QVERIFY(Down("SelectBtn"));
    QCOMPARE(form->ZoomCombo->currentText(), QString("100%"));
    QCOMPARE(form->StylesCombo->currentText(), QString("Default"));
    QCOMPARE(form->ParBtn->toolTip(), QString("Add parameter"));
  }

  // An unnamed model shows [New]. Once a name is set and marked saved, FormShow puts the file path
  // in the title with no asterisk.
  void titleNamesTheModel() {
    QCOMPARE(form->windowTitle(), QString("skizza - [New]"));
    form->Document().ModelFileName = "/models/logistic.ini";
    MarkSaved(form->Document());
    form->FormShow();
    QCOMPARE(form->windowTitle(), QString("skizza - /models/logistic.ini"));
  }

  // "*" follows the name while the model holds changes a save would write; the title catches
  // up with an edit by itself.
  void titleMarksUnsavedChanges() {
    QTemporaryDir folder;
    const QString file = folder.filePath("grow.ini");
    Tool(*form, "StatevarBtn");
    Click(*form, {200, 150});
    QTRY_COMPARE(form->windowTitle(), QString("skizza - [New]*"));
    form->Document().ThePath = folder.path().toStdString();
    form->Document().ModelFileName = file.toStdString();
    QVERIFY(form->SaveModel());
    QCOMPARE(form->windowTitle(), "skizza - " + file);
    TTovalComponent* x = model().Components(0);
    const std::string value = x->Expression();
    // A direct change to the model followed by a repaint is enough for the title to gain the
    // asterisk.
    x->SetExpression("2");
    form->UpdatePaintBox(false);
    QTRY_COMPARE(form->windowTitle(), "skizza - " + file + "*");
    // Back as it was saved, nothing is left to save.
    x->SetExpression(value);
    form->UpdatePaintBox(false);
    QTRY_COMPARE(form->windowTitle(), "skizza - " + file);
  }

  // Tool buttons and Component menu actions share one checked state in both directions: a button
  // checks its action, and an action presses its button. The free-text tool leaves no Component
  // menu action checked.
  void buttonsAndMenuItemsMoveTogether() {
    Tool(*form, "ParBtn");
    QVERIFY(form->Parameter1->isChecked());
    QVERIFY(!form->Select1->isChecked());
    form->Statevariable1->trigger();
    QVERIFY(Down("StatevarBtn"));
    QVERIFY(!Down("ParBtn"));
    Tool(*form, "TextonlyButton");
    for (QAction* item : form->Component1->actions())
      QVERIFY(!item->isChecked());
  }

  // One row per placing tool, with the kind it must create; the flow tool, used with a drag
  // elsewhere, has no row.
  void everyToolPlacesItsKindAndFallsBackToSelect_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<TComptype>("kind");
    QTest::newRow("state variable") << "StatevarBtn" << ctStatevar;
    QTest::newRow("auxiliary") << "AuxvarBtn" << ctAuxilvar;
    QTest::newRow("parameter") << "ParBtn" << ctParameter;
    QTest::newRow("external") << "ExternvarBtn" << ctExternvar;
    QTest::newRow("function") << "FunctionBtn" << ctUserFunction;
    QTest::newRow("equations") << "ModelEquationsButton" << ctModelEquations;
    QTest::newRow("free text") << "TextonlyButton" << ctTextOnly;
    QTest::newRow("connector") << "ConnectorBtn" << ctConnector;
  }
  // One click on empty surface creates exactly one component of the row's kind at the clicked
  // point. The tool then falls back to Select in both the tool bar and the menu.
  void everyToolPlacesItsKindAndFallsBackToSelect() {
    QFETCH(QString, tool);
    QFETCH(TComptype, kind);
    Tool(*form, tool.toLatin1());
    Click(*form, {120, 90});
    QCOMPARE(model().Count(), 1);
    TTovalComponent* c = model().Components(0);
    QCOMPARE(c->TheType(), kind);
    // A connector's position is not checked, only its kind.
    if (kind != ctConnector)
      QCOMPARE((TPoint{c->X(), c->Y()}), (TPoint{120, 90}));
    QVERIFY(Down("SelectBtn"));
    QVERIFY(form->Select1->isChecked());
  }

  // A placing tool clicked on an existing component selects it and adds nothing.
  void aToolClickOnAComponentSelectsItInstead() {
    Tool(*form, "StatevarBtn");
    Click(*form, {100, 100});
    Tool(*form, "ParBtn");
    Click(*form, {110, 110});
    QCOMPARE(model().Count(), 1);
    QCOMPARE(model().Selected(), model().Components(0));
  }

  // Every tool that places on a click, on every kind of thing a click can land on.
  void aToolClickSelectsWhatTheSelectToolFinds_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("target");
    // 7 tools times 4 targets gives 28 rows, named like "ParBtn on cloud".
    for (const char* tool : {"StatevarBtn", "AuxvarBtn", "ParBtn", "ExternvarBtn", "FunctionBtn",
                             "ModelEquationsButton", "TextonlyButton"})
      for (const char* target : {"valve", "state variable", "cloud", "connector"})
        QTest::addRow("%s on %s", tool, target) << tool << target;
  }
  void aToolClickSelectsWhatTheSelectToolFinds() {
    QFETCH(QString, tool);
    QFETCH(QString, target);
    // A flow between two clouds, and apart from it a connector from a state variable.
    Tool(*form, "FlowBtn");
    Drag(*form, {100, 300}, {300, 300});
    auto* flow = static_cast<TFlow*>(model().Components(0));
    TTovalComponent* cloud = flow->From();
    Tool(*form, "StatevarBtn");
    Click(*form, {400, 100});
    TTovalComponent* stock = model().Components(model().Count() - 1);
    Tool(*form, "AuxvarBtn");
    Click(*form, {650, 100});
    TTovalComponent* aux = model().Components(model().Count() - 1);
    // Clicking the stock and then Ctrl+clicking the auxiliary draws a connector from one to the
    // other, which is the last component added.
    Click(*form, {stock->X() + 8, stock->Y() + 8});
    Click(*form, {aux->X() + 8, aux->Y() + 8}, Qt::ControlModifier);
    auto* connector = static_cast<TConnector*>(model().Components(model().Count() - 1));
    QCOMPARE(connector->TheType(), ctConnector);
    // A click on empty surface clears the selection, so only the tool click can satisfy the later
    // Selected() check.
    Click(*form, {800, 550});

    // These are the points to click on each target: the flow's valve point, 8 px into a box, and
    // for the connector the midpoint between its two help points.
    const std::map<QString, std::pair<TTovalComponent*, QPoint>> targets = {
        {"valve", {flow, {flow->ValveX(), flow->ValveY()}}},
        {"state variable", {stock, {stock->X() + 8, stock->Y() + 8}}},
        {"cloud", {cloud, {cloud->X() + 8, cloud->Y() + 8}}},
        {"connector",
         {connector,
          {(connector->FromHelpX() + connector->HelpX()) / 2,
           (connector->FromHelpY() + connector->HelpY()) / 2}}}};
    const auto [hit, at] = targets.at(target);
    // Hit-testing must already find the target at that point, so the tool click is checked against
    // what GetXY returns.
    QCOMPARE(model().GetXY(at.x(), at.y(), nullptr), hit);
    const int count = model().Count();
    Tool(*form, tool.toLatin1());
    Click(*form, at);
    // The count is unchanged: the tool selects instead of placing, even when it converts a cloud.
    QCOMPARE(model().Count(), count);
    // The state-variable tool turns a cloud into a state variable in its place.
    if (tool == "StatevarBtn" && hit == cloud) {
      QCOMPARE(model().Selected(), flow->From());
      QCOMPARE(flow->From()->TheType(), ctStatevar);
    } else {
      QCOMPARE(model().Selected(), hit);
    }
    QVERIFY(Down("SelectBtn"));
  }

  // A point 10 px above and left of a state variable's box is missed by GetXY. An auxiliary tool
  // click there still selects the state variable rather than placing a new one.
  void aToolClickJustAboveLeftOfABoxSelectsIt() {
    Tool(*form, "StatevarBtn");
    Click(*form, {400, 100});
    TTovalComponent* stock = model().Components(0);
    const QPoint near{stock->X() - 10, stock->Y() - 10};
    QVERIFY(!model().GetXY(near.x(), near.y(), nullptr));
    Tool(*form, "AuxvarBtn");
    Click(*form, near);
    QCOMPARE(model().Count(), 1);
    QCOMPARE(model().Selected(), stock);
  }

  // A flow dragged between empty points gets a cloud at each end, making 3 components with the
  // flow first. Afterwards Select is active and Trainbtn is disabled.
  void flowReleasedOnEmptySurfaceGetsACloudAtEachEnd() {
    Tool(*form, "FlowBtn");
    Drag(*form, {100, 200}, {300, 200});
    QCOMPARE(model().Count(), 3);
    TTovalComponent* flow = model().Components(0);
    QCOMPARE(flow->TheType(), ctFlow);
    QVERIFY(flow->From() && flow->aTo());
    QCOMPARE(flow->From()->TheType(), ctCloud);
    QCOMPARE(flow->aTo()->TheType(), ctCloud);
    QVERIFY(Down("SelectBtn"));
    QVERIFY(!form->Trainbtn->isEnabled());
  }

  // Here Undo(false) steps back and Undo(true) steps forward. The first undo removes both clouds
  // and unwires the flow in one step, redo restores and rewires them, and two more undos empty the
  // model.
  void oneUndoTakesBothCloudsAndRedoRewiresThem() {
    Tool(*form, "FlowBtn");
    Drag(*form, {100, 200}, {300, 200});
    model().Undo(false);
    QCOMPARE(model().Count(), 1);
    TTovalComponent* flow = model().Components(0);
    QVERIFY(!flow->From() && !flow->aTo());
    model().Undo(true);
    QCOMPARE(model().Count(), 3);
    QVERIFY(flow->From() && flow->aTo());
    QCOMPARE(flow->From()->TheType(), ctCloud);
    QCOMPARE(flow->aTo()->TheType(), ctCloud);
    model().Undo(false);
    model().Undo(false);
    QCOMPARE(model().Count(), 0);
  }

  // A flow released inside a state variable ends on it, so only the start gets a cloud. That makes
  // 3 components, with the flow at index 1 after the state variable.
  void flowReleasedOnAStateVariableFillsIt() {
    Tool(*form, "StatevarBtn");
    Click(*form, {300, 180});
    TTovalComponent* stock = model().Components(0);
    Tool(*form, "FlowBtn");
    Drag(*form, {100, 200}, {320, 200});
    QCOMPARE(model().Count(), 3);
    TTovalComponent* flow = model().Components(1);
    QCOMPARE(flow->aTo(), stock);
    QCOMPARE(flow->From()->TheType(), ctCloud);
    // The end sits on the state variable's border, not where the mouse let go.
    QVERIFY(flow->X() < stock->X() + 5);
  }

  // Clicking the flow's end cloud with the state-variable tool turns that end into a state
  // variable. The count stays 3 and the new end is selected.
  void stateVariableToolTurnsACloudIntoAStateVariable() {
    Tool(*form, "FlowBtn");
    Drag(*form, {100, 200}, {300, 200});
    TTovalComponent* flow = model().Components(0);
    TTovalComponent* cloud = flow->aTo();
    Tool(*form, "StatevarBtn");
    Click(*form, {cloud->X() + 2, cloud->Y() + 2});
    QCOMPARE(flow->aTo()->TheType(), ctStatevar);
    QCOMPARE(model().Count(), 3);
    QCOMPARE(model().Selected(), flow->aTo());
  }

  // A double click on a cloud or on free text only selects it: no dialog opens and no drag is left
  // running.
  void doubleClickOnACloudOrFreeTextSelectsIt() {
    Tool(*form, "FlowBtn");
    Drag(*form, {100, 200}, {300, 200});
    Tool(*form, "TextonlyButton");
    Click(*form, {400, 400});
    Click(*form, {700, 500});
    TTovalComponent* cloud = model().Components(0)->aTo();
    TTovalComponent* text = model().Components(3);
    for (TTovalComponent* c : {cloud, text}) {
      // As the platform delivers it: a click, then the double click and its release.
      const QPoint at(c->X() + 3, c->Y() + 3);
      Click(*form, at);
      QTest::mouseDClick(Surface(*form), Qt::LeftButton, {}, at);
      QTest::mouseRelease(Surface(*form), Qt::LeftButton, {}, at);
      QCOMPARE(model().Selected(), c);
      QVERIFY(!QApplication::activeModalWidget());
      QVERIFY(!model().Dragging());
    }
    // The flag of the double click is spent: the next click selects again.
    Click(*form, {700, 500});
    QVERIFY(!model().Selected());
  }

  // Shift+click adds the second state variable to the selection; a plain click on empty surface
  // clears it.
  void shiftClickAddsAndAPlainClickOnEmptySurfaceEmpties() {
    Tool(*form, "StatevarBtn");
    Click(*form, {100, 100});
    Tool(*form, "StatevarBtn");
    Click(*form, {300, 100});
    Click(*form, {110, 110});
    Click(*form, {310, 110}, Qt::ShiftModifier);
    QCOMPARE(model().SelectList().size(), size_t(2));
    Click(*form, {600, 500});
    QVERIFY(model().SelectList().empty());
  }

  // Both drag directions must give the same band and the same selection.
  void rubberBandSelectsWhatItEncloses_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("down right") << QPoint(50, 50) << QPoint(400, 200);
    QTest::newRow("up left") << QPoint(400, 200) << QPoint(50, 50);
  }
  // The band from (50,50) to (400,200) encloses the components at (100,100) and (250,100) but not
  // the one at (600,400).
  void rubberBandSelectsWhatItEncloses() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    for (QPoint at : {QPoint(100, 100), QPoint(250, 100), QPoint(600, 400)}) {
      Tool(*form, "AuxvarBtn");
      Click(*form, at);
    }
    Drag(*form, from, to);
    QCOMPARE(model().SelectList().size(), size_t(2));
    QVERIFY(model().IsSelected(model().Components(0)));
    QVERIFY(model().IsSelected(model().Components(1)));
  }

  // After a band selects both, dragging one from (120,120) to (180,170) moves every selected
  // component by (60,50). So (100,100) goes to (160,150) and (250,100) goes to (310,150).
  void draggingMovesTheWholeSelection() {
    for (QPoint at : {QPoint(100, 100), QPoint(250, 100)}) {
      Tool(*form, "AuxvarBtn");
      Click(*form, at);
    }
    Drag(*form, {50, 50}, {400, 200});
    QCOMPARE(model().SelectList().size(), size_t(2));
    Drag(*form, {120, 120}, {180, 170});
    TTovalComponent* a = model().Components(0);
    TTovalComponent* b = model().Components(1);
    QCOMPARE((TPoint{a->X(), a->Y()}), (TPoint{160, 150}));
    QCOMPARE((TPoint{b->X(), b->Y()}), (TPoint{310, 150}));
  }

  // Some rows expect a connector and some rows expect the model to refuse one; a connector from an
  // auxiliary into a state variable or a parameter is refused.
  void ctrlClickConnectsWhatTheModelAllows_data() {
    QTest::addColumn<QString>("fromTool");
    QTest::addColumn<QString>("toTool");
    QTest::addColumn<bool>("joined");
    QTest::newRow("parameter to auxiliary") << "ParBtn"
                                            << "AuxvarBtn" << true;
    QTest::newRow("state to auxiliary") << "StatevarBtn"
                                        << "AuxvarBtn" << true;
    QTest::newRow("auxiliary to state refused") << "AuxvarBtn"
                                                << "StatevarBtn" << false;
    QTest::newRow("auxiliary to parameter refused") << "AuxvarBtn"
                                                    << "ParBtn" << false;
  }
  // Selects the first component, then Ctrl+clicks the second. When joined, the connector is the
  // third component, running from the first to the second; otherwise nothing is added.
  void ctrlClickConnectsWhatTheModelAllows() {
    QFETCH(QString, fromTool);
    QFETCH(QString, toTool);
    QFETCH(bool, joined);
    Tool(*form, fromTool.toLatin1());
    Click(*form, {100, 100});
    Tool(*form, toTool.toLatin1());
    Click(*form, {300, 100});
    TTovalComponent* a = model().Components(0);
    TTovalComponent* b = model().Components(1);
    Click(*form, {110, 110});
    Click(*form, {310, 110}, Qt::ControlModifier);
    QCOMPARE(model().Count(), joined ? 3 : 2);
    if (!joined)
      return;
    TTovalComponent* c = model().Components(2);
    QCOMPARE(c->TheType(), ctConnector);
    QCOMPARE(c->From(), a);
    QCOMPARE(c->aTo(), b);
  }

  // A click in the symbol or text rectangle opens its line edit, and Return commits the typed text
  // and hides the edit.
  void symbolAndTextAreEditedInPlace() {
    Tool(*form, "StatevarBtn");
    Click(*form, {100, 100});
    // SymbolRect and TextRect are read after a paint and must not be NoRect.
    Paint(*form);
    TTovalComponent* c = model().Components(0);
    for (bool symbol : {true, false}) {
      TRect r = symbol ? c->SymbolRect() : c->TextRect();
      QVERIFY(r != NoRect);
      Click(*form, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      auto* edit = form->findChild<QLineEdit*>(symbol ? "SymbolEdit" : "TextEdit");
      QVERIFY(edit->isVisible());
      edit->selectAll();
      QTest::keyClicks(edit, symbol ? "Prey" : "Hares");
      QTest::keyClick(edit, Qt::Key_Return);
      QVERIFY(!edit->isVisible());
      Paint(*form);
    }
    QCOMPARE(c->Symbol(), std::string("Prey"));
    QCOMPARE(c->Text(), std::string("Hares"));
    // The expression line is labelled with the new symbol.
    QCOMPARE(form->StatusText(), std::string("Prey = "));
  }

  // Escape gives up what was typed in place: nothing reaches the component, not even later.
  void escapeCancelsAnInPlaceEdit() {
    Tool(*form, "StatevarBtn");
    Click(*form, {100, 100});
    Paint(*form);
    TTovalComponent* c = model().Components(0);
    const std::string symbol = c->Symbol();
    const std::string text = c->Text();
    for (bool editSymbol : {true, false}) {
      TRect r = editSymbol ? c->SymbolRect() : c->TextRect();
      Click(*form, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      auto* edit = form->findChild<QLineEdit*>(editSymbol ? "SymbolEdit" : "TextEdit");
      QVERIFY(edit->isVisible());
      edit->selectAll();
      QTest::keyClicks(edit, "Typo");
      QTest::keyClick(edit, Qt::Key_Escape);
      QVERIFY(!edit->isVisible());
      // After Escape the line edit holds the component's current value again, not the typo.
      QCOMPARE(edit->text(), QString::fromStdString(editSymbol ? symbol : text));
      Paint(*form);
    }
    // Deselecting is a later point at which a pending edit could be applied, so the checks below
    // run after it.
    model().SetSelected(nullptr);
    QCOMPARE(c->Symbol(), symbol);
    QCOMPARE(c->Text(), text);
  }

  // A newly placed parameter is selected, which shows ExpressEdit labelled with its default symbol
  // P01. Text typed there is committed when a click on empty surface deselects it.
  void expressionIsEditedInTheStatusBar() {
    Tool(*form, "ParBtn");
    Click(*form, {100, 100});
    QVERIFY(form->ExpressEdit->isVisible());
    QCOMPARE(form->StatusText(), std::string("P01 = "));
    form->ExpressEdit->setPlainText("0.5");
    Click(*form, {600, 500});
    QCOMPARE(model().Components(0)->Expression(), std::string("0.5"));
    QVERIFY(!form->ExpressEdit->isVisible());
  }

  // Ctrl+A on the scroll box selects both components. After selecting just the first, Delete
  // removes only that one.
  void keysActOnTheSurface() {
    for (QPoint at : {QPoint(100, 100), QPoint(250, 100)}) {
      Tool(*form, "AuxvarBtn");
      Click(*form, at);
    }
    QTest::keyClick(form->ScrollBox1, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(model().SelectList().size(), size_t(2));
    Click(*form, {700, 500});
    Click(*form, {110, 110});
    QTest::keyClick(form->ScrollBox1, Qt::Key_Delete);
    QCOMPARE(model().Count(), 1);
  }

  // Keys the in-place editor leaves alone reach the surface, but act only from the surface.
  void keysPassedOnByAnInPlaceEditorDoNothing() {
    Tool(*form, "AuxvarBtn");
    Click(*form, {100, 100});
    Paint(*form);
    const TRect r = model().Components(0)->SymbolRect();
    Click(*form, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    QVERIFY(form->SymbolEdit->isVisible());
    form->SymbolEdit->setFocus();
    bool asked = false;
    // The zero-delay timer runs inside any modal loop that Ctrl+E or F5 might open, records it and
    // closes it; with no modal open it finds nothing.
    QTimer::singleShot(0, [&asked] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        asked = true;
        box->close();
      }
    });
    QTest::keyClick(form->SymbolEdit, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(form->SymbolEdit, Qt::Key_F5);
    QVERIFY(!asked);
    QCOMPARE(model().Count(), 1);
  }

  // The hover hint shows the kind, symbol and expression, with each '|' replaced by U+00A6, in
  // colour 0x0000B0. Over empty surface the hint is empty.
  void hintShowsTheComponentWithBarsReplaced() {
    Tool(*form, "AuxvarBtn");
    Click(*form, {100, 100});
    model().Components(0)->SetExpression("a|b");
    QTest::mouseMove(Surface(*form), {110, 110});
    QVERIFY(form->SurfaceHint().startsWith("Auxiliary variable:\nV01 = a\u00A6b"));
    QCOMPARE(form->SurfaceHintColor(), TColor(0x0000B0));
    QTest::mouseMove(Surface(*form), {700, 500});
    QVERIFY(form->SurfaceHint().isEmpty());
  }

  // Nothing applies while typing; Enter or leaving the box applies what was typed.
  void typedZoomAppliesWhenCommitted_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("shown");
    QTest::newRow("120 and Enter") << "120" << false << 1.2 << "120";
    QTest::newRow("75 % and Enter") << "75 %" << false << 0.75 << "75 %";
    QTest::newRow("120 and leaving") << "120" << true << 1.2 << "120";
    // Text that is not a number, even with a leading digit such as "1abc", is rejected: the zoom
    // stays 1.0 and the box shows "100%" again. Accepted text stays as it was typed.
    QTest::newRow("abc and Enter") << "abc" << false << 1.0 << "100%";
    QTest::newRow("1abc and Enter") << "1abc" << false << 1.0 << "100%";
    QTest::newRow("abc and leaving") << "abc" << true << 1.0 << "100%";
  }
  void typedZoomAppliesWhenCommitted() {
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    QFETCH(double, factor);
    QFETCH(QString, shown);
    // The window must be active so that focus moves and Return reach the combo box.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TypeZoom(*form, typed);
    QCOMPARE(form->ZoomCombo->currentText(), typed);
    // Typing alone must not change the zoom.
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.0);
    if (leave)
      form->ScrollBox1->setFocus();
    else
      QTest::keyClick(form->ZoomCombo->lineEdit(), Qt::Key_Return);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), factor);
    QCOMPARE(form->ZoomCombo->currentText(), shown);
  }

  // The model point at the view's top-left stays there, whether the zoom is typed or chosen.
  void typedZoomKeepsTheViewsPlaceAsTheListDoes() {
    QScrollBar* h = form->ScrollBox1->horizontalScrollBar();
    QScrollBar* v = form->ScrollBox1->verticalScrollBar();
    h->setValue(300);
    v->setValue(200);
    QComboBox* box = form->ZoomCombo;
    box->showPopup();
    QAbstractItemView* list = box->view();
    const QModelIndex item = list->model()->index(box->findText("120%"), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.2);
    // With the view scrolled to (300,200) at 100%, choosing 120% gives (360,240). Both offsets
    // scale by 1.2, so the same model point stays at the top-left.
    const QPoint chosen(h->value(), v->value());
    QCOMPARE(chosen, QPoint(360, 240));

    // The typed route starts from the same state: back to 100% with the same scroll offsets.
    EnterZoom(*form, "100");
    h->setValue(300);
    v->setValue(200);
    EnterZoom(*form, "120");
    QCOMPARE(QPoint(h->value(), v->value()), chosen);
  }

  // At 150% the surface is 3000 wide. Text that is not a number leaves the zoom as it was, and
  // resizing the window keeps a fixed zoom.
  void zoomBoxScalesTheSurface() {
    EnterZoom(*form, "150 %");
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.5);
    QCOMPARE(Surface(*form)->width(), 3000);
    EnterZoom(*form, "huge");
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.5);
    // A factor beyond reason is held at the largest zoom rather than overflowing the surface.
    EnterZoom(*form, "1e300 %");
    // 20000 is 10 times the 100% width of 2000, which is the width at the 1000% cap.
    QCOMPARE(Surface(*form)->width(), 20000);
    EnterZoom(*form, "150%");
    form->resize(900, 700);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.5);
  }

  // Two state variables far apart need a zoom below 1 to fit. The horizontal scroll then sits at
  // the left edge of the scheme's canvas rectangle in screen coordinates, and a larger window
  // refits to a larger zoom.
  void fitFitsTheSchemeAndRefitsOnResize() {
    for (QPoint at : {QPoint(400, 300), QPoint(1400, 900)}) {
      Tool(*form, "StatevarBtn");
      Click(*form, at);
    }
    EnterZoom(*form, "Fit");
    const double small = form->ZoomCanvas().Zoomfactor();
    QVERIFY(small < 1);
    QCOMPARE(form->ScrollBox1->horizontalScrollBar()->value(),
             form->ZoomCanvas().X2Scrn(model().GetCanvasRect().Left));
    form->resize(form->width() * 2, form->height() * 2);
    QVERIFY(form->ZoomCanvas().Zoomfactor() > small);
  }

  // Prey and predators, drawn as a user would; set SKIZZA_SNAPSHOT to a PNG path to look at it.
  void predatorPreySchemeIsDrawnWithTheMouse() {
    form->resize(900, 600);
    // Places one component with a tool and returns it as the last one added.
    auto place = [this](const char* tool, QPoint at) {
      Tool(*form, tool);
      Click(*form, at);
      return model().Components(model().Count() - 1);
    };
    TTovalComponent* prey = place("StatevarBtn", {250, 120});
    TTovalComponent* predator = place("StatevarBtn", {250, 330});
    Tool(*form, "FlowBtn");
    Drag(*form, {80, 142}, {262, 142});
    TTovalComponent* births = model().Components(2);
    Tool(*form, "FlowBtn");
    Drag(*form, {290, 142}, {520, 142});
    // Count()-2 picks the flow, because a flow starting in a state variable is added before its
    // single end cloud, as the index order in flowReleasedOnAStateVariableFillsIt also shows.
    TTovalComponent* eaten = model().Components(model().Count() - 2);
    Tool(*form, "FlowBtn");
    Drag(*form, {290, 352}, {520, 352});
    TTovalComponent* deaths = model().Components(model().Count() - 2);
    TTovalComponent* a = place("ParBtn", {120, 40});
    TTovalComponent* b = place("ParBtn", {420, 40});
    TTovalComponent* eat = place("AuxvarBtn", {420, 230});
    for (auto [from, to] : {std::pair{a, births}, std::pair{b, eaten}, std::pair{prey, eat},
                            std::pair{predator, eat}, std::pair{eat, eaten}}) {
      // Each pair starts from a cleared selection, so the Ctrl+click connects from just the
      // component clicked first; a flow is targeted at its valve.
      Click(*form, {800, 550});
      Click(*form, {from->X() + 8, from->Y() + 8});
      const bool flow = to->TheType() == ctFlow;
      Click(*form,
            {flow ? static_cast<TFlow*>(to)->ValveX() : to->X() + 8,
             flow ? static_cast<TFlow*>(to)->ValveY() : to->Y() + 8},
            Qt::ControlModifier);
    }
    QCOMPARE(births->aTo(), prey);
    QCOMPARE(eaten->From(), prey);
    QCOMPARE(deaths->From(), predator);
    // Five pairs give five connectors.
    QCOMPARE(model().CompsOfType(ctConnector).size(), size_t(5));
    Click(*form, {prey->X() + 5, prey->Y() + 5});
    QTest::mouseMove(Surface(*form), {eat->X() + 10, eat->Y() + 10});
    // The shot is taken with the prey selected and the pointer over the auxiliary.
    const QImage shot = form->grab().toImage();
    if (qEnvironmentVariableIsSet("SKIZZA_SNAPSHOT"))
      shot.save(qEnvironmentVariable("SKIZZA_SNAPSHOT"));
    QVERIFY(!shot.isNull());
  }

  // Cancel to the save question keeps the window open; No closes it without saving.
  void closingAsksToSave() {
    Tool(*form, "StatevarBtn");
    Click(*form, {200, 150});
    AnswerNextMessage(QMessageBox::Cancel);
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    AnswerNextMessage(QMessageBox::No);
    QVERIFY(form->close());
  }

  // A model without unsaved changes closes without the question.
  void closingAnUnchangedModelAsksNothing() {
    QString asked;
    // If a message box appears anyway, the timer records its text and cancels it, so the test
    // fails instead of hanging.
    QTimer::singleShot(0, [&asked] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->button(QMessageBox::Cancel)->click();
      }
    });
    QVERIFY(form->close());
    QVERIFY(asked.isEmpty());
  }

  // Yes to the save question writes the model to its set file name, and OKstr reports the outcome.
  void yesOnCloseSavesTheCompiledScheme() {
    QTemporaryDir folder;
    const std::string file = folder.filePath("grow.ini").toStdString();
    form->Document().ThePath = folder.path().toStdString();
    form->Document().ModelFileName = file;
    Tool(*form, "StatevarBtn");
    Click(*form, {200, 150});
    const std::string symbol = model().Components(0)->Symbol();
    AnswerNextMessage(QMessageBox::Yes);
    QVERIFY(form->close());
    QCOMPARE(form->Document().OKstr, std::string("OK"));
    QFile saved(QString::fromStdString(file));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The commands hold the state variable's initial value, which only compiling writes.
    const QString commands = text.section("%scheme", 0, 0).section("%commands", 1);
    QVERIFY2(commands.contains(QString::fromStdString(symbol) + " = 0.01;"), qPrintable(text));
  }

  // The toolbar names both buttons: the model dialog's and the run inside the editor.
  void runAndSimulateButtonsSayWhatTheyDo() {
    QCOMPARE(form->RunBtn->text(), QString("Compile and run"));
    QCOMPARE(form->RunBtn->toolTip(), QString("Compile and run"));
    QCOMPARE(form->SimulateBtn->text(), QString("Simulate"));
    QCOMPARE(form->SimulateBtn->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    for (QToolButton* b : {form->RunBtn, form->SimulateBtn}) {
      QVERIFY(b->isVisible());
      // A button narrower than its size hint would cut off its text.
      QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    }
  }

  // The zoom box keeps to 10 % ... 1000 % and shows the zoom it holds.
  void zoomStaysWithinItsRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("shown");
    // Input out of range is clamped and shown as the clamped percent, so "0" gives 10%. Input in
    // range keeps its typed text, so "1000" stays "1000".
    QTest::newRow("0") << "0" << 0.1 << "10%";
    QTest::newRow("-50") << "-50" << 0.1 << "10%";
    QTest::newRow("5 %") << "5 %" << 0.1 << "10%";
    QTest::newRow("100000") << "100000" << 10.0 << "1000%";
    QTest::newRow("1000") << "1000" << 10.0 << "1000";
    QTest::newRow("10") << "10" << 0.1 << "10";
  }
  void zoomStaysWithinItsRange() {
    QFETCH(QString, typed);
    QFETCH(double, factor);
    QFETCH(QString, shown);
    EnterZoom(*form, typed);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), factor);
    QCOMPARE(form->ZoomCombo->currentText(), shown);
    // The surface width is MinDrawingArea times the zoom for this empty model, for example 20000
    // at a factor of 10.0.
    QCOMPARE(Surface(*form)->width(), static_cast<int>(MinDrawingArea * factor));
  }

  // Ctrl+wheel zooms about the pointer; Ctrl++ and Ctrl+- step the zoom as well.
  void ctrlWheelAndCtrlPlusMinusZoom() {
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->ScrollBox1->setFocus();
    const QPoint at(300, 200);
    // This is the model point under (300,200) before zooming; after zooming it must map back to
    // within 1 px of the pointer.
    const QPoint model(form->ZoomCanvas().Scrn2X(at.x()), form->ZoomCanvas().Scrn2Y(at.y()));
    // Sends a wheel event straight to the surface at the fixed point with the given vertical
    // delta, where 120 is one notch.
    auto wheel = [this, at](int delta, Qt::KeyboardModifiers mods) {
      QWheelEvent event(at, Surface(*form)->mapToGlobal(at), QPoint(), QPoint(0, delta),
                        Qt::NoButton, mods, Qt::NoScrollPhase, false);
      QApplication::sendEvent(Surface(*form), &event);
    };
    wheel(120, Qt::ControlModifier);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.2);
    QCOMPARE(form->ZoomCombo->currentText(), QString("120%"));
    // The model point under the pointer stays under it.
    const QPoint viewport = Surface(*form)->mapTo(form->ScrollBox1->viewport(), QPoint(0, 0));
    QVERIFY(std::abs(form->ZoomCanvas().X2Scrn(model.x()) + viewport.x() - at.x()) <= 1);
    QVERIFY(std::abs(form->ZoomCanvas().Y2Scrn(model.y()) + viewport.y() - at.y()) <= 1);
    wheel(-120, Qt::ControlModifier);
    // The zoom steps seen here run 0.7, 1.0, 1.2: two notches down from 1.2 reach 0.7, and Ctrl++
    // from 0.7 reaches 1.0.
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 0.7);
    // Without Ctrl the wheel scrolls and leaves the zoom alone.
    wheel(-120, Qt::NoModifier);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 0.7);

    QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.0);
    // Ctrl+= zooms in as Ctrl++ does.
    QTest::keyClick(form.get(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.2);
    QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.0);
    QCOMPARE(form->ZoomCombo->currentText(), QString("100%"));
    // Twenty steps down stop at the 0.1 floor.
    for (int i = 0; i < 20; ++i)
      QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 0.1);
  }

  // A component far beyond 2000 can be seen and reached: the surface and its scroll range grow
  // on load, when a component is added or dragged out there, and with the zoom; "Fit" holds it.
  void theDrawingAreaHoldsEveryComponent() {
    QTemporaryDir folder;
    const QString file = folder.filePath("wide.ini");
    {
      // The model is written to a file first, so the far component is met on load rather than by
      // adding it.
      TModelDocument doc;
      doc.Model().AddComponent(100, 100, ctStatevar);
      doc.Model().AddComponent(3880, 2600, ctParameter);
      doc.SchemeLines = SchemeSectionLines(doc);
      saveinifile(doc, file.toStdString());
    }
    QVERIFY(form->OpenModel(file.toStdString()));
    QCOMPARE(model().Count(), 2);
    const TTovalComponent* far = model().Components(1);
    QVERIFY(Surface(*form)->width() >= far->X() + far->width());
    QVERIFY(Surface(*form)->height() >= far->Y() + far->height());
    QScrollBar* h = form->ScrollBox1->horizontalScrollBar();
    // The scroll range plus the visible width must reach the far component's right edge.
    QVERIFY(h->maximum() + form->ScrollBox1->viewport()->width() >= far->X() + far->width());

    EnterZoom(*form, "200%");
    QVERIFY(Surface(*form)->width() >= 2 * (far->X() + far->width()));
    EnterZoom(*form, "Fit");
    const TZoomCanvas& zoom = form->ZoomCanvas();
    const QSize view = form->ScrollBox1->viewport()->size();
    QVERIFY(zoom.X2Scrn(far->X() + far->width()) - h->value() <= view.width());
    QVERIFY(zoom.Y2Scrn(far->Y() + far->height()) -
                form->ScrollBox1->verticalScrollBar()->value() <=
            view.height());

    // Dragged farther out, the area follows.
    EnterZoom(*form, "100%");
    // Scrolled to the far corner so the component is in view for the click and the drag.
    h->setValue(h->maximum());
    form->ScrollBox1->verticalScrollBar()->setValue(
        form->ScrollBox1->verticalScrollBar()->maximum());
    const int before = Surface(*form)->width();
    const QPoint grab(far->X() + 5, far->Y() + 5);
    // The click selects the component before it is dragged 150 px to the right.
    Click(*form, grab);
    Drag(*form, grab, grab + QPoint(150, 0));
    QVERIFY(far->X() > 3880);
    QVERIFY(Surface(*form)->width() > before);
    Tool(*form, "AuxvarBtn");
    // A component placed 60 px short of the surface's right edge must push the width to at least
    // its X plus 200.
    Click(*form, {Surface(*form)->width() - 60, 300});
    QVERIFY(Surface(*form)->width() >= model().Components(model().Count() - 1)->X() + 200);
  }

  // Open, a recent file and the model dialog's "Load model" ask the save question before they
  // replace a model with unsaved changes, as closing does; Cancel keeps the model.
  void openingAnotherModelAsksFirst_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Open") << "open";
    QTest::newRow("recent file") << "recent";
    QTest::newRow("Load model") << "load";
  }
  void openingAnotherModelAsksFirst() {
    QFETCH(QString, way);
    const QString file = QString(SKIZZA_EXAMPLES "/logistic.ini");
    // Starts one of the three ways of opening: a recent-file entry, the Open action or the model
    // dialog's Load button.
    auto open = [this, &way, &file] {
      if (way == "recent")
        form->FileListClick(file.toStdString(), 1);
      else if (way == "open")
        form->Open1->trigger();
      else
        form->ModelDlg().LoadButton->click();
    };
    // This step fills the file dialog with the example and accepts it; it returns false when the
    // modal is not the file dialog.
    auto finder = [&file](QWidget* modal) {
      auto* box = qobject_cast<TFindFileDialog*>(modal);
      if (!box)
        return false;
      box->SetInitialDir(QFileInfo(file).absolutePath());
      box->SetFilename(QFileInfo(file).fileName());
      box->accept();
      return true;
    };
    // The file dialog comes first and the save question second; a recent entry skips the dialog.
    auto steps = [&](QMessageBox::StandardButton answer, QString* asked) {
      std::vector<TModalScript::TStep> list;
      if (way != "recent")
        list.push_back(finder);
      list.push_back(Answer(answer, asked));
      return list;
    };

    Tool(*form, "ParBtn");
    Click(*form, {150, 150});
    QString asked;
    {
      TModalScript script(steps(QMessageBox::Cancel, &asked));
      open();
      // Done() counts the steps that ran: 1 for a recent entry and 2 otherwise.
      QCOMPARE(script.Done(), way == "recent" ? size_t(1) : size_t(2));
    }
    QCOMPARE(asked, QString("Do you want to save changes to the current model?"));
    // After Cancel, the placed parameter P01 is still the only component.
    QCOMPARE(model().Count(), 1);
    QVERIFY(model().FindComponent("P01"));

    asked.clear();
    {
      TModalScript script(steps(QMessageBox::No, &asked));
      open();
    }
    // After No, the example replaces the model: P01 is gone, N is present, and the title shows the
    // example's absolute path.
    QVERIFY(!asked.isEmpty());
    QVERIFY(!model().FindComponent("P01"));
    QVERIFY(model().FindComponent("N"));
    QCOMPARE(form->windowTitle(), "skizza - " + QFileInfo(file).absoluteFilePath());

    // Without changes there is nothing to ask.
    asked.clear();
    {
      // No answer step is queued here, because no question should come.
      std::vector<TModalScript::TStep> list;
      if (way != "recent")
        list.push_back(finder);
      TModalScript script(list);
      open();
    }
    QVERIFY(model().FindComponent("N"));
  }

  // "Save" (Ctrl+S) writes to the model's own file; a model without a name asks for one as
  // "Save as" does. The usual shortcuts sit beside the menu texts, which stay.
  void saveWritesTheModelsOwnFile() {
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->SaveFile1->text(), QString("Save"));
    QCOMPARE(form->Save1->text(), QString("&Save as"));
    const std::pair<QAction*, const char*> keys[] = {{form->SaveFile1, "Ctrl+S"},
                                                     {form->Open1, "Ctrl+O"},
                                                     {form->New1, "Ctrl+N"},
                                                     {form->Cancel1, "Ctrl+Q"}};
    for (const auto& [action, key] : keys)
      QCOMPARE(action->shortcut(), QKeySequence(key));

    QTemporaryDir folder;
    const QString file = folder.filePath("grow.ini");
    form->Document().ThePath = folder.path().toStdString();
    Tool(*form, "StatevarBtn");
    Click(*form, {200, 150});
    {
      // The model has no file name yet, so Ctrl+S must show the file dialog, and this step chooses
      // grow.ini.
      TModalScript script({ChooseFile(file)});
      form->ScrollBox1->setFocus();
      QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
      QCOMPARE(script.Done(), size_t(1));
    }
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(form->windowTitle(), "skizza - " + file);

    // The expression is set directly with nothing selected; the saved file must then contain
    // "<symbol> = 3;".
    model().SetSelected(nullptr);
    model().Components(0)->SetExpression("3");
    // The form is made active again so the shortcut reaches it.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    {
      // The file has its name now: nothing is asked.
      TModalScript script({ChooseFile(folder.filePath("other.ini"))});
      QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
      // Zero steps ran, so no dialog appeared, and other.ini is never created.
      QCOMPARE(script.Done(), size_t(0));
    }
    QVERIFY(!QFileInfo::exists(folder.filePath("other.ini")));
    QVERIFY(ReadLines(file).join('\n').contains(
        QString::fromStdString(model().Components(0)->Symbol()) + " = 3;"));
    QCOMPARE(form->windowTitle(), "skizza - " + file);
  }

  // A save that fails keeps the model's name: the title does not claim a file that was never
  // written, whether "Save as" or the model dialog's run named it.
  void aFailedSaveKeepsTheName() {
    QTemporaryDir folder;
    // A plain file named blocker makes blocker/x.ini impossible to create, because its parent is a
    // file and not a folder.
    QFile blocker(folder.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString good = folder.filePath("grow.ini");
    const QString bad = folder.filePath("blocker/x.ini");
    form->Document().ThePath = folder.path().toStdString();
    Tool(*form, "StatevarBtn");
    Click(*form, {200, 150});
    form->Document().ModelFileName = good.toStdString();
    // A first save to grow.ini succeeds, and a change afterwards makes the model unsaved again.
    QVERIFY(form->SaveModel());
    model().Components(0)->SetExpression("3");
    QString error;
    {
      // Save as chooses the bad path; the error message box is then answered with OK and its text
      // kept.
      TModalScript script({ChooseFile(bad), Answer(QMessageBox::Ok, &error)});
      form->Save1->trigger();
      QCOMPARE(script.Done(), size_t(2));
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(form->Document().ModelFileName, good.toStdString());
    QCOMPARE(form->ModelDlg().inifileEdit->text(), good);
    // The title keeps the good name and the asterisk, because the change was never written.
    QCOMPARE(form->windowTitle(), "skizza - " + good + "*");
    QVERIFY(!QFileInfo::exists(bad));
  }

  // Help opened from a dialog's Help button can be used while the dialog is open: it is not
  // blocked by the dialog, and it stays once the dialog closes.
  void helpIsUsableBesideAModalDialog() {
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    bool checked = false;
    // The timer fires inside the component dialog's modal loop, which Parameternames1Click below
    // starts. The scope guard closes the dialog even when a QVERIFY returns early from the lambda.
    QTimer::singleShot(0, [this, &checked] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog);
      const auto closeIt = qScopeGuard([dialog] { dialog->close(); });
      auto* help = dialog->findChild<QPushButton*>("HelpButton");
      QVERIFY(help);
      help->click();
      THelpWindow* window = form->HelpWindow();
      QVERIFY(window);
      QVERIFY(window->isVisible());
      QVERIFY(window->isEnabled());
      QVERIFY(QTest::qWaitForWindowExposed(window));
      // A click reaches the help window's tool bar through the window system, which drops the
      // clicks on windows that a modal dialog blocks.
      auto* tools = window->findChild<QToolBar*>();
      QVERIFY(tools);
      // The third action of the help window's tool bar is the one clicked, and its triggered
      // signal is counted.
      QAction* contents = tools->actions().at(2);
      QSignalSpy followed(contents, &QAction::triggered);
      QWidget* button = tools->widgetForAction(contents);
      const QPoint inWindow = button->mapTo(window, button->rect().center());
      // The click goes through the window handle, so the event takes the window-system path that a
      // modal block would stop.
      QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
      QCOMPARE(followed.count(), 1);
      checked = true;
    });
    // "Parameters/initial values" shows the component dialog modally.
    form->Parameternames1Click();
    // checked is set only when every check inside the timer passed.
    QVERIFY(checked);
    QVERIFY(form->HelpWindow()->isVisible());
    // The help window is still visible after the dialog closed, and it has no parent widget.
    QVERIFY(!form->HelpWindow()->parentWidget());
  }
};

QTEST_MAIN(TestMainForm)
#include "test_main_form.moc"
