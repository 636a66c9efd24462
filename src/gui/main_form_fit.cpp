// "&Fit to data...": the model's parameters fitted to its observed data.
#include "editor/parameter_writeback.h"
#include "gui/fit_window.h"
#include "gui/main_form.h"
#include "sim/simulation.h"

void TMainForm::FitToData1Click() {
  if (!PrepareRun())
    return;
  // a fresh window: the drawing may have changed its parameters and series
  delete FFitWindow;
  FFitWindow = new TFitWindow(Document(), this);
  connect(FFitWindow, &TFitWindow::WriteToModelRequested, this,
          [this] { WriteValuesToModel(FFitWindow->Estimates(), FFitWindow); });
  FFitWindow->show();
  FFitWindow->raise();
  FFitWindow->activateWindow();
}
