#include "gui/program_start.h"

#include "gui/main_form.h"
#include "editor/config_file.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <QApplication>
#include <QMessageBox>

TProgramStart::TProgramStart(const std::vector<std::string>& args, const std::string& programFolder)
    : FCommandLine(ParseCommandLine(args)), FProgramFolder(programFolder),
      FMainForm(std::make_unique<TMainForm>()) {
  FMainForm->SetConfigFileName(
      QString::fromStdString(ConfigFilePath(programFolder, UserConfigFolder()).string()));
  FMainForm->ConfigFile(true);
  TModelDocument& doc = FMainForm->Document();
  doc.OKstr = "Cancel";
  doc.ThePath = FCommandLine.ModelFolder;
  LoadModel();
  FMainForm->FormShow();
}

TProgramStart::~TProgramStart() {
  WriteHandbackFile();
  FMainForm->ConfigFile(false);
}

void TProgramStart::LoadModel() {
  if (FCommandLine.FileToLoad.empty())
    return;
  TModelDocument& doc = FMainForm->Document();
  const TModelFileHooks hooks = FMainForm->FileHooks();
  try {
    LoadInifile(doc, FCommandLine.FileToLoad, hooks);
  } catch (const std::exception& e) {
    QMessageBox::critical(FMainForm.get(), "skizza", QString::fromStdString(e.what()));
  }
  MarkSaved(doc);
  // The folder stays the one the toolbox named; the "#" form saves under the name after "#",
  // which holds nothing yet: the model counts as unsaved.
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
