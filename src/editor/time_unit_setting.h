#pragma once
// The model's time unit as the settings pages edit it.
#include <string>
#include <string_view>

// What a settings page stores for the text the user left in its time-unit field: the unit
// without surrounding blanks and dots, on one line; blank means the model has none.
std::string TimeUnitSetting(std::string_view edited);
