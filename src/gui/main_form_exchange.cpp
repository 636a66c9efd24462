// XMILE models in and out: File > Open of an XMILE file, File > "Export model..." and the report
// of what did not come across.
#include "gui/main_form.h"

#include "editor/recent_files.h"
#include "gui/dialogs/import_report_dlg.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/text_file.h"
#include "scheme/model/model.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Keeps only the last part of the path, so a report title reads "Import report - pop.xmile" for
// the path "models/pop.xmile" rather than the whole path.
QString FileNameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

} // namespace

// A failed import shows the reader's error and returns false. A successful one remembers the name,
// adds the file to the recent list, refreshes every view and returns true even when some parts
// came across as notes. The notes are shown only after the model is on screen.
bool TMainForm::OpenXmile(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  const TXmileImport result = OpenXmileModel(Document(), fileName, ImportXmileModel);
  if (!result.Ok) {
    QMessageBox::critical(
        this, "skizza",
        QString("Cannot open %1 as a model:\n%2").arg(name, QString::fromStdString(result.Error)));
    return false;
  }
  // Exportmodel1Click falls back on this name when the document has no model file name of its own.
  FImportedName = ImportedModelName(fileName);
  FFileList->AddFile(fileName, 1);
  ShowReplacedModel();
  if (!result.Notes.empty())
    ShowExchangeNotes("Import report - " + FileNameOf(name),
                      "These parts of " + FileNameOf(name) +
                          " could not be translated; the rest of the model opened:",
                      result.Notes);
  return true;
}

void TMainForm::Exportmodel1Click() {
  if (TovalModel().Count() == 0)
    return;
  const TModelDocument& doc = Document();
  QFileDialog dialog(this, "Export model", QString::fromStdString(doc.ThePath),
                     "XMILE models (*.xmile)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("xmile");
  // The document's own file name wins over the imported one. Only the base name is kept, so
  // "pop.v2.ini" is offered as "pop.v2.xmile". With neither name, the dialog suggests no file.
  const std::string& name = doc.ModelFileName.empty() ? FImportedName : doc.ModelFileName;
  if (!name.empty())
    dialog.selectFile(QFileInfo(QString::fromStdString(name)).completeBaseName() + ".xmile");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  ExportModel(dialog.selectedFiles().constFirst());
}

// Any exception from compiling, exporting or saving ends up in result.Error, so the failure
// message has one path. FormShow runs whether or not the export worked. Notes appear only after a
// successful write.
bool TMainForm::ExportModel(const QString& fileName) {
  TModelDocument& doc = Document();
  TXmileExport result;
  try {
    // The export says what a save would write: the lines as the drawing makes them now.
    CompileModel(doc);
    result = ExportXmileModel(doc);
    if (result.Ok)
      SaveTextFile(fileName.toStdString(), result.Text, sbNoBackup);
  } catch (const std::exception& e) {
    result.Ok = false;
    result.Error = e.what();
  }
  FormShow();
  if (!result.Ok) {
    QMessageBox::critical(this, "skizza",
                          QString("Cannot export the model to %1:\n%2")
                              .arg(fileName, QString::fromStdString(result.Error)));
    return false;
  }
  if (!result.Notes.empty())
    ShowExchangeNotes("Export report - " + FileNameOf(fileName),
                      "XMILE cannot say these parts of the model; the rest was written to " +
                          FileNameOf(fileName) + ":",
                      result.Notes);
  return true;
}

void TMainForm::ShowExchangeNotes(const QString& title, const QString& summary,
                                  const std::vector<TXmileNote>& notes) {
  // One report dialog is made on first use and reused by both the import and the export reports.
  if (!FImportReportDlg)
    FImportReportDlg = new TImportReportDlg(this);
  FImportReportDlg->ShowNotes(title, summary, notes);
}
