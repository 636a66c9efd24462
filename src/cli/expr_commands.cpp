// skizza-cli eval, names and translate: the expression engine from the command line.
#include "cli/commands.h"
#include "expr/matlab_parser.h"
#include "expr/number_text.h"

#include <deque>
#include <ostream>

namespace {

// One name=value definition of --var.
bool SplitVar(const std::string& text, std::string& name, std::string& value) {
  // The split is at the first '=', so "a=b=c" gives name "a" and value "b=c". An empty name is
  // refused, but an empty value is accepted.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    return false;
  name = text.substr(0, eq);
  value = text.substr(eq + 1);
  return true;
}

// The unknown names an expression used, as one message; empty when there are none.
std::string UnknownNames(const TMATLABParser& parser) {
  // Variables and functions are listed separately. For variables x, y and function f, the result
  // is "unknown names x, y (give a value with --var NAME=VALUE); unknown function f".
  std::vector<std::string> variables, functions;
  parser.GetGeneratedVars(variables, gVariable);
  parser.GetGeneratedVars(functions, gFunction);
  const auto list = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
      text += (text.empty() ? "" : ", ") + name;
    return text;
  };
  std::string message;
  if (!variables.empty())
    message = (variables.size() == 1 ? "unknown name " : "unknown names ") + list(variables) +
              " (give a value with --var NAME=VALUE)";
  if (!functions.empty())
    message += (message.empty() ? "" : "; ") +
               std::string(functions.size() == 1 ? "unknown function " : "unknown functions ") +
               list(functions);
  return message;
}

int RunEval(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const cli::TCliCommand* self = cli::FindCommand("eval");
  std::vector<std::pair<std::string, std::string>> vars;
  std::vector<std::string> rest;
  // After "--", every argument is taken as the expression, even one starting with "--". Before it,
  // only arguments longer than two characters that start with "--" count as options, so "-5" is an
  // expression.
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--var") {
      std::string name, value;
      if (i + 1 >= args.size())
        return cli::UsageError(err, "--var needs NAME=VALUE", self);
      if (!SplitVar(args[++i], name, value))
        return cli::UsageError(err, "--var needs NAME=VALUE, not \"" + args[i] + "\"", self);
      vars.emplace_back(name, value);
    } else if (options && a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return cli::UsageError(err, "unknown option \"" + a + "\"", self);
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() != 1)
    return cli::UsageError(err, rest.empty() ? "missing expression" : "too many arguments", self);
  try {
    TMATLABParser parser;
    parser.SetOptimize(false);
    // A deque is used because push_back never moves existing elements, so addresses already given
    // to the parser stay valid as more variables are added.
    std::deque<double> values; // the parser reads them by address
    for (const auto& [name, text] : vars) {
      values.push_back(StrToFloat(text));
      parser.DefineVariable(name, &values.back());
    }
    // The expression is added only after all variables are defined, so their names are not
    // reported as unknown.
    const int index = parser.AddExpression(rest[0]);
    if (const std::string unknown = UnknownNames(parser); !unknown.empty()) {
      err << unknown << '\n';
      return cli::exFailed;
    }
    // A negative index prints an empty line instead of calling AsString.
    out << (index < 0 ? std::string() : parser.AsString(index)) << '\n';
    return cli::exOK;
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
}

// Prints the label, then the names of the given kind separated by single spaces; no names leaves
// just "label: ".
void PrintNames(std::ostream& out, const char* label, const TMATLABParser& parser,
                TGenaratedVarType types) {
  std::vector<std::string> names;
  parser.GetGeneratedVars(names, types);
  out << label << ": ";
  for (size_t i = 0; i < names.size(); ++i)
    out << (i ? " " : "") << names[i];
  out << '\n';
}

int RunNames(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty())
    return cli::UsageError(err, "missing expression", cli::FindCommand("names"));
  try {
    TMATLABParser parser;
    parser.SetOptimize(false);
    // All expressions go into one parser, so each list covers the names from every argument
    // together.
    for (const std::string& expression : args)
      parser.AddExpression(expression);
    PrintNames(out, "variables", parser, gVariable);
    PrintNames(out, "functions", parser, gFunction);
    PrintNames(out, "all", parser, gAll);
    return cli::exOK;
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
}

int RunTranslate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1)
    return cli::UsageError(err, args.empty() ? "missing line" : "too many arguments",
                           cli::FindCommand("translate"));
  // Only the argument count is checked; the line is passed to TranslateMATLAB as given.
  out << TranslateMATLAB(args[0]) << '\n';
  return cli::exOK;
}

const cli::TCommandRegistrar Eval({"eval", "[--var NAME=VALUE]... [--] EXPR",
                                   "evaluates a MATLAB expression and prints its value", RunEval});
const cli::TCommandRegistrar Names({"names", "EXPR...",
                                    "prints the unknown names that the expressions use", RunNames});
const cli::TCommandRegistrar Translate({"translate", "LINE",
                                        "prints a MATLAB model line as the parser checks it",
                                        RunTranslate});

} // namespace
