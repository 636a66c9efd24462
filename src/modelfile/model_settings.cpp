/*
 * Reads and writes the toolbox settings kept as command lines, finding each line by its key
 * through IndexOfpar and replacing it in place or appending it, so the other lines keep their
 * order. The Read...Args functions turn a line's words into typed values for a run, while the line
 * builders, SolverList and SettingsDefaults feed the settings page. DefaultPlotList and AxisItems
 * list the model's components, and ReadBackValues copies edited value lines back into the state
 * variables, parameters and external variables.
 */
#include "modelfile/model_settings.h"

#include "expr/text_trim.h"
#include "modelfile/command_words.h"
#include "modelfile/solver_table.h"
#include "scheme/components/components.h"
#include "scheme/equations/equations.h"
#include "scheme/model/model.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace {

// The n-th word (from 1) where every single blank ends a word; empty past the last one.
std::string_view NthWord(std::string_view text, int n) {
  // Two blanks in a row make an empty word: in "a  b" word 2 is "" and word 3 is "b". An n below 1
  // never matches and gives empty once the blanks run out.
  for (int word = 1;; ++word) {
    const size_t blank = text.find(' ');
    if (word == n)
      return text.substr(0, blank);
    if (blank == std::string_view::npos)
      return {};
    text.remove_prefix(blank + 1);
  }
}

std::string_view StripBrackets(std::string_view word) {
  if (word.empty())
    return word;
  // The strips run in this order, so "[0" gives "0", "10];" gives "10" but "10;]" gives "10;".
  if (word.front() == '[')
    word.remove_prefix(1);
  if (!word.empty() && word.back() == ';')
    word.remove_suffix(1);
  if (!word.empty() && word.back() == ']')
    word.remove_suffix(1);
  return word;
}

// The components of the kinds, kind by kind; CompsOfType's list is shared, so it is copied.
std::vector<TTovalComponent*> CompsOf(TTovalModel& model, std::initializer_list<TComptype> kinds) {
  std::vector<TTovalComponent*> result;
  for (TComptype kind : kinds) {
    const auto& list = model.CompsOfType(kind);
    result.insert(result.end(), list.begin(), list.end());
  }
  return result;
}

void AddElementItems(std::vector<std::string>& items, const TTovalComponent& comp) {
  const std::string& symbol = comp.Symbol();
  // A scalar is its bare symbol and a column vector gives X(1), X(2); any other shape lists every
  // element row by row, so a 2x2 X gives X(1,1), X(1,2), X(2,1), X(2,2) and a 1x3 row gives X(1,1)
  // to X(1,3).
  if (comp.NRows() == 1 && comp.NCols() == 1) {
    items.push_back(symbol);
    return;
  }
  for (int row = 1; row <= comp.NRows(); ++row) {
    if (comp.NCols() == 1) {
      items.push_back(symbol + "(" + std::to_string(row) + ")");
      continue;
    }
    for (int col = 1; col <= comp.NCols(); ++col)
      items.push_back(symbol + "(" + std::to_string(row) + "," + std::to_string(col) + ")");
  }
}

std::string ObservedItem(const std::string& symbol) {
  return "observed('" + symbol + "')";
}

bool AllWordChars(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), IsWordChar);
}

std::string_view LeadingWord(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && IsWordChar(line[n]))
    ++n;
  return line.substr(0, n);
}

} // namespace

std::string CommandArg(const TCommandLines& lines, const std::string& command, int n) {
  const int index = IndexOfpar(command, lines);
  if (index < 0)
    return {};
  const std::string& line = lines[static_cast<size_t>(index)];
  // As many characters as the command has are skipped from the line's start, clamped so a shorter
  // line gives an empty rest. For "simtime 0 1000 500" and n = 2 the result is "1000"; n = 0 gives
  // empty.
  const std::string_view rest =
      TrimBlanksView(std::string_view(line).substr(std::min(command.size(), line.size())));
  if (n < 0)
    return std::string(rest);
  return std::string(StripBrackets(NthWord(rest, n)));
}

int SetCommandLine(TCommandLines& lines, const std::string& key, const std::string& line) {
  const int index = IndexOfpar(key, lines);
  if (index >= 0) {
    lines[static_cast<size_t>(index)] = line;
    return index;
  }
  lines.push_back(line);
  return static_cast<int>(lines.size()) - 1;
}

std::string SimtimeLine(const std::string& start, const std::string& end,
                        const std::string& outputSteps) {
  return "simtime " + start + " " + end + " " + outputSteps;
}

std::string AxisKey(char axis) {
  return std::string("ax ") + axis;
}

std::string AxisLine(char axis, const std::string& item, const std::string& minimum,
                     const std::string& maximum) {
  return AxisKey(axis) + " " + item + " [" + minimum + " " + maximum + "]";
}

std::string PlotListKey(int plotNo) {
  return "out -" + std::to_string(plotNo);
}

std::string PlotXKey(int plotNo) {
  return "out -time -" + std::to_string(plotNo);
}

