#pragma once
// skizza-cli's commands. Each command file registers its commands with a static
// TCommandRegistrar, so the dispatcher needs no list of them.
#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// Exit codes shared by every command.
constexpr int exOK = 0;
constexpr int exFailed = 1;
constexpr int exUsage = 2;

struct TCliCommand {
  std::string Name;
  std::string Usage; // the arguments after the command name, for the usage text
  std::string Summary;
  int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

struct TCommandRegistrar {
  explicit TCommandRegistrar(TCliCommand command);
};

const std::vector<TCliCommand>& Commands();
const TCliCommand* FindCommand(const std::string& name);

// Prints the usage text of every command (or of one when given) and returns exUsage.
int UsageError(std::ostream& err, const std::string& message, const TCliCommand* command = nullptr);

// Runs skizza-cli with its arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cli
