#pragma once
// The example models shipped in examples/, and the time unit each one counts in.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::filesystem::path> ExampleModels() {
  std::vector<std::filesystem::path> models;
  for (const auto& entry : std::filesystem::directory_iterator(SKIZZA_EXAMPLES))
    if (entry.path().extension() == ".ini")
      models.push_back(entry.path());
  std::ranges::sort(models);
  return models;
}

// The time unit each example counts in; a model that stores its own must store this one.
inline std::string ExampleTimeUnit(const std::filesystem::path& file) {
  static const std::pair<const char*, const char*> units[] = {
      {"boxcar", "yr"},  {"logistic", "day"},     {"matrix", "day"},
      {"observed", "h"}, {"predator_prey", "yr"}, {"predator_prey_fit", "yr"}};
  for (const auto& [name, unit] : units)
    if (file.stem() == name)
      return unit;
  return {};
}
