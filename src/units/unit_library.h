#pragma once
// Unit names resolved to base units and a scale: the units library's database, with the few
// names the modelling lists mean otherwise kept here.
#include "units/unit_dimension.h"

#include <optional>
#include <string>

// The quantity of one unit name without a prefix; nothing for a name no library knows, which
// the check takes as a unit of the modeller's own. Safe to call from several threads.
std::optional<TQuantity> KnownUnit(const std::string& name);
