// "&Simulate": the checked scheme runs inside the editor, and the sliders' values may come back
// into it.
#include "gui/main_form.h"

#include "editor/parameter_writeback.h"
#include "gui/dialogs/error_dlg.h"
#include "gui/parameter_sliders.h"
#include "gui/results_window.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "sim/simulation.h"

#include <QFileInfo>
#include <QMessageBox>

// The run waits on the check: only the flag is set here, and the check is started with its dialog.
void TMainForm::Simulate1Click() {
  FSimulateAfterCheck = true;
  RunCheck(TOKaction::OpenDialog);
}

// Compiling first: the run reads the document's texts, which lag behind the drawn scheme.
std::unique_ptr<TSimModel> TMainForm::PrepareRun() {
  TModelDocument& doc = Document();
  // An empty scheme skips compiling, so the document's texts are run as they stand.
  if (TovalModel().Count() > 0) {
    try {
      CompileModel(doc);
    } catch (const std::exception& e) {
      // A compile error ends the preparation with no model, and the caller stops there.
      QMessageBox::warning(this, "skizza", QString::fromStdString(e.what()));
      return nullptr;
    }
  }
  std::unique_ptr<TSimModel> model = TSimModel::FromDocument(doc);
  // A model that cannot run is reported with its own error text and not returned.
  if (!model->CanRun()) {
    QMessageBox::warning(this, "skizza",
                         "The model cannot run: " + QString::fromStdString(model->Error()));
    return nullptr;
  }
  return model;
}

void TMainForm::SimulateChecked() {
  std::unique_ptr<TSimModel> model = PrepareRun();
  if (!model)
    return;
  const TModelDocument& doc = Document();
  // The results window is made once and reused, so its write-back request is connected only once.
  if (!FResultsWindow) {
    FResultsWindow = new TResultsWindow(this);
    connect(FResultsWindow, &TResultsWindow::WriteToModelRequested, this,
            [this] { WriteParametersToModel(); });
  }
  const QString file = QString::fromStdString(doc.ModelFileName);
  // The run is named after the file without its last suffix, e.g. "pend.v2.mdl" gives "pend.v2",
  // and "untitled" when there is no file name.
  FResultsWindow->Simulate(std::move(model), file.isEmpty() ? QString("untitled")
                                                            : QFileInfo(file).completeBaseName());
  FResultsWindow->show();
  FResultsWindow->raise();
  FResultsWindow->activateWindow();
}

void TMainForm::WriteParametersToModel() {
  if (!FResultsWindow)
    return;
  TParameterSliders& sliders = FResultsWindow->Sliders();
  std::vector<TParameterValue> values;
  // Only sliders moved away from the model's value are written; of three sliders with one moved,
  // one value goes back.
  for (int i = 0; i < sliders.Count(); ++i)
    if (sliders.Value(i) != sliders.ModelValue(i))
      values.push_back({sliders.Name(i), SimNumber(sliders.Value(i))});
  WriteValuesToModel(values, FResultsWindow);
  sliders.AcceptValues();
}

void TMainForm::WriteValuesToModel(const std::vector<TParameterValue>& values, QWidget* over) {
  // A compile error is shown, yet the repaint and the report of missing names still follow.
  const TParameterWriteBack written = WriteBackParameters(Document(), values);
  if (!written.CompileError.empty())
    QMessageBox::warning(over, "skizza", QString::fromStdString(written.CompileError));
  UpdatePaintBox(false);
  if (written.Missing.empty())
    return;
  QStringList names;
  for (const std::string& name : written.Missing)
    names << QString::fromStdString(name);
  QMessageBox::warning(over, "skizza",
                       "Not written to the model, which has no parameter named " +
                           names.join(", ") + ".");
}
