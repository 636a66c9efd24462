// XMILE models through the main window: File > Open of an XMILE file, File > "Export model...",
// the report of what did not come across, and Run > "Check units".
#include "gui_test_helpers.h"

#include "gui/dialogs/import_report_dlg.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// The text of the message box that the call shows, accepted once read.
QString MessageShownBy(const std::function<void()>& call) {
  QString shown;
  // The zero timer runs inside the modal loop of the box that call opens. If call shows no box,
  // shown stays empty.
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  call();
  return shown;
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty bytes.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // On failure QVERIFY returns from this helper only, not from the calling test.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The fake importers ignore the file's contents. The tests compare these bytes afterwards to show
// that the file was not written.
const QByteArray Teacup = "<?xml version=\"1.0\"?>\n<xmile version=\"1.0\"></xmile>\n";

// A reader that brings a small model and two notes.
TXmileImport FakeImport(const std::string&, TModelDocument& doc) {
  // Builds the model straight into the given document and reports success, no error and two notes,
  // the second with no variable name.
  TTovalModel& model = doc.Model();
  TTovalComponent* tea = model.AddComponent(300, 200, ctStatevar);
  tea->SetSymbol("Teacup_Temperature");
  tea->SetExpression("180");
  TTovalComponent* room = model.AddComponent(100, 80, ctParameter);
  room->SetSymbol("Room_Temperature");
  room->SetExpression("70");
  model.SetTimeUnit("minute");
  doc.CommandLines = {"simtime 0 30"};
  return {true,
          "",
          {{"Heat_Loss", "DELAY with a fixed pipeline is not translated"},
           {"", "macros are not translated"}}};
}

void ShotIfAsked(QWidget* w, const char* name) {
  // Saves a screenshot only when SKIZZA_SHOTS names a folder.
  if (const QByteArray folder = qgetenv("SKIZZA_SHOTS"); !folder.isEmpty())
    w->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}

} // namespace

class TestModelExchange : public QObject {
  Q_OBJECT

  std::unique_ptr<TMainForm> form;
  // A fresh folder for each test, made before the form and holding teacup.xmile.
  std::unique_ptr<QTemporaryDir> dir;
  TTovalModel& model() { return form->TovalModel(); }
  TModelDocument& doc() { return form->Document(); }
  QString In(const QString& name) const { return dir->filePath(name); }

