#pragma once
// Reading a model's texts into a plain description: states, definitions, externals, value lines,
// settings, plots, axes, groups and data. Internal to the simulation layer.
#include "sim/sim_description.h"

class TCustomExpressionParser;

// The dialect parser, holding only the dialect's own words, judges the names. The first problem
// found is the description's error; reading goes on so that settings and plots are known even
// for a model that cannot run. May throw only on exhausted memory.
void ReadSimModel(const TSimTexts& texts, const TCustomExpressionParser& dialect,
                  TSimDescription& model);
