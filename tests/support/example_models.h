#pragma once
// The example models shipped in examples/, and the time unit each one's scheme section stores.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::filesystem::path> ExampleModels() {
  std::vector<std::filesystem::path> models;
  for (const auto& entry : std::filesystem::directory_iterator(SKIZZA_EXAMPLES))
    if (entry.path().extension() == ".ini")
      models.push_back(entry.path());
  std::ranges::sort(models);
  return models;
}

// The value of the scheme section's "%tim=" line, read from the file as it is written.
inline std::string StoredTimeUnit(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("%tim="))
      return line.substr(5, line.find_last_not_of('\r') - 4);
  return {};
}
