// The File menu's commands, the scheme picture, the recent files and the configuration file.
#include "gui/main_form.h"

#include "gui/dialogs/about_box.h"
#include "gui/dialogs/component_dlg.h"
#include "gui/dialogs/error_dlg.h"
#include "gui/dialogs/matrix_dialog.h"
#include "gui/dialogs/model_dlg.h"
#include "gui/dialogs/reorder_dlg.h"
#include "gui/dialogs/select_dlg.h"
#include "gui/dialogs/styles_dlg.h"
#include "gui/dialogs/type_dlg.h"
#include "gui/file_list_menu.h"
#include "picture/picture_writer.h"
#include "gui/results_window.h"
#include "editor/config_file.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "editor/recent_files.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/draw/scheme_picture.h"
#include "editor/select_list.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>

namespace {

// The order here is what ExportScheme receives as filterIndex. The index of the filter chosen in
// the dialog is looked up in this list, so reordering it changes which format a choice means.
const QStringList ExportFilters = {
    "Enhanced Metafile (*.emf)", "Windows Metafile (*.wmf)", "Bitmap (*.bmp)", "PNG image (*.png)",
    "SVG drawing (*.svg)",       "PDF document (*.pdf)",     "All files (*.*)"};

} // namespace

void TMainForm::Open1Click() {
  FModelDlg->LoadButtonClick();
  UpdatePaintBox(false);
}

void TMainForm::Save1Click() {
  // With no components, Save as does nothing.
  if (TovalModel().Count() == 0)
    return;
  FModelDlg->SaveAsClick();
  FormShow();
}

void TMainForm::SaveFile1Click() {
  SaveModel();
}

void TMainForm::Exportscheme1Click() {
  if (TovalModel().Count() == 0)
    return;
  QFileDialog dialog(this, "Save Scheme as", QString::fromStdString(Document().ThePath));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(ExportFilters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  // indexOf gives -1 when the selected filter is not one of ExportFilters. That value goes to
  // ExportFormat together with the file name.
  ExportScheme(dialog.selectedFiles().front(),
               static_cast<int>(ExportFilters.indexOf(dialog.selectedNameFilter())));
}

void TMainForm::ExportScheme(const QString& fileName, int filterIndex) {
  std::string name = fileName.toStdString();
  const TPictureFormat format = ExportFormat(name, filterIndex);
  TTovalModel& model = TovalModel();
  const TSize size = SchemePictureSize(model);
  TPictureInfo info{size.cx, size.cy, "skizza", windowTitle().toStdString()};
  // A picture that cannot be written shows the exception text. The surface is repainted either
  // way.
  try {
    WritePicture(name, format, info, [&](TCanvas& canvas) { DrawSchemePicture(model, canvas); });
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "skizza", QString::fromStdString(e.what()));
  }
  UpdatePaintBox(false);
}

// One clipboard entry carries a bitmap and an SVG of the scheme beside the components' own copy.
// Other programs take a picture, while Paste here takes components. Setting the data on the
// clipboard hands the QMimeData to the clipboard.
void TMainForm::Copyasmetafile1Click() {
  TTovalModel& model = TovalModel();
  if (model.Count() == 0)
    return;
  const TSize size = SchemePictureSize(model);
  TPictureInfo info{size.cx, size.cy, "skizza", windowTitle().toStdString()};
  auto draw = [&](TCanvas& canvas) { DrawSchemePicture(model, canvas); };
  try {
    auto* data = new QMimeData;
    data->setImageData(PictureImage(info, draw));
    data->setData("image/svg+xml", PictureSvg(info, draw));
    AddSchemeFragment(*data);
    QGuiApplication::clipboard()->setMimeData(data);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "skizza", QString::fromStdString(e.what()));
  }
  UpdatePaintBox(false);
}

void TMainForm::RunCheck(TOKaction OKAction) {
  FErrorDlg->Execute(OKAction);
}

// Does nothing unless the error dialog names a component. The matrix dialog starts from that
// component's sizes, raised to at least 1, so a component reporting 0 columns opens with 1. Only
// an accepted dialog enables the error dialog's change button.
void TMainForm::ErrorMatrixClick() {
  TTovalComponent* comp = FErrorDlg->ErrorComponent();
  if (!comp)
    return;
  TMatrixDialog& dialog = *FMatrixDialog;
  dialog.ComponentLabel->setText(
      QString::fromStdString(comp->TypeStr() + " name:  " + comp->Symbol()));
  dialog.ColUpDown->setValue(std::max(1, comp->NCols()));
  dialog.RowUpDown->setValue(std::max(1, comp->NRows()));
  dialog.SetExpressionLongMemo(FErrorDlg->FExpressionLongMemo);
  if (dialog.exec() == QDialog::Accepted)
    FErrorDlg->ChangeBtn->setEnabled(true);
}

void TMainForm::Parameternames1Click() {
  // The component dialog runs with no component set. Its edits are stored only when it is
  // accepted, and the surface repaints either way.
  FComponentDlg->SetComponent(nullptr);
  if (FComponentDlg->exec() == QDialog::Accepted)
    FComponentDlg->UpdateComponent();
  UpdatePaintBox(false);
}

