/*
 * Qt Test suite for TFindFileDialog, run against a temporary folder tree of model files copied
 * from the examples folder. Each test builds a TFixture, which fills the folder, replaces the
 * dialog's Ask and ShowError with a queue of prepared answers and a recorder, points the dialog at
 * the folder and shows it. Controls are reached by object name through Control. List items are
 * clicked with real mouse events at their on-screen rectangle, and what the dialog saved is
 * checked by reading the files back from disk.
 */
#include "gui/dialogs/find_file_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The examples folder path comes from a compile-time definition.
const QString Examples = SKIZZA_EXAMPLES;

// A file that cannot be opened reads as an empty array, so a missing file compares as empty.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

QStringList Lines(const QByteArray& bytes) {
  // The alternation tries "\r\n" first, so a CRLF ending counts as one break, not two:
  // "a\r\nb\r\n" splits into "a", "b" and a trailing empty piece.
  QStringList lines = QString::fromUtf8(bytes).split(QRegularExpression("\r\n|\r|\n"));
  // The empty piece left by a final line break is dropped.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

void Copy(const QString& from, const QString& to) {
  // Parent folders such as sub/deep are created first, because QFile::copy does not create them
  // and fails when the target already exists.
  QDir().mkpath(QFileInfo(to).path());
  QVERIFY(QFile::copy(from, to));
}

// A missing control stops the whole run with qFatal instead of handing back a null pointer.
template <typename T> T* Control(QDialog& dlg, const char* name) {
  auto* control = dlg.findChild<T*>(name);
  if (!control)
    qFatal("no control %s", name);
  return control;
}

// The click lands on the centre of the item's rectangle in the viewport, taking the same path as a
// user's click.
void ClickItem(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(text));
  const QRect rect = list->visualItemRect(items.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// The item texts are returned in list order, so comparisons also check sorting.
QStringList Texts(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

// A dialog on a folder of model files whose questions are answered from a queue and recorded.
struct TFixture {
  // lake.ini and river.ini go in the top folder, with more copies in sub, sub/deep and old.v1.
  TFixture() {
    Copy(Examples + "/logistic.ini", Dir.filePath("lake.ini"));
    Copy(Examples + "/boxcar.ini", Dir.filePath("river.ini"));
    Copy(Examples + "/matrix.ini", Dir.filePath("sub/biglake.ini"));
    Copy(Examples + "/boxcar.ini", Dir.filePath("sub/deep/lake2.ini"));
    Copy(Examples + "/boxcar.ini", Dir.filePath("old.v1/lake.ini"));
    // Every question is recorded, and the answer is the front of Answers, or No once the queue is
    // empty.
    Dlg.Ask = [this](const QString& question) {
      Questions << question;
      return Answers.isEmpty() ? QMessageBox::No : Answers.takeFirst();
    };
    Dlg.ShowError = [this](const QString& message) { Errors << message; };
    Dlg.SetInitialDir(Dir.path());
    Dlg.show();
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }

  // Dir is declared before Dlg, so the dialog is destroyed before the temporary folder is removed.
  QTemporaryDir Dir;
  TFindFileDialog Dlg;
  QStringList Questions;
  QList<QMessageBox::StandardButton> Answers;
  QStringList Errors;
};

} // namespace

class TestFindFileDlg : public QObject {
  Q_OBJECT
private slots:
  void opensInPreviewModeOnTheIniFiles() {
    TFixture f;
    QCOMPARE(f.Dlg.windowTitle(), QString("Load model"));
    QCOMPARE(Control<QPushButton>(f.Dlg, "SearchButton")->text(), QString("Search"));
    QVERIFY(Control<QPlainTextEdit>(f.Dlg, "ModelMemo")->isVisible());
    QVERIFY(Control<QPlainTextEdit>(f.Dlg, "ModelMemo")->isReadOnly()); // nothing previewed yet
    QVERIFY(!Control<QLineEdit>(f.Dlg, "SearchEdit")->isVisible());
    QCOMPARE(Control<QLineEdit>(f.Dlg, "FileEdit")->text(), QString("*.ini"));
    // Only the two top-level .ini files are listed, and the folders appear together with "..".
    QCOMPARE(Texts(Control<QListWidget>(f.Dlg, "FileListBox")),
             (QStringList{"lake.ini", "river.ini"}));
    QCOMPARE(Texts(Control<QListWidget>(f.Dlg, "DirectoryListBox")),
             (QStringList{"..", "old.v1", "sub"}));
    QCOMPARE(Control<QCheckBox>(f.Dlg, "SchemeCheck")->text(), QString("Has scheme definition"));
    QCOMPARE(Control<QPushButton>(f.Dlg, "Button1")->toolTip(),
             QString("Search in sub-directories"));
  }

  // Choosing a file fills both memos and checks the scheme box, and the list's tooltip shows the
  // full path. No question is asked because nothing was edited.
  void choosingAFilePreviewsIt() {
    TFixture f;
    ClickItem(Control<QListWidget>(f.Dlg, "FileListBox"), "lake.ini");
    QCOMPARE(f.Dlg.Filename(), QString("lake.ini"));
    auto* model = Control<QPlainTextEdit>(f.Dlg, "ModelMemo");
    QVERIFY(model->toPlainText().startsWith("%Logistic growth"));
    QVERIFY(model->toPlainText().endsWith("N' = r*N*(1-N/K);"));
    QVERIFY(Control<QPlainTextEdit>(f.Dlg, "ParMemo")->toPlainText().startsWith("%%Parameters:"));
    QVERIFY(Control<QCheckBox>(f.Dlg, "SchemeCheck")->isChecked());
    QCOMPARE(Control<QListWidget>(f.Dlg, "FileListBox")->toolTip(), f.Path("lake.ini"));
    QVERIFY(f.Questions.isEmpty());
  }

  void setFilenameSelectsAndPreviews() {
    TFixture f;
    f.Dlg.SetFilename("river.ini");
    QCOMPARE(Control<QListWidget>(f.Dlg, "FileListBox")->currentItem()->text(),
             QString("river.ini"));
    QVERIFY(!Control<QPlainTextEdit>(f.Dlg, "ModelMemo")->toPlainText().isEmpty());
  }

  void editedPreviewIsSavedWithItsSchemeAndABackupOnYes() {
    TFixture f;
    const QByteArray original = ReadBytes(f.Path("lake.ini"));
    auto* files = Control<QListWidget>(f.Dlg, "FileListBox");
    ClickItem(files, "lake.ini");
    auto* model = Control<QPlainTextEdit>(f.Dlg, "ModelMemo");
    // The cursor is moved to the end so the typed text lands after the last model line.
    model->setFocus();
    model->moveCursor(QTextCursor::End);
    QTest::keyClicks(model, " %edited");
    f.Answers << QMessageBox::Yes;
    ClickItem(files, "river.ini");
    // Choosing another file with unsaved edits asks once; the queued Yes saves.
    QCOMPARE(f.Questions, QStringList{"Save changes in preview to \"lake.ini\"?"});
    const QByteArray saved = ReadBytes(f.Path("lake.ini"));
    // The saved file uses CRLF line ends, and the edit stays at the end of the model line, before
    // "%commands".
    QVERIFY(saved.contains("N' = r*N*(1-N/K); %edited\r\n%commands\r\n"));
    QVERIFY(saved.contains("\r\n%scheme\r\n%com=Logistic growth"));
    const QStringList oldLines = Lines(original);
    const QStringList savedLines = Lines(saved);
    const qsizetype scheme = oldLines.indexOf("%scheme");
    // Everything from "%scheme" to the end must come back unchanged.
    QCOMPARE(savedLines.mid(savedLines.indexOf("%scheme")), oldLines.mid(scheme));
    // The backup "lake.~ini" holds the original bytes.
    QCOMPARE(ReadBytes(f.Path("lake.~ini")), original);
    QVERIFY(!model->toPlainText().contains("%edited"));
  }

  // Answering No leaves the file and creates no backup. Choosing lake.ini again asks nothing,
  // because the edit was dropped.
  void editedPreviewIsGivenUpOnNo() {
    TFixture f;
    const QByteArray original = ReadBytes(f.Path("lake.ini"));
    auto* files = Control<QListWidget>(f.Dlg, "FileListBox");
    ClickItem(files, "lake.ini");
    QTest::keyClicks(Control<QPlainTextEdit>(f.Dlg, "ParMemo"), "x");
    ClickItem(files, "river.ini");
    QCOMPARE(f.Questions.size(), 1);
    QCOMPARE(ReadBytes(f.Path("lake.ini")), original);
    QVERIFY(!QFile::exists(f.Path("lake.~ini")));
    ClickItem(files, "lake.ini");
    QCOMPARE(f.Questions.size(), 1);
  }

  void clearingTheSchemeAsksAndSavingDropsIt() {
    TFixture f;
    auto* files = Control<QListWidget>(f.Dlg, "FileListBox");
    ClickItem(files, "lake.ini");
    auto* check = Control<QCheckBox>(f.Dlg, "SchemeCheck");
    // With no queued answer the question gets No, so the box stays checked.
    check->click();
    QCOMPARE(f.Questions,
             QStringList{"Are you sure to delete the scheme definition in \"lake.ini\"?"});
    QVERIFY(check->isChecked()); // answered No
    // The first Yes confirms the deletion and the second accepts saving when switching files.
    f.Answers << QMessageBox::Yes << QMessageBox::Yes;
    check->click();
    QVERIFY(!check->isChecked());
    ClickItem(files, "river.ini");
    QCOMPARE(f.Questions.last(), QString("Save changes in preview to \"lake.ini\"?"));
    const QByteArray saved = ReadBytes(f.Path("lake.ini"));
    QVERIFY(saved.startsWith("%model\r\n%Logistic growth"));
    QVERIFY(!saved.contains("%scheme"));
    // The saved file keeps the model part and ends after its last output line, with no "%scheme"
    // left.
    QVERIFY(saved.endsWith("out -1 N\r\n"));
  }

  void aFileWithoutModelMarkerPreviewsEmpty() {
    TFixture f;
    QFile notes(f.Path("notes.ini"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("just notes\r\n%scheme\r\n");
    notes.close();
    // Setting the folder again rereads the listing so that the file just written appears.
    f.Dlg.SetInitialDir(f.Dir.path());
    f.Dlg.SetFilename("notes.ini");
    QVERIFY(Control<QPlainTextEdit>(f.Dlg, "ModelMemo")->toPlainText().isEmpty());
    // A file with no "%model" line previews empty, and the scheme box stays unchecked even though
    // "%scheme" is present.
    QVERIFY(!Control<QCheckBox>(f.Dlg, "SchemeCheck")->isChecked());
  }

  void searchFindsFilesAndChoosingOneOpensItsFolder() {
    TFixture f;
    auto* toggle = Control<QPushButton>(f.Dlg, "SearchButton");
    toggle->click();
    QCOMPARE(toggle->text(), QString("Preview"));
    auto* edit = Control<QLineEdit>(f.Dlg, "SearchEdit");
    QVERIFY(edit->isVisible());
    QVERIFY(!Control<QPlainTextEdit>(f.Dlg, "ModelMemo")->isVisible());
    edit->setText("lake");
    QTest::keyClick(edit, Qt::Key_Return); // searches, does not close
    QVERIFY(f.Dlg.isVisible());
    auto* found = Control<QListWidget>(f.Dlg, "FoundList");
    // Matches are listed from the top folder first, then sub, then sub/deep.
    QCOMPARE(Texts(found), (QStringList{"lake.ini", "biglake.ini", "lake2.ini"}));
    // Choosing a match moves the dialog into that folder and selects the file there.
    ClickItem(found, "lake2.ini");
    QCOMPARE(f.Dlg.InitialDir(), f.Path("sub/deep"));
    QCOMPARE(f.Dlg.Filename(), QString("lake2.ini"));
    QCOMPARE(found->toolTip(), f.Path("sub/deep/lake2.ini"));
    QCOMPARE(Control<QListWidget>(f.Dlg, "FileListBox")->currentItem()->text(),
             QString("lake2.ini"));
    QVERIFY(Control<QPlainTextEdit>(f.Dlg, "ParMemo")->toPlainText().contains("%%Commands:"));
    toggle->click();
    QCOMPARE(toggle->text(), QString("Search"));
    QVERIFY(Control<QPlainTextEdit>(f.Dlg, "ModelMemo")->isVisible());
  }

  void searchWithAllFilesAndTwoPatterns() {
    TFixture f;
    Copy(Examples + "/boxcar.ini", f.Path("sub/b1.txt"));
    auto* filter = Control<QComboBox>(f.Dlg, "FilterComboBox");
    filter->setCurrentIndex(filter->findText("All files (*.*)"));
    Control<QPushButton>(f.Dlg, "SearchButton")->click();
    // Patterns are separated by ";". "r*.ini" matches river.ini, and "b?.*" matches b1.txt but not
    // biglake.ini, because "?" stands for a single character.
    Control<QLineEdit>(f.Dlg, "SearchEdit")->setText("r*.ini;b?.*");
    Control<QPushButton>(f.Dlg, "Button1")->click();
    QCOMPARE(Texts(Control<QListWidget>(f.Dlg, "FoundList")), (QStringList{"river.ini", "b1.txt"}));
  }

  // XMILE models are listed and searched beside the model files; their preview is never saved
  // back as a model file.
  void xmileModelsHaveAFilterOfTheirOwn() {
    TFixture f;
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<xmile version=\"1.0\">\n</xmile>\n";
    // The QFile goes out of scope at the end of each pass, which closes and flushes it.
    for (const char* name : {"teacup.xmile", "sir.XML", "sub/pop.stmx"}) {
      QFile file(f.Path(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(xml);
    }
    auto* filter = Control<QComboBox>(f.Dlg, "FilterComboBox");
    QCOMPARE(filter->itemText(0), QString("Toval files (*.ini)"));
    QCOMPARE(filter->itemText(1), QString("XMILE models (*.xmile *.xml *.stmx)"));
    filter->setCurrentIndex(1);
    auto* files = Control<QListWidget>(f.Dlg, "FileListBox");
    // The listing matches extensions regardless of case, so sir.XML is included, and pop.stmx in
    // sub is left out of the top folder.
    QCOMPARE(Texts(files), (QStringList{"sir.XML", "teacup.xmile"}));

    ClickItem(files, "teacup.xmile");
    QCOMPARE(f.Dlg.Filename(), QString("teacup.xmile"));
    auto* model = Control<QPlainTextEdit>(f.Dlg, "ModelMemo");
    QVERIFY(model->toPlainText().contains("<xmile version"));
    QVERIFY(model->isReadOnly());
    QVERIFY(!Control<QCheckBox>(f.Dlg, "SchemeCheck")->isEnabled());
    if (const QByteArray shots = qgetenv("SKIZZA_SHOTS"); !shots.isEmpty())
      f.Dlg.grab().save(QString::fromUtf8(shots) + "/find_file_xmile.png");
    // Leaving a read-only XMILE preview asks nothing and leaves the file's bytes as written.
    ClickItem(files, "sir.XML");
    QVERIFY(f.Questions.isEmpty());
    QCOMPARE(ReadBytes(f.Path("teacup.xmile")), xml);

    Control<QPushButton>(f.Dlg, "SearchButton")->click();
    Control<QLineEdit>(f.Dlg, "SearchEdit")->setText("*");
    Control<QPushButton>(f.Dlg, "Button1")->click();
    // Under this filter, "*" finds only XMILE files, including the one in sub.
    QCOMPARE(Texts(Control<QListWidget>(f.Dlg, "FoundList")),
             (QStringList{"sir.XML", "teacup.xmile", "pop.stmx"}));
  }

  void foldersChangeInTheDialogOnly() {
    TFixture f;
    const QString before = QDir::currentPath();
    auto* folders = Control<QListWidget>(f.Dlg, "DirectoryListBox");
    folders->setCurrentRow(folders->row(folders->findItems("sub", Qt::MatchExactly).front()));
    // Return on a folder enters it inside the dialog without closing it or changing the process's
    // current folder.
    QTest::keyClick(folders, Qt::Key_Return);
    QVERIFY(f.Dlg.isVisible());
    QCOMPARE(f.Dlg.InitialDir(), f.Path("sub"));
    QCOMPARE(Texts(Control<QListWidget>(f.Dlg, "FileListBox")), QStringList{"biglake.ini"});
    QCOMPARE(QDir::currentPath(), before);
    // The drive combo's editable field accepts a typed path, and Return moves the dialog there.
    auto* place = Control<QComboBox>(f.Dlg, "DriveComboBox1")->lineEdit();
    place->setText(f.Path("sub/deep"));
    QTest::keyClick(place, Qt::Key_Return);
    QCOMPARE(f.Dlg.InitialDir(), f.Path("sub/deep"));
  }

  void okAsksToSaveEditsAndDoubleClickMeansOk() {
    TFixture f;
    auto* files = Control<QListWidget>(f.Dlg, "FileListBox");
    ClickItem(files, "lake.ini");
    QTest::keyClicks(Control<QPlainTextEdit>(f.Dlg, "ModelMemo"), "x");
    f.Answers << QMessageBox::Yes;
    // Return in FileEdit acts as OK. It first asks about the edit, then saves; the "x" was typed
    // at the start of the model text.
    QTest::keyClick(Control<QLineEdit>(f.Dlg, "FileEdit"), Qt::Key_Return);
    QCOMPARE(f.Dlg.result(), int(QDialog::Accepted));
    QCOMPARE(f.Questions, QStringList{"Save changes in preview to \"lake.ini\"?"});
    QVERIFY(ReadBytes(f.Path("lake.ini")).startsWith("%model\r\nx%Logistic"));

    f.Dlg.show();
    // The result is reset to Rejected so that the next Accepted can come only from the double
    // click.
    f.Dlg.setResult(QDialog::Rejected);
    const QRect rect = files->visualItemRect(files->findItems("river.ini", Qt::MatchExactly)[0]);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(f.Dlg.result(), int(QDialog::Accepted));
    QCOMPARE(f.Dlg.Filename(), QString("river.ini"));
  }

  void wildcardNameChangesTheMaskInsteadOfClosing() {
    TFixture f;
    Copy(Examples + "/boxcar.ini", f.Path("notes.txt"));
    auto* edit = Control<QLineEdit>(f.Dlg, "FileEdit");
    // A name containing a wildcard becomes the list mask, and the dialog stays open.
    edit->setText("*.txt");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(f.Dlg.isVisible());
    QCOMPARE(Texts(Control<QListWidget>(f.Dlg, "FileListBox")), QStringList{"notes.txt"});
  }

  void aFailedSaveKeepsThePreviewAndReports() {
    TFixture f;
    // The file is previewed from a folder that is removed before the save, so writing it must
    // fail.
    Copy(Examples + "/logistic.ini", f.Path("gone/lake.ini"));
    f.Dlg.SetInitialDir(f.Path("gone"));
    f.Dlg.SetFilename("lake.ini");
    QTest::keyClicks(Control<QPlainTextEdit>(f.Dlg, "ModelMemo"), "x");
    QVERIFY(QDir(f.Path("gone")).removeRecursively());
    f.Answers << QMessageBox::Yes;
    f.Dlg.SetInitialDir(f.Dir.path());
    f.Dlg.SetFilename("river.ini");
    // The failed save is reported once through ShowError, and the preview keeps the edit.
    QCOMPARE(f.Errors.size(), 1);
    QVERIFY(Control<QPlainTextEdit>(f.Dlg, "ModelMemo")->toPlainText().startsWith("x%Logistic"));
    f.Answers << QMessageBox::No;
    f.Dlg.reject(); // closing is still possible, giving the edits up
    QVERIFY(!f.Dlg.isVisible());
  }

  void showingAgainRereadsThePreviewedFile() {
    TFixture f;
    f.Dlg.SetFilename("lake.ini");
    f.Dlg.hide();
    QFile lake(f.Path("lake.ini"));
    QVERIFY(lake.open(QIODevice::WriteOnly));
    lake.write("%model\r\nnewer\r\n%commands\r\n");
    lake.close();
    // The zero timer, tied to the dialog, rejects it from inside Execute's loop, so Execute
    // returns false.
    QTimer::singleShot(0, &f.Dlg, [&f] { f.Dlg.reject(); });
    QVERIFY(!f.Dlg.Execute());
    // Showing the dialog again rereads the file that was rewritten while it was hidden. The new
    // content has no "%scheme" part, and the scheme box is disabled.
    QCOMPARE(Control<QPlainTextEdit>(f.Dlg, "ModelMemo")->toPlainText(), QString("newer"));
    QVERIFY(!Control<QCheckBox>(f.Dlg, "SchemeCheck")->isEnabled());
  }
};

// QTEST_MAIN creates the application and runs every private slot of the test class.
QTEST_MAIN(TestFindFileDlg)
#include "test_find_file_dlg.moc"
