// "&Fit to data...": the model's parameters fitted to its observed data.
#include "gui/main_form.h"

void TMainForm::FitToData1Click() {}
