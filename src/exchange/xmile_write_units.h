#pragma once
// Unit texts written in XMILE's unit syntax: "kg/m^3", "ind/(km^2*yr)".
#include <optional>
#include <string>
#include <string_view>

// Blank for a blank text; nothing for a text that is no product of units with whole powers.
std::optional<std::string> XmileUnit(std::string_view unitText);
