#pragma once
// Which value lines of the commands give initial values and which give parameters. Internal to the
// simulation layer.
#include "sim/sim_description.h"

#include <vector>

class TCustomExpressionParser;

// Value lines of state variables give initial values; those of names the model does not define
// give parameters, the later line's comment winning; the others are not used. described holds a
// parameter per value line and becomes the list of parameters, each once. False, with the error,
// for a name the simulator cannot bind.
bool SortSimValueLines(TSimDescription& model, std::vector<TSimParameter>& described,
                       const TCustomExpressionParser& dialect, TSimError& error);
