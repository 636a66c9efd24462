#pragma once
// The command line the toolbox starts the editor with, and the hand-back file it reads at the end.
//   skizza FOLDER MODEL HANDBACK     edit FOLDER/MODEL
//   skizza FOLDER new HANDBACK       start on an empty model
//   skizza FOLDER #NAME FILE         read FILE, save as FOLDER/NAME, hand back into FILE
#include <string>
#include <vector>

struct TCommandLine {
  bool FromToolbox = false;  // the first argument was exactly "skizza"
  std::string ModelFolder;   // the model folder, empty without the toolbox
  std::string FileToLoad;    // the model file read at start, empty for a new model
  std::string ModelFileName; // the name the model is saved under, empty for a new model
  std::string HandbackFile;  // the fourth argument, empty when there is none
};

// args are the arguments after the program's own name.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// Writes the three hand-back lines (outcome "OK" or "Cancel", model folder, model file name)
// into the hand-back file, a relative name resolving against programFolder. Nothing happens
// without a hand-back file. Throws with a message naming the file when it cannot be written.
void WriteHandback(const TCommandLine& cmd, const std::string& programFolder,
                   const std::string& OKstr, const std::string& modelFolder,
                   const std::string& modelFileName);
