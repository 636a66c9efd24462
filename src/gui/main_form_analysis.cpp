// Runs over parameter ranges: "Parameter s&weep...", "Se&nsitivity..." and
// "Monte Carlo &ensemble...".
#include "gui/analysis_window_ensemble.h"
#include "gui/analysis_window_sensitivity.h"
#include "gui/analysis_window_sweep.h"
#include "gui/main_form.h"
#include "sim/simulation.h"

namespace {

// One window of each kind, refreshed from the model each time it is asked for.
template <typename TWindow> void ShowAnalysis(TMainForm& form) {
  const std::unique_ptr<TSimModel> model = form.PrepareRun();
  if (!model)
    return;
  auto* window = form.findChild<TWindow*>();
  if (!window)
    window = new TWindow(form.Document(), &form);
  window->Reload(*model);
  window->show();
  window->raise();
  window->activateWindow();
}

} // namespace

void TMainForm::Sweep1Click() {
  ShowAnalysis<TSweepWindow>(*this);
}

void TMainForm::Sensitivity1Click() {
  ShowAnalysis<TSensitivityWindow>(*this);
}

void TMainForm::Ensemble1Click() {
  ShowAnalysis<TEnsembleWindow>(*this);
}
