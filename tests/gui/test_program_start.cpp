/*
 * Drives the program's start from a command line of program name, folder, model argument and
 * hand-back file, and checks what the main form loads and what the hand-back file says once the
 * editor ends. Each test builds a TProgramStart in a fresh temporary folder, with the model
 * argument "new", a file in that folder, or a name with a leading "#". The hand-back file is read
 * line by line: the outcome (Cancel or OK), then the folder, then the model file name. It is
 * written by WriteHandbackFile and, as one test shows, also when the TProgramStart is destroyed
 * without a close.
 */
#include "gui_test_helpers.h"

#include "gui/program_start.h"
#include "modelfile/document.h"

#include <QFile>
#include <QTemporaryDir>

class TestProgramStart : public QObject {
  Q_OBJECT
private slots:
  void newModelHandsBackCancelWhenTheWindowCloses() {
    QTemporaryDir dir;
    const QString handback = dir.filePath("handback.txt");
    TProgramStart start(Args({"skizza", dir.path(), "new", handback}), dir.path().toStdString());
    TMainForm& form = start.MainForm();
    form.show();
    QCOMPARE(form.windowTitle(), QString("skizza - [New]"));
    QCOMPARE(form.TovalModel().Count(), 0);
    // Queued before the close so that any save question the close raises gets No, the window
    // closes and the outcome stays Cancel.
    AnswerNextMessage(QMessageBox::No);
    QVERIFY(form.close());
    start.WriteHandbackFile();
    // A new model that was never saved hands back an empty model file name and an empty fourth
    // line after the outcome and the folder.
    QCOMPARE(ReadLines(handback), (QStringList{"Cancel", dir.path(), "", ""}));
  }

  // A toolbox that stops the editor must not find it waiting for an answer to the save question.
  void endingOnRequestAsksNothingAndHandsBack() {
    QTemporaryDir dir;
    const QString handback = dir.filePath("handback.txt");
    TProgramStart start(Args({"skizza", dir.path(), "new", handback}), dir.path().toStdString());
    TMainForm& form = start.MainForm();
    form.show();
    // Adding a component changes the model, so an ordinary close would have a save question to
    // ask.
    form.TovalModel().AddComponent(100, 100, ctStatevar);
    bool asked = false;
    // If nothing ends the event loop within 20 seconds, the guard closes any modal box, records
    // that a question was asked and exits with 1, so the checks below fail instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&asked] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        asked = true;
        box->close();
      }
      QCoreApplication::exit(1);
    });
    guard.start(20000);
    // EndOnRequest runs from inside the event loop; exec returning 0 shows that the loop ended
    // some other way than through the guard, which exits with 1.
    QTimer::singleShot(0, [&start] { start.EndOnRequest(); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!asked);
    QVERIFY(!form.isVisible());
    QCOMPARE(ReadLines(handback).value(0), QString("Cancel"));
  }

  void handBackIsWrittenAtTheEndEvenWithoutAClose() {
    QTemporaryDir dir;
    {
      // The TProgramStart dies at the end of this block with neither a close nor
      // WriteHandbackFile; the relative hand-back name ends up in the folder given as the second
      // argument.
      TProgramStart start(Args({"skizza", dir.path(), "new", "relative.tmp"}),
                          dir.path().toStdString());
    }
    QCOMPARE(ReadLines(dir.filePath("relative.tmp")).value(0), QString("Cancel"));
  }

  void modelFileIsLoadedFromTheFolder() {
    QTemporaryDir dir;
    QVERIFY(QFile::copy(SKIZZA_EXAMPLES "/predator_prey.ini", dir.filePath("lake.ini")));
    TProgramStart start(Args({"skizza", dir.path(), "lake.ini", dir.filePath("back.txt")}),
                        dir.path().toStdString());
    start.MainForm().show();
    QVERIFY(start.MainForm().TovalModel().Count() > 0);
    QVERIFY(start.MainForm().windowTitle().endsWith("lake.ini"));
  }

  void hashFormReadsOneFileAndSavesUnderTheOtherName() {
    QTemporaryDir dir;
    const QString tmp = dir.filePath("x.tmp");
    QVERIFY(QFile::copy(SKIZZA_EXAMPLES "/predator_prey.ini", tmp));
    {
      // With a leading "#", the name after it becomes the model file name in the folder, while the
      // content is read from the fourth argument's file, which later receives the hand-back.
      TProgramStart start(Args({"skizza", dir.path(), "#lake.ini", tmp}), dir.path().toStdString());
      TModelDocument& doc = start.MainForm().Document();
      QVERIFY(start.MainForm().TovalModel().Count() > 0);
      QCOMPARE(QString::fromStdString(doc.ModelFileName), dir.filePath("lake.ini"));
      QCOMPARE(QString::fromStdString(doc.ThePath), dir.path());
    }
    QCOMPARE(ReadLines(tmp), (QStringList{"Cancel", dir.path(), dir.filePath("lake.ini"), ""}));
  }

  void otherFirstArgumentsStartAnEmptyEditor() {
    QTemporaryDir dir;
    // A single argument that is not the program name loads no model and keeps no folder.
    TProgramStart start(Args({"lake.ini"}), dir.path().toStdString());
    QCOMPARE(start.MainForm().TovalModel().Count(), 0);
    QVERIFY(start.MainForm().Document().ThePath.empty());
  }

  void savingOnCloseWritesTheModelAndReportsOK() {
    QTemporaryDir dir;
    const QString handback = dir.filePath("handback.txt");
    TProgramStart start(Args({"skizza", dir.path(), "new", handback}), dir.path().toStdString());
    TMainForm& form = start.MainForm();
    form.show();
    Tool(form, "StatevarBtn");
    Click(form, {100, 100});
    // The file name is set directly, so the Yes answer below has somewhere to save without asking
    // for one.
    form.Document().ModelFileName = dir.filePath("drawn.ini").toStdString();
    AnswerNextMessage(QMessageBox::Yes);
    QVERIFY(form.close());
    start.WriteHandbackFile();
    QVERIFY(QFile::exists(dir.filePath("drawn.ini")));
    QCOMPARE(ReadLines(handback).value(0), QString("OK"));
  }
};

QTEST_MAIN(TestProgramStart)
#include "test_program_start.moc"