  void DrawOne() {
    model().AddComponent(100, 100, ctStatevar)->SetSymbol("Old");
    // Marking the document saved means later unsaved-state checks reflect only what the test does.
    MarkSaved(doc());
  }

private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    form = std::make_unique<TMainForm>();
    form->show();
    // Waits until the window is exposed before any test acts on it.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    WriteBytes(In("teacup.xmile"), Teacup);
  }
  void cleanup() {
    // Answers No to a save question that closing the form may raise, so teardown does not wait on
    // a box.
    AnswerNextMessage(QMessageBox::No);
    form.reset();
  }

  void menuItemsCarryTheirCaptions() {
    QCOMPARE(form->CheckUnits1->objectName(), QString("CheckUnits1"));
    QCOMPARE(form->CheckUnits1->text(), QString("Check &units"));
    QVERIFY(form->Run1->actions().contains(form->CheckUnits1));
    QCOMPARE(form->Exportmodel1->objectName(), QString("Exportmodel1"));
    QCOMPARE(form->Exportmodel1->text(), QString("Export model..."));
    QVERIFY(form->File1->actions().contains(form->Exportmodel1));
    // Nothing to export from an empty model.
    emit form->File1->aboutToShow();
    QVERIFY(!form->Exportmodel1->isEnabled());
    emit form->File1->aboutToHide();
    DrawOne();
    emit form->File1->aboutToShow();
    QVERIFY(form->Exportmodel1->isEnabled());
    for (QMenu* menu : {form->File1, form->Run1}) {
      menu->adjustSize();
      ShotIfAsked(menu, qPrintable(menu->objectName()));
    }
    emit form->File1->aboutToHide();
  }

  void checkUnitsWithoutFindingsSaysSo() {
    DrawOne();
    TTovalComponent* old = model().FindComponent("Old");
    old->SetTheUnit("kg");
    old->SetExpression("1");
    model().SetTimeUnit("d");
    QCOMPARE(MessageShownBy([this] { form->CheckUnits1->trigger(); }),
             QString("The units are consistent, no warnings found"));
  }

  void anImportThatFailsLeavesTheModelWithAMessage() {
    DrawOne();
    form->ImportXmileModel = [](const std::string&, TModelDocument&) {
      return TXmileImport{false, "no model in it", {}};
    };
    bool opened = true;
    // A failed import shows the path and the reader's error, keeps the old model and its saved
    // state, opens no report and leaves the file untouched.
    const QString message =
        MessageShownBy([&] { opened = form->OpenModel(In("teacup.xmile").toStdString()); });
    QVERIFY(!opened);
    QVERIFY2(message.contains("teacup.xmile") && message.contains("no model in it"),
             qPrintable(message));
    QCOMPARE(model().Count(), 1);
    QVERIFY(model().FindComponent("Old"));
    QVERIFY(!HasUnsavedChanges(doc()));
    QVERIFY(!form->ImportReportDlg());
    QCOMPARE(ReadBytes(In("teacup.xmile")), Teacup);
  }

  // The imported model is new and unsaved, named after the file; saving asks where, offering
  // the model file's name, and never writes over the XMILE file.
  void anImportedModelOpensUnsavedAndShowsItsReport() {
    DrawOne();
    form->ImportXmileModel = FakeImport;
    QVERIFY(form->OpenModel(In("teacup.xmile").toStdString()));
    QCOMPARE(model().Count(), 2);
    QVERIFY(model().FindComponent("Teacup_Temperature"));
    QVERIFY(!model().FindComponent("Old"));
    QCOMPARE(model().TimeUnit(), std::string("minute"));
    QCOMPARE(doc().ModelFileName, std::string());
    QVERIFY(HasUnsavedChanges(doc()));
    // The title offers teacup.ini, the XMILE file's base name with .ini, marked [New] and unsaved.
    QCOMPARE(form->windowTitle(), QString("skizza - teacup.ini [New]*"));

    TImportReportDlg* report = form->ImportReportDlg();
    QVERIFY(report && report->isVisible());
    QCOMPARE(report->windowTitle(), QString("Import report - teacup.xmile"));
    QVERIFY(report->SummaryLabel->text().contains("teacup.xmile"));
    QTableWidget* table = report->NotesTable;
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Variable"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Reason"));
    QCOMPARE(table->item(0, 0)->text(), QString("Heat_Loss"));
    QCOMPARE(table->item(1, 1)->text(), QString("macros are not translated"));
    ShotIfAsked(report, "import_report");
    ShotIfAsked(form.get(), "imported_model");
    // With no selection, Copy takes every row, with a tab between columns and a newline after each
    // row. The note with no variable starts with a tab.
    report->CopyBtn->click();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("Heat_Loss\tDELAY with a fixed pipeline is not translated\n"
                     "\tmacros are not translated\n"));
    table->selectRow(1);
    // With row 1 selected, only that row is copied.
    report->CopyNotes();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("\tmacros are not translated\n"));

    QString offered;
    // Records the first file the save dialog offers, then picks the XMILE file itself with
    // overwrite confirmation off. The save still goes to teacup.ini and the XMILE bytes stay
    // unchanged.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!box)
        return;
      offered = box->selectedFiles().value(0);
      box->setOption(QFileDialog::DontConfirmOverwrite);
      box->selectFile(In("teacup.xmile"));
      QMetaObject::invokeMethod(box, "accept", Qt::DirectConnection);
    });
    form->SaveFile1->trigger();
    QCOMPARE(QFileInfo(offered).fileName(), QString("teacup.ini"));
    QCOMPARE(ReadBytes(In("teacup.xmile")), Teacup);
    QVERIFY(QFile::exists(In("teacup.ini")));
    QCOMPARE(QString::fromStdString(doc().ModelFileName), In("teacup.ini"));
    QVERIFY(!HasUnsavedChanges(doc()));
    QCOMPARE(form->windowTitle(), QString("skizza - %1").arg(In("teacup.ini")));
  }

  void anImportWithoutNotesShowsNoReport() {
    form->ImportXmileModel = [](const std::string& path, TModelDocument& into) {
      TXmileImport result = FakeImport(path, into);
      // The same model with its notes removed: the import succeeds but no report opens.
      result.Notes.clear();
      return result;
    };
    QVERIFY(form->OpenModel(In("teacup.xmile").toStdString()));
    QCOMPARE(model().Count(), 2);
    QVERIFY(!form->ImportReportDlg());
  }

  void anExportThatFailsWritesNothing() {
    DrawOne();
    form->ExportXmileModel = [](const TModelDocument&) {
      // A failed export shows its path and error and leaves no file behind.
      return TXmileExport{false, "XMILE cannot hold it", "", {}};
    };
    bool written = true;
    const QString message = MessageShownBy([&] { written = form->ExportModel(In("out.xmile")); });
    QVERIFY(!written);
    QVERIFY2(message.contains("out.xmile") && message.contains("XMILE cannot hold it"),
             qPrintable(message));
    QVERIFY(!QFile::exists(In("out.xmile")));
  }

  void anExportWritesTheTextAndShowsItsNotes() {
    DrawOne();
    // An existing file is replaced by the exporter's text.
    WriteBytes(In("out.xmile"), "old");
    form->ExportXmileModel = [](const TModelDocument& from) {
      return TXmileExport{true,
                          "",
                          "<xmile>" + from.Model().Components(0)->Symbol() + "</xmile>",
                          {{"Old", "a vector state variable is written as a scalar"}}};
    };
    QVERIFY(form->ExportModel(In("out.xmile")));
    QCOMPARE(ReadBytes(In("out.xmile")), QByteArray("<xmile>Old</xmile>"));
    TImportReportDlg* report = form->ImportReportDlg();
    QVERIFY(report && report->isVisible());
    QCOMPARE(report->windowTitle(), QString("Export report - out.xmile"));
    QCOMPARE(report->NotesTable->rowCount(), 1);
    ShotIfAsked(report, "export_report");
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"out.xmile", "teacup.xmile"}));
  }
};

QTEST_MAIN(TestModelExchange)
#include "test_model_exchange.moc"
