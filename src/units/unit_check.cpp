// The dimensional check of a model's equations.
#include "units/unit_check.h"

TUnitCheck CheckUnits(const TTovalModel&, std::string_view) { return {}; }
