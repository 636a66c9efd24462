// Reading a model's equation and command lines into a description.
#include "sim/sim_reader.h"

#include "expr/text_trim.h"
#include "modelfile/compile.h"
#include "modelfile/model_settings.h"
#include "modelfile/model_text.h"
#include "modelfile/solver_table.h"
#include "modelfile/text_grid.h"
#include "expr/array_syntax.h"
#include "sim/sim_data.h"
#include "sim/sim_names.h"
#include "sim/sim_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Parameters are read with NaN as their value; the value lines give them values later.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// "(1:3)" or "(1:2,1:4)" of a state variable's left-hand side.
bool ReadDimensions(const std::string& text, int& rows, int& cols) {
  // The text starts at the "(" of the left-hand side, with the prime or "(t+1)" already removed;
  // "(1:3)" gives 3 by 1, "(1:2,1:4)" gives 2 by 4, and "(2:3)" or "(1:2.5)" fail.
  if (text.size() < 2 || text.front() != '(' || text.back() != ')')
    return false;
  const std::string inside = text.substr(1, text.size() - 2);
  const size_t comma = inside.find(',');
  const auto extent = [](const std::string& part, int& n) {
    if (!part.starts_with("1:"))
      return false;
    double value = 0;
    // The range check comes before the cast, so the cast never sees a value beyond int; a fraction
    // fails the comparison with its truncation.
    if (!ReadNumber(part.substr(2), value) || value < 1 || value > 1e8 ||
        value != static_cast<int>(value))
      return false;
    n = static_cast<int>(value);
    return true;
  };
  cols = 1;
  if (comma == std::string::npos)
    return extent(inside, rows);
  return extent(inside.substr(0, comma), rows) && extent(inside.substr(comma + 1), cols);
}

// Fills the description in one pass: model lines, then the missing permanent equations, command
// lines, data, drawn flows and the solver defaults, in that order.
class TSimReader {
public:
  TSimReader(const TCustomExpressionParser& dialect, TSimDescription& model)
      : FDialect(dialect), M(model) {}
  void Read(const TSimTexts& texts);

private:
  void ReadModelLine(const std::string& line);
  size_t ReadFunction(const std::vector<std::string>& lines, size_t first);
  void ReadExtern(const std::string& statement, const std::vector<std::string>& words);
  void ReadPermanent(const std::string& statement, const std::vector<std::string>& words);
  void ReadState(const std::string& statement, const std::string& name, const std::string& rhs,
                 bool discrete);
  void ReadCommandLine(const std::string& line);
  void ReadSolver(const TSolverArgs& args);
  void ReadPlot(const TPlotArgs& args);
  void ReadValueLine(const std::string& line, size_t eq);
  void ReadData(const TSimTexts& texts);
  void AddDrawnFlows(const std::vector<TSimDrawnFlow>& flows);
  bool Declare(const std::string& name, const std::string& statement);

  struct TPendingPermanent {
    std::string Initial, Line;
  };
  const TCustomExpressionParser& FDialect;
  TSimDescription& M;
  // Names declared by defpermanent whose equation line has not come yet; a std::map, so the
  // missing ones are reported in name order.
  std::map<std::string, TPendingPermanent> FPendingPermanents;
  std::string FDataFile; // as "loaddata 'file'" names it
};

