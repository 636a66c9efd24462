#pragma once
// A fresh folder of its own for a file test, removed with everything in it afterwards, and the
// path of a fixture file.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TTempFolder {
public:
  TTempFolder() {
    std::random_device random;
    Path = std::filesystem::temp_directory_path() /
           ("skizza-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(Path);
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  std::filesystem::path Path;
};

inline std::string Data(const std::string& name) {
  return std::string(SKIZZA_TEST_DATA) + "/modelfile/" + name;
}
