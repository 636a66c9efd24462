// A long random run of what a user can do in the main window: tools, clicks, drags, double
// clicks, keys, undo and redo, zoom and the in-place editors, with every question answered at
// random. Nothing may crash, leak or leave a connection to a component that is gone.
#include "gui_test_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTextEdit>
#include <random>

// Drives one main window through a long run of random user actions and checks after each step that
// no connection end or selected component points outside the model. Each run is fixed by its seed,
// so a failure can be replayed.
class TestMainFormMonkey : public QObject {
  Q_OBJECT

  std::mt19937 rng{QRandomGenerator::global()->generate()};
  // Counter for the symbols typed into dialogs, so each accepted dialog gets a name not used
  // before: S1, S2 and so on.
  int FSymbolNo = 0;

  // Returns a value from 0 to n-1, so n must not be zero; Pick(6) gives one of 0 to 5.
  unsigned Pick(unsigned n) { return static_cast<unsigned>(rng() % n); }
  // A point on a 700 by 450 area of the drawing surface.
  QPoint AnyPoint() { return {int(Pick(700)), int(Pick(450))}; }
  // Pick(6) gives Shift for 0, Control for 1 and no modifier for 2 to 5, so four draws in six are
  // plain mouse actions.
  Qt::KeyboardModifiers AnyModifiers() {
    const unsigned m = Pick(6);
    return m == 0 ? Qt::ShiftModifier : m == 1 ? Qt::ControlModifier : Qt::NoModifier;
  }

  // A null end counts as in the model, because a connection may have an end that is not set; any
  // other component must still have an index in the model's list.
  static bool InModel(const TTovalModel& model, const TTovalComponent* c) {
    return !c || model.ListIndex(c) >= 0;
  }

  // One random action. Pick(17) chooses a case, and tool clicks, clicks, drags and the two line
  // editors each own two cases, so they come twice as often as the rest.
  void Step(TMainForm& form) {
    static const char* tools[] = {"StatevarBtn",    "AuxvarBtn",    "ParBtn",
                                  "ExternvarBtn",   "FunctionBtn",  "FlowBtn",
                                  "Trainbtn",       "ConnectorBtn", "ModelEquationsButton",
                                  "TextonlyButton", "SelectBtn"};
    static const char* zooms[] = {"100%", "150%", "50%", "Fit", "70 %", "x", "200%"};
    TTovalModel& model = form.TovalModel();
    switch (Pick(17)) {
    case 0:
    case 1:
      // Tools are found by object name, and a disabled tool is left alone just as a user could not
      // click it.
      if (auto* b = form.findChild<QToolButton*>(tools[Pick(std::size(tools))]); b->isEnabled())
        b->click();
      break;
    case 2:
    case 3:
      Click(form, AnyPoint(), AnyModifiers());
      break;
    case 4:
    case 5:
      Drag(form, AnyPoint(), AnyPoint(), AnyModifiers());
      break;
    case 6: {
      // A press and release, then the double click, then a second release: the same order of
      // events a real double click delivers.
      const QPoint p = AnyPoint();
      Click(form, p);
      QTest::mouseDClick(Surface(form), Qt::LeftButton, {}, p);
      QTest::mouseRelease(Surface(form), Qt::LeftButton, {}, p);
      break;
    }
    case 7:
      QTest::keyClick(form.ScrollBox1, Qt::Key_Delete);
      break;
    case 8:
      // Rarely, or the scheme would rarely grow past a few components.
      if (Pick(5) == 0)
        QTest::keyClick(form.ScrollBox1, Qt::Key_A, Qt::ControlModifier);
      break;
    case 9:
      // Undo(false) steps back and Undo(true) steps forward, each only when the model says there
      // is a step to take.
      if (model.CanUndo())
        model.Undo(false);
      break;
    case 10:
      if (model.CanRedo())
        model.Undo(true);
      break;
    case 11:
      // The zoom list holds texts like "x" and "70 %" beside well-formed percentages, so the zoom
      // entry also gets input it must reject or read loosely.
      EnterZoom(form, zooms[Pick(std::size(zooms))]);
      break;
    case 12:
    case 13: {
      // Either in-place line editor, driven only while it is visible, as a user could only type
      // into it then.
      QLineEdit* edit = Pick(2) ? form.SymbolEdit : form.TextEdit;
      if (!edit->isVisible())
        break;
      edit->setText(Pick(2) ? "a" : "X01");
      QTest::keyClick(edit, Qt::Key_Return);
      break;
    }
    case 14:
      if (form.ExpressEdit->isVisible())
        form.ExpressEdit->setPlainText(Pick(2) ? "2*X01" : "[1 2;3 4]");
      break;
    case 15:
      QTest::keyClick(form.ScrollBox1, Qt::Key_Return);
      break;
    case 16:
      MenuCommand(form);
      break;
    }
  }

