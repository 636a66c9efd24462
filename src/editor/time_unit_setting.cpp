// The model's time unit as the settings pages edit it.
#include "editor/time_unit_setting.h"

#include "units/unit_text.h"

#include <algorithm>

std::string TimeUnitSetting(std::string_view edited) {
  // A pasted line break would end the stored line early.
  std::string oneLine(edited);
  std::replace_if(
      oneLine.begin(), oneLine.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return TrimUnit(oneLine);
}
