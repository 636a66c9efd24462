#include "gui/program_start.h"

#include "gui/main_form.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <QApplication>
#include <QMessageBox>

TProgramStart::TProgramStart(const std::vector<std::string>& args, const std::string& programFolder)
    : FCommandLine(ParseCommandLine(args)), FProgramFolder(programFolder),
      FMainForm(std::make_unique<TMainForm>()) {
  TModelDocument& doc = FMainForm->Document();
  doc.OKstr = "Cancel";
  doc.ThePath = FCommandLine.ModelFolder;
  LoadModel();
  FMainForm->FormShow();
  // Queued, so that whoever ended the run leaves its handler before the loop stops.
  QObject::connect(FMainForm.get(), &TMainForm::ProgramEnded, qApp,
                   [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

TProgramStart::~TProgramStart() {
  WriteHandbackFile();
}

void TProgramStart::LoadModel() {
  if (FCommandLine.FileToLoad.empty())
    return;
  TModelDocument& doc = FMainForm->Document();
  TModelFileHooks hooks;
  hooks.ShowMessage = [this](const std::string& message) {
    QMessageBox::information(FMainForm.get(), "skizza", QString::fromStdString(message));
  };
  try {
    LoadInifile(doc, FCommandLine.FileToLoad, hooks);
  } catch (const std::exception& e) {
    QMessageBox::critical(FMainForm.get(), "skizza", QString::fromStdString(e.what()));
  }
  // The folder stays the one the toolbox named; the "#" form saves under the name after "#".
  doc.ThePath = FCommandLine.ModelFolder;
  if (FCommandLine.FileToLoad != FCommandLine.ModelFileName)
    doc.ModelFileName = FCommandLine.ModelFileName;
}

void TProgramStart::EndOnRequest() {
  FMainForm->CloseWithoutQuestion();
  WriteHandbackFile();
  // quit() would close every window through its close handler, which asks to save first.
  QCoreApplication::exit(0);
}

void TProgramStart::WriteHandbackFile() {
  if (FHandedBack)
    return;
  FHandedBack = true;
  const TModelDocument& doc = FMainForm->Document();
  try {
    WriteHandback(FCommandLine, FProgramFolder, doc.OKstr, doc.ThePath, doc.ModelFileName);
  } catch (const std::exception& e) {
    if (qApp)
      QMessageBox::critical(nullptr, "skizza", QString::fromStdString(e.what()));
  }
}
