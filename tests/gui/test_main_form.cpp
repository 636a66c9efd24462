#include "gui_test_helpers.h"

#include "modelfile/document.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <map>

Q_DECLARE_METATYPE(TComptype)

class TestMainForm : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  TTovalModel& model() { return form->TovalModel(); }
  bool Down(const char* name) { return form->findChild<QToolButton*>(name)->isChecked(); }

private slots:
  void init() {
    form = std::make_unique<TMainForm>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() {
    AnswerNextMessage(QMessageBox::No);
    form.reset();
  }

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

  void titleNamesTheModel() {
    QCOMPARE(form->windowTitle(), QString("skizza - [New]"));
    form->Document().ModelFileName = "/models/logistic.ini";
    form->FormShow();
    QCOMPARE(form->windowTitle(), QString("skizza - /models/logistic.ini"));
  }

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
  void everyToolPlacesItsKindAndFallsBackToSelect() {
    QFETCH(QString, tool);
    QFETCH(TComptype, kind);
    Tool(*form, tool.toLatin1());
    Click(*form, {120, 90});
    QCOMPARE(model().Count(), 1);
    TTovalComponent* c = model().Components(0);
    QCOMPARE(c->TheType(), kind);
    if (kind != ctConnector)
      QCOMPARE((TPoint{c->X(), c->Y()}), (TPoint{120, 90}));
    QVERIFY(Down("SelectBtn"));
    QVERIFY(form->Select1->isChecked());
  }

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
    Click(*form, {stock->X() + 8, stock->Y() + 8});
    Click(*form, {aux->X() + 8, aux->Y() + 8}, Qt::ControlModifier);
    auto* connector = static_cast<TConnector*>(model().Components(model().Count() - 1));
    QCOMPARE(connector->TheType(), ctConnector);
    Click(*form, {800, 550});

    const std::map<QString, std::pair<TTovalComponent*, QPoint>> targets = {
        {"valve", {flow, {flow->ValveX(), flow->ValveY()}}},
        {"state variable", {stock, {stock->X() + 8, stock->Y() + 8}}},
        {"cloud", {cloud, {cloud->X() + 8, cloud->Y() + 8}}},
        {"connector",
         {connector,
          {(connector->FromHelpX() + connector->HelpX()) / 2,
           (connector->FromHelpY() + connector->HelpY()) / 2}}}};
    const auto [hit, at] = targets.at(target);
    QCOMPARE(model().GetXY(at.x(), at.y(), nullptr), hit);
    const int count = model().Count();
    Tool(*form, tool.toLatin1());
    Click(*form, at);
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

  void rubberBandSelectsWhatItEncloses_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("down right") << QPoint(50, 50) << QPoint(400, 200);
    QTest::newRow("up left") << QPoint(400, 200) << QPoint(50, 50);
  }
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

  void symbolAndTextAreEditedInPlace() {
    Tool(*form, "StatevarBtn");
    Click(*form, {100, 100});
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
      QCOMPARE(edit->text(), QString::fromStdString(editSymbol ? symbol : text));
      Paint(*form);
    }
    model().SetSelected(nullptr);
    QCOMPARE(c->Symbol(), symbol);
    QCOMPARE(c->Text(), text);
  }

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
    QTest::newRow("abc and Enter") << "abc" << false << 1.0 << "100%";
    QTest::newRow("1abc and Enter") << "1abc" << false << 1.0 << "100%";
    QTest::newRow("abc and leaving") << "abc" << true << 1.0 << "100%";
  }
  void typedZoomAppliesWhenCommitted() {
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    QFETCH(double, factor);
    QFETCH(QString, shown);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TypeZoom(*form, typed);
    QCOMPARE(form->ZoomCombo->currentText(), typed);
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
    const QPoint chosen(h->value(), v->value());
    QCOMPARE(chosen, QPoint(360, 240));

    EnterZoom(*form, "100");
    h->setValue(300);
    v->setValue(200);
    EnterZoom(*form, "120");
    QCOMPARE(QPoint(h->value(), v->value()), chosen);
  }

  void zoomBoxScalesTheSurface() {
    EnterZoom(*form, "150 %");
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.5);
    QCOMPARE(Surface(*form)->width(), 3000);
    EnterZoom(*form, "huge");
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.5);
    // A factor beyond reason is held at the largest zoom rather than overflowing the surface.
    EnterZoom(*form, "1e300 %");
    QCOMPARE(Surface(*form)->width(), 200000);
    EnterZoom(*form, "150%");
    form->resize(900, 700);
    QCOMPARE(form->ZoomCanvas().Zoomfactor(), 1.5);
  }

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
    TTovalComponent* eaten = model().Components(model().Count() - 2);
    Tool(*form, "FlowBtn");
    Drag(*form, {290, 352}, {520, 352});
    TTovalComponent* deaths = model().Components(model().Count() - 2);
    TTovalComponent* a = place("ParBtn", {120, 40});
    TTovalComponent* b = place("ParBtn", {420, 40});
    TTovalComponent* eat = place("AuxvarBtn", {420, 230});
    for (auto [from, to] : {std::pair{a, births}, std::pair{b, eaten}, std::pair{prey, eat},
                            std::pair{predator, eat}, std::pair{eat, eaten}}) {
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
    QCOMPARE(model().CompsOfType(ctConnector).size(), size_t(5));
    Click(*form, {prey->X() + 5, prey->Y() + 5});
    QTest::mouseMove(Surface(*form), {eat->X() + 10, eat->Y() + 10});
    const QImage shot = form->grab().toImage();
    if (qEnvironmentVariableIsSet("SKIZZA_SNAPSHOT"))
      shot.save(qEnvironmentVariable("SKIZZA_SNAPSHOT"));
    QVERIFY(!shot.isNull());
  }

  void closingAsksToSave() {
    AnswerNextMessage(QMessageBox::Cancel);
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    AnswerNextMessage(QMessageBox::No);
    QVERIFY(form->close());
  }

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
};

QTEST_MAIN(TestMainForm)
#include "test_main_form.moc"