void TSimReader::Read(const TSimTexts& texts) {
  // ReadFunction returns the index of the function's last line, so the loop's increment moves past
  // it; when no return line is found it returns the line count and the loop ends.
  for (size_t i = 0; i < texts.ModelLines.size(); ++i) {
    const std::vector<std::string> words = Words(Statement(texts.ModelLines[i]));
    if (!words.empty() && (words[0] == "function" || words[0].starts_with("function[")))
      i = ReadFunction(texts.ModelLines, i);
    else
      ReadModelLine(texts.ModelLines[i]);
  }
  // Only after every model line is read is it known that a pending permanent never got its
  // equation.
  for (const auto& [name, pending] : FPendingPermanents)
    M.Fail(TSimErrorCode::MissingEquation, "The permanent variable " + name + " has no equation (" +
                                               name + " = ...) after " + Quoted(pending.Line));
  for (const std::string& line : GetMemoStrings(texts.CommandLines))
    ReadCommandLine(line);
  ReadData(texts);
  // This is checked before AddDrawnFlows, so flows from the drawing alone do not make a model
  // runnable.
  if (!M.Failed() && M.States.empty() && M.Defined.empty() && M.Externs.empty())
    M.Fail(TSimErrorCode::NoEquations,
           "The model has no equations to run; a file that holds only a scheme must be compiled "
           "first (skizza-cli compile MODEL, or the model dialog in skizza)");
  AddDrawnFlows(texts.DrawnFlows);
  // A model without states takes its discreteness from a named solver of the discrete kind; the
  // default solver chosen next follows M.Discrete.
  if (const TSolverInfo* solver = RunnableSolver(M.Settings.Solver);
      M.States.empty() && solver && solver->Kind == skDiscrete)
    M.Discrete = true;
  if (M.Settings.Solver.empty())
    M.Settings.Solver = M.Discrete ? "differ" : "ode45";
}

// Every name is defined once, and is a name the simulator can bind.
bool TSimReader::Declare(const std::string& name, const std::string& statement) {
  // The name rule is checked first, so a bad name is never entered; on a duplicate the first
  // defining statement stays in Declared and both appear in the message.
  if (const std::string problem = NameProblem(name, statement, FDialect); !problem.empty()) {
    M.Fail(TSimErrorCode::BadName, problem);
    return false;
  }
  const auto [first, added] = M.Declared.emplace(name, statement);
  if (!added)
    M.Fail(TSimErrorCode::DuplicateName, name + " is defined twice: by " + Quoted(first->second) +
                                             " and by " + Quoted(statement));
  return added;
}

void TSimReader::ReadModelLine(const std::string& line) {
  const std::string s = Statement(line);
  if (s.empty())
    return;
  const std::vector<std::string> words = Words(s);
  // The keywords are tested before any "="; a lone keyword with no name falls through to the
  // assignment test and, having no "=", is reported as unsupported.
  if (words[0] == "defextern" && words.size() >= 2)
    return ReadExtern(s, words);
  if (words[0] == "defpermanent" && words.size() >= 2)
    return ReadPermanent(s, words);
  const size_t eq = AssignmentPos(s);
  if (eq == std::string::npos)
    return M.Fail(TSimErrorCode::Unsupported,
                  "The simulator cannot run the model line " + Quoted(TrimBlanks(line)));
  const std::string lhs = TrimBlanks(s.substr(0, eq)), rhs = TrimBlanks(s.substr(eq + 1));
  const std::string bare = WithoutBlanks(lhs);
  // The blanks are gone, so "N (1:3) ' = r*N" reaches ReadState as "N(1:3)"; the "(t+1)" test
  // likewise needs no blanks inside.
  if (bare.ends_with("'"))
    return ReadState(s, bare.substr(0, bare.size() - 1), rhs, false);
  if (bare.ends_with("(t+1)"))
    return ReadState(s, bare.substr(0, bare.size() - 5), rhs, true);
  // The name was declared by defpermanent, so there is no Declare here; once the entry is erased,
  // a second equation for the name goes to Declare and fails as defined twice.
  if (const auto pending = FPendingPermanents.find(bare); pending != FPendingPermanents.end()) {
    // the equation takes the declaration's place in the order of the columns
    M.Defined.push_back({bare, rhs, true, pending->second.Initial});
    FPendingPermanents.erase(pending);
    return;
  }
  if (bare.find('(') != std::string::npos)
    return M.Fail(TSimErrorCode::Unsupported,
                  "The model defines " + lhs +
                      ": functions of the model's own and vector or matrix variables cannot run in "
                      "the simulator");
  if (Declare(bare, s))
    M.Defined.push_back({bare, rhs, false, ""});
}

