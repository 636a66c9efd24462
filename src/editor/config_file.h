#pragma once
// The configuration file "zezozuduzaz.cfg": the four style schemes, the chosen one and the recent
// files, one value per line.
#include "scheme/components/styles.h"

#include <filesystem>
#include <string>

class TFileList;
class TTovalModel;

inline constexpr const char* ConfigFileName = "zezozuduzaz.cfg";
inline constexpr int ConfigMagic = 764281713;

// Writes the whole file, replacing the old one only once the new one is complete. Throws
// ETextFileError naming the file.
void WriteConfigFile(const std::filesystem::path& fileName, const TStyleSchemes& schemes,
                     int selectedIndex, const TFileList& files);

enum TConfigReadStatus {
  crRead,       // read completely
  crMissing,    // no such file: the caller writes the defaults
  crWrongMagic, // not a configuration file: nothing was read
  crDamaged,    // a value was wrong: what came before it was taken, the rest kept as it was
  crUnreadable  // the file exists but cannot be read
};

struct TConfigReadResult {
  TConfigReadStatus Status = crRead;
  // For the user when something was wrong with an existing file, naming the file (and the line).
  std::string Message;
};

// Never throws. A scheme is taken only when all its values are sound; schemes beyond the fourth
// are read over. A selected index outside the four schemes is taken as 0.
TConfigReadResult ReadConfigFile(const std::filesystem::path& fileName, TStyleSchemes& schemes,
                                 int& selectedIndex, TFileList& files);

// The model's four stored schemes as one table, and back.
TStyleSchemes AllStyleSchemes(const TTovalModel& model);
void SetAllStyleSchemes(TTovalModel& model, const TStyleSchemes& schemes);

// The user's configuration folder for this program: $XDG_CONFIG_HOME (when absolute) or
// ~/.config, with "skizza" in it. Empty when neither is known.
std::filesystem::path UserConfigFolder();
std::filesystem::path UserConfigFolder(const char* xdgConfigHome, const char* home);

// Beside the program when its folder can be written, otherwise in the user's configuration
// folder, which is created when needed.
std::filesystem::path ConfigFilePath(const std::filesystem::path& programFolder,
                                     const std::filesystem::path& userConfigFolder);
