/*
 * Reads the toolbox's arguments into a TCommandLine and writes the hand-back file at the end;
 * nothing is read unless the first argument is exactly "skizza", and a missing argument counts as
 * empty.
 */
#include "modelfile/command_line.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

bool HasSeparator(const std::string& name) {
  return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  return folder + "/" + name;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine cmd;
  if (args.empty() || args[0] != "skizza")
    return cmd;
  cmd.FromToolbox = true;
  auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
  cmd.ModelFolder = arg(1);
  cmd.HandbackFile = arg(3);
  const std::string model = arg(2);
  size_t hash = model.find('#');
  if (hash == std::string::npos) {
    // A plain model name is placed in the model folder; "new" or an empty name leaves both file
    // names empty.
    if (model != "new" && !model.empty()) {
      cmd.ModelFileName = InFolder(cmd.ModelFolder, model);
      cmd.FileToLoad = cmd.ModelFileName;
    }
    return cmd;
  }
  // The "#" form: the model comes from the hand-back file and is saved under the given name.
  cmd.FileToLoad = cmd.HandbackFile;
  // Anything before the '#' is ignored.
  std::string name = model.substr(hash + 1);
  // A name containing a slash or backslash is used as given: "#a/b.mdl" stays "a/b.mdl", while
  // "#b.mdl" with folder "m" becomes "m/b.mdl".
  cmd.ModelFileName = HasSeparator(name) ? name : InFolder(cmd.ModelFolder, name);
  return cmd;
}

void WriteHandback(const TCommandLine& cmd, const std::string& programFolder,
                   const std::string& OKstr, const std::string& modelFolder,
                   const std::string& modelFileName) {
  if (cmd.HandbackFile.empty())
    return;
  fs::path target(cmd.HandbackFile);
  if (target.is_relative() && !programFolder.empty())
    target = fs::path(programFolder) / target;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  // Each of the three lines ends with CR LF.
  out << OKstr << "\r\n" << modelFolder << "\r\n" << modelFileName << "\r\n";
  out.close();
  // The stream is checked after close, so a failed open, write or flush all throw.
  if (!out)
    throw std::runtime_error("Cannot write the hand-back file \"" + target.string() + "\"");
}
