#pragma once
// What the commands that work on a model file share: its name made absolute, loading it, and
// the "MODEL [-o OUT]" arguments.
#include <iosfwd>
#include <string>
#include <vector>

class TModelDocument;

namespace cli {

// Loading changes the current folder, so names given relative to the caller's folder are fixed
// first.
std::string Absolute(const std::string& name);

// Loads the model; false, with the message on err, when the file does not exist.
bool LoadModel(TModelDocument& doc, const std::string& name, std::ostream& err);

struct TCliCommand;

// The MODEL argument of a command: taken when none was given before, a usage error after one.
int TakeModelArg(const std::string& arg, std::string& model, const TCliCommand* command,
                 std::ostream& err);

struct TModelArgs {
  std::string Model;
  std::string Out;
};

// MODEL [-o OUT] of the named command; returns exOK or the usage error's code.
int ParseModelArgs(const std::vector<std::string>& args, const char* name, TModelArgs& parsed,
                   std::ostream& err);

} // namespace cli
