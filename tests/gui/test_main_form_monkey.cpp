// A long random run of what a user can do in the main window: tools, clicks, drags, double
// clicks, keys, undo and redo, zoom and the in-place editors, with every question answered at
// random. Nothing may crash, leak or leave a connection to a component that is gone.
#include "gui_test_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <random>

class TestMainFormMonkey : public QObject {
  Q_OBJECT

  std::mt19937 rng{QRandomGenerator::global()->generate()};

  unsigned Pick(unsigned n) { return static_cast<unsigned>(rng() % n); }
  QPoint AnyPoint() { return {int(Pick(700)), int(Pick(450))}; }
  Qt::KeyboardModifiers AnyModifiers() {
    const unsigned m = Pick(6);
    return m == 0 ? Qt::ShiftModifier : m == 1 ? Qt::ControlModifier : Qt::NoModifier;
  }

  static bool InModel(const TTovalModel& model, const TTovalComponent* c) {
    return !c || model.ListIndex(c) >= 0;
  }

  void Step(TMainForm& form) {
    static const char* tools[] = {"StatevarBtn",    "AuxvarBtn",    "ParBtn",
                                  "ExternvarBtn",   "FunctionBtn",  "FlowBtn",
                                  "Trainbtn",       "ConnectorBtn", "ModelEquationsButton",
                                  "TextonlyButton", "SelectBtn"};
    static const char* zooms[] = {"100%", "150%", "50%", "Fit", "70 %", "x", "200%"};
    TTovalModel& model = form.TovalModel();
    switch (Pick(16)) {
    case 0:
    case 1:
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
      if (model.CanUndo())
        model.Undo(false);
      break;
    case 10:
      if (model.CanRedo())
        model.Undo(true);
      break;
    case 11:
      EnterZoom(form, zooms[Pick(std::size(zooms))]);
      break;
    case 12:
    case 13: {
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
    }
  }

private slots:
  void randomUseLeavesAWholeScheme() {
    const quint32 seed = qEnvironmentVariableIsSet("SKIZZA_MONKEY_SEED")
                             ? quint32(qEnvironmentVariableIntValue("SKIZZA_MONKEY_SEED"))
                             : 11;
    rng.seed(seed);
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        const auto buttons = box->buttons();
        buttons[int(Pick(unsigned(buttons.size())))]->click();
      }
    });
    answer.start(5);
    TTovalModel& model = form.TovalModel();
    for (int step = 0; step < 1500; ++step) {
      Step(form);
      if (step % 25 == 0)
        Surface(form)->repaint();
      for (const auto& c : model.ComponentList())
        QVERIFY2(InModel(model, c->From()) && InModel(model, c->aTo()),
                 qPrintable(QString("seed %1, step %2").arg(seed).arg(step)));
      for (const TTovalComponent* s : model.SelectList())
        QVERIFY2(InModel(model, s), qPrintable(QString("seed %1, step %2").arg(seed).arg(step)));
    }
    answer.stop();
    AnswerNextMessage(QMessageBox::No);
  }
};

QTEST_MAIN(TestMainFormMonkey)
#include "test_main_form_monkey.moc"
