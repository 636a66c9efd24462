// Sorting a model's value lines into initial values and parameters.
#include "sim/sim_value_lines.h"

#include "sim/sim_names.h"

#include <unordered_map>

// Each value line's name is checked against the states first, then against the declared names,
// then against the parameters already seen. Only a name new to all three goes through NameProblem
// and becomes a parameter. described is read by value-line index, so it needs an entry for every
// value line.
bool SortSimValueLines(TSimDescription& M, std::vector<TSimParameter>& described,
                       const TCustomExpressionParser& dialect, TSimError& error) {
  std::unordered_map<std::string, int> states;
  for (size_t i = 0; i < M.States.size(); ++i)
    states.emplace(M.States[i].Name, static_cast<int>(i));
  std::vector<TSimParameter> parameters;
  std::unordered_map<std::string, int> parameterIndex;
  for (size_t i = 0; i < M.ValueLines.size(); ++i) {
    TSimValueLine& v = M.ValueLines[i];
    if (const auto state = states.find(v.Name); state != states.end()) {
      v.State = state->second;
      continue;
    }
    if (M.Declared.count(v.Name))
      continue;
    // A repeated name keeps its first index but takes the later line's entry. For example, "a = 1"
    // then "a = 2" give one parameter a, described by the second line.
    if (const auto found = parameterIndex.find(v.Name); found != parameterIndex.end()) {
      v.Parameter = found->second;
      parameters[static_cast<size_t>(v.Parameter)] = described[i];
      continue;
    }
    const std::string line = v.Name + " = " + v.Value;
    if (const std::string problem = NameProblem(v.Name, line, dialect); !problem.empty()) {
      error = {TSimErrorCode::BadName, problem};
      return false;
    }
    v.Parameter = static_cast<int>(parameters.size());
    parameterIndex.emplace(v.Name, v.Parameter);
    parameters.push_back(described[i]);
  }
  // Groups are applied after the move because parameterIndex points into the new list. Group names
  // that match no parameter are ignored. A parameter listed in two groups ends with the later
  // group.
  described = std::move(parameters);
  for (const TSimGroup& group : M.Groups)
    for (const std::string& name : group.Parameters)
      if (const auto found = parameterIndex.find(name); found != parameterIndex.end())
        described[static_cast<size_t>(found->second)].Group = group.Name;
  return true;
}