void TMainForm::Searchcomponent1Click() {
  FSelectDlg->show();
  FSelectDlg->raise();
  ToolButtonClick(SelectBtn);
}

void TMainForm::Reorderstatevariables1Click() {
  FReorderDlg->exec();
  UpdatePaintBox(false);
}

// A flow turned into a discrete flow turns every flow, so a model never mixes the two.
void TMainForm::Changetype1Click() {
  const std::vector<TTovalComponent*> list = TovalModel().SelectList();
  if (list.empty())
    return;
  // The type dialog opens at the type of the first selected component. The chosen type is applied
  // to the whole selection.
  FTypeDlg->SetTheType(list.front()->TheType());
  if (FTypeDlg->exec() == QDialog::Accepted)
    ChangeTypes(TovalModel(), list, FTypeDlg->GetTheType());
  UpdatePaintBox(false);
}

void TMainForm::Styleofcomponents1Click() {
  const std::vector<TTovalComponent*>& list = TovalModel().SelectList();
  if (!list.empty())
    FStylesDlg->SetPageOfKind(list.front()->TheType());
  FStylesDlg->exec();
}

void TMainForm::About1Click() {
  FAboutBox->exec();
}

// The imported name is cleared so that an export offers no stale name. The cleared document is
// marked saved, so that an empty model is not reported as unsaved. ModelReplaced closes results
// that belong to the old model.
void TMainForm::ClearModel() {
  FImportedName.clear();
  TovalModel().Clear();
  Document().ModelFileName.clear();
  MarkSaved(Document());
  ModelReplaced();
  FModelDlg->DefaultsBtnClick();
  FormShow();
}

void TMainForm::FileListClick(const std::string& FileName, int) {
  OpenModel(FileName);
}

// Returns false only when the user keeps the current model. XMILE files go by their file name to
// OpenXmile. Any other file is read as the native file, and true is returned even when reading
// threw.
bool TMainForm::OpenModel(const std::string& fileName) {
  if (!ConfirmDiscard())
    return false;
  if (IsXmileFileName(fileName))
    return OpenXmile(fileName);
  FImportedName.clear();
  TModelDocument& doc = Document();
  // The folder of the file becomes ThePath, which the export dialogs open in.
  doc.ThePath = std::filesystem::path(fileName).parent_path().string();
  try {
    LoadInifile(doc, fileName, FileHooks());
  } catch (const std::exception& e) {
    QMessageBox::critical(this, "skizza", QString::fromStdString(e.what()));
  }
  // Even a load that failed half-way replaced the model; offering to save that over the file
  // that could not be read would lose it.
  MarkSaved(doc);
  ShowReplacedModel();
  return true;
}

void TMainForm::ShowReplacedModel() {
  ModelReplaced();
  FModelDlg->ModelReplaced();
  // The zoom in effect applies to the model loaded: "Fit" fits it, a percentage sizes its area.
  ApplyZoom(FZoomText);
  FormShow();
  UpdatePaintBox(false);
}

void TMainForm::ModelReplaced() {
  if (FResultsWindow)
    FResultsWindow->close();
}

// The menu adapter is made first because the list is built on it. A click on a caption goes
// through the adapter to the list, and the list calls FileListClick, which opens that model.
void TMainForm::CreateFileList() {
  FFileListMenu = std::make_unique<TFileListMenuAdapter>(
      File1, [this](const std::string& caption) { FFileList->MenuItemClick(caption); });
  FFileList = std::make_unique<TFileList>(
      FFileListMenu.get(), 5,
      [this](const std::string& name, int type) { FileListClick(name, type); });
}

// With load true it reads styles, the chosen style and recent files. It writes back only when the
// file is missing or has the wrong magic. With load false it always writes. No configuration file
// name means neither. A failed write only warns.
void TMainForm::ConfigFile(bool load) {
  if (FConfigFileName.isEmpty())
    return;
  const std::filesystem::path name = FConfigFileName.toStdString();
  TTovalModel& model = TovalModel();
  if (load) {
    TStyleSchemes schemes = AllStyleSchemes(model);
    // currentIndex is -1 for an empty combo; it is read as 0.
    int selected = std::max(0, StylesCombo->currentIndex());
    const TConfigReadResult result = ReadConfigFile(name, schemes, selected, *FFileList);
    SetAllStyleSchemes(model, schemes);
    StylesCombo->setCurrentIndex(selected);
    StylesComboChange();
    UpdatePaintBox(false);
    if (!result.Message.empty())
      QMessageBox::warning(this, "skizza", QString::fromStdString(result.Message));
    // A first start leaves a file with the defaults; a damaged one is rewritten at the end.
    if (result.Status != crMissing && result.Status != crWrongMagic)
      return;
  }
  try {
    WriteConfigFile(name, AllStyleSchemes(model), std::max(0, StylesCombo->currentIndex()),
                    *FFileList);
  } catch (const std::exception& e) {
    QMessageBox::warning(this, "skizza", QString::fromStdString(e.what()));
  }
}