// The function's lines up to its closing "return"; gives the index of that line.
size_t TSimReader::ReadFunction(const std::vector<std::string>& lines, size_t first) {
  const std::string head = Statement(lines[first]);
  const size_t last = ArrayFunctionEnd(lines, first);
  if (last == std::string::npos) {
    M.Fail(TSimErrorCode::NotCompilable,
           "The function defined by " + Quoted(head) + " never returns: no line return closes it");
    return lines.size();
  }
  // For "function y = f(x)" the name lies between "=" and "(", giving "f"; with no "=", or a "("
  // before it, the name lies between the word function (8 characters) and "(".
  const size_t eq = head.find('='), open = head.find('(');
  std::string name =
      TrimBlanks(head.substr(eq == std::string::npos ? 8 : eq + 1,
                             open == std::string::npos ? std::string::npos : open - eq - 1));
  if (eq == std::string::npos || (open != std::string::npos && open < eq))
    name = TrimBlanks(head.substr(8, open == std::string::npos ? std::string::npos : open - 8));
  if (Declare(name, head)) {
    M.Functions.push_back({name,
                           {lines.begin() + static_cast<std::ptrdiff_t>(first),
                            lines.begin() + static_cast<std::ptrdiff_t>(last) + 1}});
    M.NeedsArrays = true;
  }
  return last;
}

void TSimReader::ReadExtern(const std::string& statement, const std::vector<std::string>& words) {
  // Trailing words of the form -letter are options, peeled off from the end; the words between the
  // name and them are the default, "0" when there are none. "defextern u 1 2 -c -f" gives options
  // "-c -f " and default "1 2 ".
  TSimExternDef def{words[1], "0", "", statement};
  size_t n = words.size();
  // n > 2 keeps the name from being taken as an option, and a word like "-5" counts as a default
  // because its second character is not a letter.
  while (n > 2 && words[n - 1].size() >= 2 && words[n - 1][0] == '-' &&
         std::isalpha(static_cast<unsigned char>(words[n - 1][1]))) {
    const std::string& option = words[--n];
    if (option != "-n" && option != "-c" && option != "-f")
      return M.Fail(TSimErrorCode::BadCommand,
                    "The line " + Quoted(statement) + " has the option " + option +
                        ", which defextern does not know: use -n, -c, -f or -c -f");
    def.Options = option + " " + def.Options;
  }
  if (n > 2) {
    def.Default.clear();
    for (size_t i = 2; i < n; ++i)
      def.Default += words[i] + " ";
  }
  if (Declare(def.Name, statement))
    M.Externs.push_back(def);
}

void TSimReader::ReadPermanent(const std::string& statement,
                               const std::vector<std::string>& words) {
  // The words after the name, joined and trimmed, are the initial value: "defpermanent P 5" waits
  // for a line "P = ..." with initial "5".
  std::string initial;
  for (size_t i = 2; i < words.size(); ++i)
    initial += words[i] + " ";
  if (Declare(words[1], statement))
    FPendingPermanents[words[1]] = {TrimBlanks(initial), statement};
}

void TSimReader::ReadState(const std::string& statement, const std::string& lhs,
                           const std::string& rhs, bool discrete) {
  const size_t open = lhs.find('(');
  const std::string name = lhs.substr(0, open);
  int rows = 0, cols = 0;
  // A left-hand side without "(" leaves rows and cols at 0, a scalar state; any dimension makes
  // the model need arrays.
  if (open != std::string::npos && !ReadDimensions(lhs.substr(open), rows, cols))
    return M.Fail(TSimErrorCode::NotCompilable,
                  "The state variable " + lhs + " in " + Quoted(statement) +
                      " has sizes the simulator cannot read: write N(1:n) or N(1:n,1:m)");
  if (rows > 0)
    M.NeedsArrays = true;
  // The first state sets M.Discrete and every later one must match it; the check comes before
  // Declare, so a mismatching line is not declared.
  if (discrete != M.Discrete && !M.States.empty())
    return M.Fail(TSimErrorCode::Unsupported,
                  "The model mixes differential and difference equations");
  if (!Declare(name, statement))
    return;
  M.Discrete = discrete;
  M.States.push_back({name, rhs, rows, cols});
}

