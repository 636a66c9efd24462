/*
 * Keeps one process-wide list of CLI commands, sorted by name, which each TCommandRegistrar
 * constructor adds to, and runs the command named by the first argument. RunCli answers the help
 * and version flags before any lookup. A missing or unknown name becomes a usage error returning
 * exUsage. Any std::exception a command throws becomes a line on err and exFailed. One line
 * printer serves both the full help and the usage of a single command.
 */
#include "cli/commands.h"

#include <algorithm>
#include <ostream>

namespace cli {

namespace {
// The function-local static is built on first use, so the vector exists before any registrar in
// another file's static initialisation calls into it, whatever order the files are initialised in.
std::vector<TCliCommand>& Registry() {
  static std::vector<TCliCommand> commands;
  return commands;
}

void PrintUsageLine(std::ostream& err, const TCliCommand& c) {
  err << "  skizza-cli " << c.Name;
  if (!c.Usage.empty())
    err << ' ' << c.Usage;
  err << "\n      " << c.Summary << '\n';
}

void PrintHelp(std::ostream& out) {
  out << "usage: skizza-cli COMMAND [ARGUMENTS]\n"
         "       skizza-cli --help | --version\n\ncommands:\n";
  for (const TCliCommand& c : Commands())
    PrintUsageLine(out, c);
}
} // namespace

TCommandRegistrar::TCommandRegistrar(TCliCommand command) {
  auto& commands = Registry();
  // lower_bound keeps the list sorted, so help prints commands alphabetically. A duplicate name
  // goes in front of the earlier entry, and FindCommand's scan from the front then returns the
  // later registration.
  auto pos = std::lower_bound(commands.begin(), commands.end(), command.Name,
                              [](const TCliCommand& c, const std::string& n) { return c.Name < n; });
  commands.insert(pos, std::move(command));
}

const std::vector<TCliCommand>& Commands() { return Registry(); }

// Linear scan by exact name; nullptr tells RunCli to report an unknown command.
const TCliCommand* FindCommand(const std::string& name) {
  for (const TCliCommand& c : Registry())
    if (c.Name == name)
      return &c;
  return nullptr;
}

int UsageError(std::ostream& err, const std::string& message, const TCliCommand* command) {
  // An empty message prints only the usage text.
  if (!message.empty())
    err << "skizza-cli: " << message << '\n';
  if (command) {
    err << "usage:\n";
    PrintUsageLine(err, *command);
  } else {
    PrintHelp(err);
  }
  return exUsage;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty())
    return UsageError(err, "missing command");
  const std::string& name = args.front();
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(out);
    return exOK;
  }
  if (name == "--version") {
    out << "skizza-cli " << SKIZZA_VERSION << '\n';
    return exOK;
  }
  const TCliCommand* command = FindCommand(name);
  if (!command)
    return UsageError(err, "unknown command \"" + name + "\"");
  // The command name is dropped, so each Run sees only its own arguments, starting at index 0.
  std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    return command->Run(rest, out, err);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return exFailed;
  }
}

} // namespace cli
