#pragma once
// Building a model from its equation and command lines, as a model file holds them.
#include "sim/simulation.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using TLines = std::vector<std::string>;

inline std::unique_ptr<TSimModel> MakeModel(const TLines& model, const TLines& commands) {
  return std::make_unique<TSimModel>(TSimTexts{model, commands, nullptr, ""});
}

// The value of a column at its last output time.
inline double Final(const TSimResult& r, const std::string& name) {
  const std::vector<double>* column = r.Column(name);
  return column && !column->empty() ? column->back() : std::nan("");
}