void TSimReader::ReadCommandLine(const std::string& line) {
  const std::string s = TrimBlanks(line);
  // Command lines starting with "%" are comments; a line with no words is compared whole as its
  // command.
  if (s.empty() || s[0] == '%')
    return;
  const std::vector<std::string> words = Words(Statement(s));
  const std::string& command = words.empty() ? s : words[0];
  const auto number = [&](size_t i, double& value) {
    return i < words.size() && ReadNumber(words[i], value);
  };
  if (command == "simtime") {
    // The current settings go in as defaults and whatever comes back is kept, even when the line
    // is not read in full; such a line is also listed as skipped.
    TSimtimeArgs args{M.Settings.Start, M.Settings.End, M.Settings.OutputSteps};
    const bool read = ReadSimtimeArgs(words, args);
    M.Settings.Start = args.Start;
    M.Settings.End = args.End;
    M.Settings.OutputSteps = args.OutputSteps;
    if (!read)
      M.Skipped.push_back(s);
    return;
  }
  if (command == "solver" && words.size() >= 2)
    return ReadSolver(ReadSolverArgs(Statement(s), words));
  if (command == "out" && words.size() >= 2)
    return ReadPlot(ReadPlotArgs(words));
  if (command == "ax" && words.size() >= 3 && words[1].size() == 1 &&
      std::string_view("xyz").find(words[1][0]) != std::string_view::npos) {
    // The range defaults to 0 to 10 and counts as given only when both numbers are read; a later
    // line for the same axis replaces the earlier one.
    TSimAxis axis{words[1][0], words[2], 0, 10, false};
    axis.HasRange = number(3, axis.Min) && number(4, axis.Max);
    std::erase_if(M.Axes, [&](const TSimAxis& a) { return a.Axis == axis.Axis; });
    M.Axes.push_back(axis);
    return;
  }
  if (command == "loaddata" && words.size() >= 2) {
    // loaddata -ini lines are passed over; otherwise the quoted path is kept, with a later
    // loaddata replacing an earlier one, and the file itself is read only in ReadData.
    if (words[1] != "-ini")
      if (const auto path = ReadMatlabString(s, s.find('\'')))
        FDataFile = path->Text;
    return;
  }
  if (command == "par" && words.size() >= 2 && words[1] == "-group") {
    // In par -group 'title' a b c, the title lies between the first two quotes and the members are
    // the words after the second; a line lacking either quote is skipped.
    const size_t open = s.find('\''), close = s.find('\'', open + 1);
    if (open == std::string::npos || close == std::string::npos)
      return M.Skipped.push_back(s);
    TSimGroup group{s.substr(open + 1, close - open - 1), Words(s.substr(close + 1))};
    M.Groups.push_back(group);
    return;
  }
  ReadValueLine(s, AssignmentPos(s));
}

void TSimReader::ReadSolver(const TSolverArgs& args) {
  // The solver name is stored before the problem check, so even a failed solver line names the
  // solver.
  M.Settings.Solver = args.Solver;
  if (!args.Problem.empty())
    return M.Fail(TSimErrorCode::BadCommand, args.Problem);
  if (args.Values.empty())
    return;
  // A fixed-step solver takes its first value as the step size; any other takes the relative
  // tolerance, and the absolute tolerance only when exactly two values are given.
  if (args.FixedStep) {
    M.Settings.StepSize = args.Values[0];
    M.Settings.HasStepSize = true;
    return;
  }
  M.Settings.RelTol = args.Values[0];
  if (args.Values.size() == 2)
    M.Settings.AbsTol = args.Values[1];
  M.Settings.HasTolerances = true;
}

