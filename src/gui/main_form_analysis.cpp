// Runs over parameter ranges: "Parameter s&weep...", "Se&nsitivity..." and
// "Monte Carlo &ensemble...".
#include "gui/main_form.h"

void TMainForm::Sweep1Click() {}
void TMainForm::Sensitivity1Click() {}
void TMainForm::Ensemble1Click() {}