void WritePlotList(TCommandLines& lines, int plotNo, const std::string& list) {
  const std::string key = PlotListKey(plotNo);
  const int index = IndexOfpar(key, lines);
  if (index >= 0) {
    // An existing line is blanked rather than erased, so the indices of the lines after it do not
    // move.
    lines[static_cast<size_t>(index)] = list.empty() ? std::string() : key + " " + list;
    return;
  }
  if (!list.empty())
    lines.push_back(key + " " + list);
}

void WritePlotX(TCommandLines& lines, int plotNo, const std::string& quantity) {
  const std::string key = PlotXKey(plotNo);
  const std::string line = key + " " + quantity;
  const int index = IndexOfpar(key, lines);
  if (index >= 0) {
    lines[static_cast<size_t>(index)] = line;
    return;
  }
  // An existing line is rewritten even to "t", but a missing one is not added for "t", the x
  // quantity the page shows by default.
  if (quantity != "t")
    lines.push_back(line);
}

bool TSolverList::IsFixed(const std::string& solver) const {
  return std::find(fixed_solvers.begin(), fixed_solvers.end(), solver) != fixed_solvers.end();
}

TSolverList SolverList(TModelKind kind) {
  // Only flow models get a fixed-step list; for any other kind IsFixed is false for every solver,
  // so SolverLine writes tolerances unless the model is a train.
  if (kind != mkFlow)
    return {ListedSolvers(true), {}};
  return {ListedSolvers(false), FixedStepSolvers()};
}

std::string SolverLine(TModelKind kind, const TSolverList& solvers, const std::string& solver,
                       const std::string& relTol, const std::string& absTol,
                       const std::string& stepSize) {
  if (kind == mkTrain)
    return "solver " + solver;
  if (solvers.IsFixed(solver))
    return "solver " + solver + " " + stepSize;
  return "solver " + solver + " " + relTol + " " + absTol;
}

bool ReadSimtimeArgs(const std::vector<std::string>& words, TSimtimeArgs& args) {
  const auto number = [&](size_t i, double& value) {
    return i < words.size() && ReadNumber(words[i], value);
  };
  double steps = 0;
  // words[0] is the command itself. Start is read before End, so a good Start stays in args when
  // End fails.
  if (!number(1, args.Start) || !number(2, args.End))
    return false;
  // The count is capped at 1e7 and truncated to an int, so "2.7" gives 2 and infinity gives
  // 10000000; a count below 1, a NaN or a missing one leaves OutputSteps as it was.
  if (number(3, steps) && steps >= 1)
    args.OutputSteps = static_cast<int>(std::min(steps, 1e7));
  return true;
}

TSolverArgs ReadSolverArgs(const std::string& statement, const std::vector<std::string>& words) {
  assert(words.size() >= 2 && "a solver line names its solver");
  TSolverArgs args;
  args.Solver = words[1];
  const TSolverInfo* runs = RunnableSolver(args.Solver);
  // A solver that RunnableSolver does not know counts as not fixed-step, so its values are read as
  // tolerances.
  args.FixedStep = runs && runs->Kind == skFixedStep;
  const char* const meanings[] = {args.FixedStep ? "step size" : "relative tolerance",
                                  "absolute tolerance"};
  // Words beyond one step size or two tolerances are ignored.
  const size_t given = std::min<size_t>(words.size() - 2, args.FixedStep ? 1 : 2);
  for (size_t k = 0; k < given; ++k) {
    double value = 0;
    // !(value > 0) also refuses NaN. The first bad value ends the reading with Values emptied
    // while Solver and FixedStep stay set: "solver ode45 1e-4 -1" reports -1 as the absolute
    // tolerance.
    if (!ReadNumber(words[2 + k], value) || !(value > 0) || !std::isfinite(value)) {
      args.Problem = "The line \"" + statement + "\" gives " + words[2 + k] + " as the " +
                     meanings[k] + ": it must be a positive number";
      args.Values.clear();
      return args;
    }
    args.Values.push_back(value);
  }
  return args;
}

TPlotArgs ReadPlotArgs(const std::vector<std::string>& words) {
  TPlotArgs args;
  size_t i = 1;
  args.TimeAxis = i < words.size() && words[i] == "-time";
  if (args.TimeAxis)
    ++i;
  // A lone "-" stays an item. from_chars leaves Number at 1 when no digits follow and stops at the
  // first non-digit, so "-2x" gives 2; either way the word is consumed. "out -time -2 N P" gives
  // TimeAxis, Number 2 and the items N and P.
  if (i < words.size() && words[i].size() > 1 && words[i][0] == '-') {
    std::from_chars(words[i].data() + 1, words[i].data() + words[i].size(), args.Number);
    ++i;
  }
  if (i < words.size())
    args.Items.assign(words.begin() + static_cast<long>(i), words.end());
  return args;
}