// A later line for the same plot replaces its list or its x quantity.
void TSimReader::ReadPlot(const TPlotArgs& args) {
  auto plot = std::find_if(M.Plots.begin(), M.Plots.end(),
                           [&](const TSimPlot& p) { return p.Number == args.Number; });
  if (plot == M.Plots.end()) {
    M.Plots.push_back({args.Number, {}, "t"});
    plot = M.Plots.end() - 1;
  }
  if (args.TimeAxis) {
    if (!args.Items.empty())
      plot->X = args.Items[0];
  } else {
    plot->Items = args.Items;
  }
  // The plots are sorted after every line, so they stay in number order whatever order the out
  // lines come in.
  std::sort(M.Plots.begin(), M.Plots.end(),
            [](const TSimPlot& a, const TSimPlot& b) { return a.Number < b.Number; });
}

void TSimReader::ReadValueLine(const std::string& s, size_t eq) {
  // With no "=" the name is empty and fails IsIdentifier, so substr(eq + 1) is never reached with
  // npos; "x(1) = 3" is skipped too.
  const std::string name = eq == std::string::npos ? "" : TrimBlanks(s.substr(0, eq));
  if (!IsIdentifier(name))
    return M.Skipped.push_back(s);
  std::string rest = s.substr(eq + 1);
  std::string comment;
  if (const size_t percent = rest.find('%'); percent != std::string::npos) {
    comment = rest.substr(percent + 1);
    rest.erase(percent);
  }
  M.ValueLines.push_back({name, Statement(rest)});
  TSimParameter parameter{name, NaN, "", TrimBlanks(comment), ""};
  // rfind is used, so only the last comma splits off the unit: "% growth of a, b, 1/day" gives
  // description "growth of a, b" and unit "1/day".
  if (const size_t comma = comment.rfind(','); comma != std::string::npos) {
    parameter.Description = TrimBlanks(comment.substr(0, comma));
    parameter.Unit = TrimBlanks(comment.substr(comma + 1));
  }
  M.Parameters.push_back(parameter); // sorted out into parameters and initial values later
}

// "loaddata 'file'" reads that file, unless the table given was read from it (and may hold edits
// not saved yet); without it the table given is the data.
void TSimReader::ReadData(const TSimTexts& texts) {
  TTextGrid fromFile;
  const TTextGrid* grid = texts.Data;
  if (!FDataFile.empty()) {
    const std::string path = AbsoluteDataPath(FDataFile, texts.Folder);
    // The file is read when no table is given or the given table came from another path; when the
    // paths match, the given table is used as is.
    if (!texts.Data || path != texts.DataFile) {
      if (const std::string problem = ReadDataFile(path, fromFile); !problem.empty())
        return M.Fail(TSimErrorCode::DataFile, problem);
      grid = &fromFile;
    }
  }
  if (grid)
    M.Data = DataSeries(*grid);
}

// The drawing's flows that no equation line defines: each gets a column, if it can be evaluated.
void TSimReader::AddDrawnFlows(const std::vector<TSimDrawnFlow>& flows) {
  // The Declared test skips flows that an equation defines; emplace then also drops a second drawn
  // flow of the same name, keeping the first.
  for (const TSimDrawnFlow& flow : flows)
    if (IsIdentifier(flow.Name) && !M.Declared.count(flow.Name) && !flow.Expression.empty() &&
        M.Declared.emplace(flow.Name, flow.Name + " = " + flow.Expression).second)
      M.DrawnFlows.push_back(flow);
}

} // namespace

void ReadSimModel(const TSimTexts& texts, const TCustomExpressionParser& dialect,
                  TSimDescription& model) {
  TSimReader(dialect, model).Read(texts);
}
