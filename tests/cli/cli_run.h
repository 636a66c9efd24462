#pragma once
// Running skizza-cli in the test process, with what it printed, and the files around it.
#include "cli/commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct TRun {
  int Code;
  std::string Out;
  std::string Err;
};

inline TRun RunCommand(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = cli::RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

// What a command printed, line by line.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

inline std::string Example(const std::string& name) {
  return std::string(SKIZZA_EXAMPLES) + "/" + name;
}

// The file's bytes as they are; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