std::string DefaultPlotList(TTovalModel& model) {
  const std::vector<TTovalComponent*> states = CompsOf(model, {ctStatevar});
  std::string list;
  for (const TTovalComponent* c : states)
    list += model.IsMatrix() ? "_mean(" + c->Symbol() + ") " : c->Symbol() + " ";
  for (const TTovalComponent* c : states)
    if (c->HasData())
      list += ObservedItem(c->Symbol()) + " ";
  for (const TTovalComponent* c : model.CompsOfType(ctExternvar))
    list += c->Symbol() + " ";
  return TrimBlanks(list);
}

std::vector<std::string> AxisItems(TTovalModel& model) {
  // The leading empty item lets an axis list show no variable.
  std::vector<std::string> items{""};
  for (const TTovalComponent* c : CompsOf(model, {ctStatevar, ctParameter, ctExternvar}))
    AddElementItems(items, *c);
  return items;
}

TSettingsDefaults SettingsDefaults(TTovalModel& model) {
  TSettingsDefaults d;
  if (model.ModelKind() == mkTrain)
    d.Solver = "differ";
  d.PlotList = DefaultPlotList(model);
  return d;
}

void AddObservedToPlots(TCommandLines& lines, TTovalModel& model,
                        const std::vector<std::string>& symbols) {
  const auto plotted = [&lines](const std::string& item) {
    return std::any_of(lines.begin(), lines.end(), [&item](const std::string& line) {
      // Any "out " line holding the item text anywhere counts, whatever its plot number.
      return line.starts_with("out ") && line.find(item) != std::string::npos;
    });
  };
  std::string added;
  for (const std::string& symbol : symbols) {
    const TTovalComponent* c = model.FindComponent(symbol);
    const std::string item = ObservedItem(symbol);
    // Unknown symbols, non-state components, states without data, items already plotted and
    // repeated symbols are skipped; each added item starts with a blank so it can follow an
    // existing list.
    if (!c || c->TheType() != ctStatevar || !c->HasData() || plotted(item) ||
        added.find(item) != std::string::npos)
      continue;
    added += " " + item;
  }
  if (added.empty())
    return;
  const std::string list = CommandArg(lines, PlotListKey(1), -1);
  // An empty result means no "out -1" line or one with no items, and DefaultPlotList already holds
  // observed('X') for every state with data. With "N P" and N newly with data the line becomes
  // "out -1 N P observed('N')".
  WritePlotList(lines, 1, list.empty() ? DefaultPlotList(model) : list + added);
}

void ReadBackValueLine(TTovalComponent& comp, const std::string& line) {
  if (const size_t eq = line.find('='); eq != std::string::npos) {
    // Only a "%" after the "=" ends the value. A value holding ";" is cut there and trimmed unless
    // it holds "[", since a matrix such as [1;2] has semicolons inside: " 0.5; " becomes "0.5",
    // while " [1;2]; " and a value without ";" stay untrimmed.
    const size_t percent = line.find('%', eq + 1);
    comp.SetExpression(
        line.substr(eq + 1, percent == std::string::npos ? percent : percent - eq - 1));
    const std::string& value = comp.Expression();
    const size_t semicolon = value.find(';');
    if (semicolon != std::string::npos && value.find('[') == std::string::npos)
      comp.SetExpression(TrimBlanks(value.substr(0, semicolon)));
  }
  // The comment is read even from a line without "=", where the expression is left alone; a line
  // without "%" leaves description and unit unchanged.
  const size_t percent = line.find('%');
  if (percent == std::string::npos)
    return;
  const std::string comment = TrimBlanks(line.substr(percent + 1));
  // The last comma splits it: "growth rate, per head,1/d" gives the description "growth rate, per
  // head" and the unit "1/d"; without a comma the unit is cleared.
  const size_t comma = comment.rfind(',');
  if (comma == std::string::npos) {
    comp.SetTheUnit("");
    comp.SetDescription(comment);
    return;
  }
  comp.SetTheUnit(comment.substr(comma + 1));
  comp.SetDescription(comment.substr(0, comma));
}

void ReadBackValues(TTovalModel& model, const TCommandLines& lines) {
  // IndexOfpar per symbol would scan every line for every component; a symbol made of name
  // characters starts a line exactly when it is that line's leading name.
  std::unordered_map<std::string_view, size_t> firstLine;
  // emplace keeps the first line for each word, so the earliest line wins when a name leads
  // several. The keys view into lines, which stay unchanged while the map is used; lines that
  // start with no name character share the empty key, which no symbol passing AllWordChars can
  // match.
  for (size_t i = 0; i < lines.size(); ++i)
    firstLine.emplace(LeadingWord(lines[i]), i);
  for (TTovalComponent* c : CompsOf(model, {ctStatevar, ctParameter, ctExternvar})) {
    int index = -1;
    if (AllWordChars(c->Symbol())) {
      const auto found = firstLine.find(c->Symbol());
      index = found == firstLine.end() ? -1 : static_cast<int>(found->second);
    } else {
      // A symbol with other characters, or an empty one, falls back to IndexOfpar.
      index = IndexOfpar(c->Symbol(), lines);
    }
    if (index >= 0)
      ReadBackValueLine(*c, lines[static_cast<size_t>(index)]);
  }
}