  // A command of the menus, as far as it keeps the window open; a menu works out what is enabled
  // when it opens.
  void MenuCommand(TMainForm& form) {
    static const char* items[] = {"Undo1",    "Redo1",       "Selectall1",     "Delete2",
                                  "Hide2",    "Unhide2",     "Align0",         "Align1",
                                  "Align5",   "Align6",      "Align7",         "Hideparameters1",
                                  "Reverse1", "Inserttext1", "Compile1",       "Compileandrun1",
                                  "Delete1",  "New1",        "Resetdefaults1", "Copyasmetafile1"};
    // QVERIFY returns from this method on a missing action, so no null pointer is used below.
    auto* item = form.findChild<QAction*>(items[Pick(std::size(items))]);
    QVERIFY(item);
    // The owning menu is the action's parent when that is a QMenu, otherwise the first object the
    // action is attached to.
    auto* menu = qobject_cast<QMenu*>(item->parent());
    if (!menu)
      menu = item->associatedObjects().isEmpty()
                 ? nullptr
                 : qobject_cast<QMenu*>(item->associatedObjects().front());
    if (menu)
      emit menu->aboutToShow();
    if (item->isEnabled())
      item->trigger();
    if (menu)
      emit menu->aboutToHide();
  }

private slots:
  void randomUseLeavesAWholeScheme() {
    // SKIZZA_MONKEY_SEED picks the run; without it the seed is 11, and every failure message names
    // the seed and step to replay.
    const quint32 seed = qEnvironmentVariableIsSet("SKIZZA_MONKEY_SEED")
                             ? quint32(qEnvironmentVariableIntValue("SKIZZA_MONKEY_SEED"))
                             : 11;
    rng.seed(seed);
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Every 5 ms this answers whatever modal window is open: a random button of a message box, or
    // a new symbol or a rejection for a dialog. Modal windows run their own event loop, which is
    // why the timer still fires while one blocks a step.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        const auto buttons = box->buttons();
        buttons[int(Pick(unsigned(buttons.size())))]->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // The symbol dialog gets a new symbol or is closed, which gives up the change.
        auto* edit = dialog->findChild<QLineEdit*>("SymbolEdit");
        if (edit && Pick(2)) {
          edit->setText(QString("S%1").arg(++FSymbolNo));
          dialog->accept();
        } else {
          dialog->reject();
        }
      }
    });
    answer.start(5);
    TTovalModel& model = form.TovalModel();
    for (int step = 0; step < 1500; ++step) {
      Step(form);
      // Every 25th step paints at once, so painting runs against the state that the step left
      // behind.
      if (step % 25 == 0)
        Surface(form)->repaint();
      for (const auto& c : model.ComponentList())
        QVERIFY2(InModel(model, c->From()) && InModel(model, c->aTo()),
                 qPrintable(QString("seed %1, step %2").arg(seed).arg(step)));
      for (const TTovalComponent* s : model.SelectList())
        QVERIFY2(InModel(model, s), qPrintable(QString("seed %1, step %2").arg(seed).arg(step)));
    }
    // The answering timer stops before the form goes away, and a queued No answers a question that
    // closing the form may still ask.
    answer.stop();
    AnswerNextMessage(QMessageBox::No);
  }
};

// Creates the application and runs the test slot.
QTEST_MAIN(TestMainFormMonkey)
#include "test_main_form_monkey.moc"
