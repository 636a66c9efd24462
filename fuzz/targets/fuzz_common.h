#pragma once
// What every fuzz target shares: the broken-invariant error and a scratch folder of its own.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

// Thrown when a reader survives an input but breaks a promise; deliberately of a type no reader
// catches, so that libFuzzer reports it as a crash and the regression test names it.
class EInvariantBroken : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

inline void Require(bool ok, const std::string& what) {
  if (!ok)
    throw EInvariantBroken(what);
}

// Requires equal texts; the message shows the first line that differs.
inline void RequireSame(const std::vector<std::string>& expected,
                        const std::vector<std::string>& got, const std::string& what) {
  if (expected == got)
    return;
  size_t i = 0;
  while (i < expected.size() && i < got.size() && expected[i] == got[i])
    ++i;
  const auto at = [i](const std::vector<std::string>& lines) {
    if (i >= lines.size())
      return std::string("(end)");
    std::string shown = "\"";
    for (unsigned char c : lines[i]) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      shown += c < 0x20 || c == 0x7f ? std::string(hex) : std::string(1, static_cast<char>(c));
    }
    return shown + "\"";
  };
  throw EInvariantBroken(what + ": line " + std::to_string(i + 1) + " " + at(expected) +
                         " became " + at(got));
}

// One folder per process, removed at exit; the readers under test take file names.
inline const std::filesystem::path& FuzzFolder() {
  struct TFolder {
    std::filesystem::path Path;
    TFolder() {
      Path = std::filesystem::temp_directory_path() / ("skizza-fuzz-" + std::to_string(::getpid()));
      std::filesystem::create_directories(Path);
    }
    ~TFolder() {
      std::error_code ec;
      std::filesystem::remove_all(Path, ec);
    }
  };
  static TFolder folder;
  return folder.Path;
}

// Writes the bytes to a file of that name in the scratch folder, replacing what was there.
inline std::filesystem::path WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path path = FuzzFolder() / name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    throw std::runtime_error("cannot write " + path.string());
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// Loading a model moves into its folder, as the editor does; the fuzzer's relative paths must
// keep working.
class TKeepCurrentFolder {
public:
  TKeepCurrentFolder() : FFolder(std::filesystem::current_path()) {}
  ~TKeepCurrentFolder() {
    std::error_code ec;
    std::filesystem::current_path(FFolder, ec);
  }
  TKeepCurrentFolder(const TKeepCurrentFolder&) = delete;
  TKeepCurrentFolder& operator=(const TKeepCurrentFolder&) = delete;

private:
  std::filesystem::path FFolder;
};

// A small number taken from the front of the input, so that one input also picks the options.
inline unsigned TakeByte(std::string_view& data) {
  if (data.empty())
    return 0;
  const unsigned b = static_cast<unsigned char>(data.front());
  data.remove_prefix(1);
  return b;
}
