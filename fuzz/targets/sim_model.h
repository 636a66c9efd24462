#pragma once
// The simulator's reader and builder: the equation and command lines of any input become a model
// that either runs or says why not, with a code, and never throws. A model that can run takes a
// short run, which ends with its rows or with a message and a code.
#include "fuzz_common.h"

#include "sim/simulation.h"

#include <string>
#include <string_view>
#include <vector>

// The lines after "%model" are equations, those after "%commands" commands, up to "%scheme".
struct TSimSections {
  std::vector<std::string> Model, Commands;
};

inline TSimSections SimSectionsOf(std::string_view data) {
  TSimSections sections;
  std::vector<std::string>* into = &sections.Model;
  while (!data.empty()) {
    const size_t end = data.find_first_of("\r\n");
    std::string line(data.substr(0, end));
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    if (line == "%model")
      into = &sections.Model;
    else if (line == "%commands")
      into = &sections.Commands;
    else if (line == "%scheme")
      break;
    else
      into->push_back(std::move(line));
  }
  return sections;
}

inline void FuzzSimModel(std::string_view data) {
  const TSimSections sections = SimSectionsOf(data);
  TSimTexts texts{sections.Model, sections.Commands, nullptr, FuzzFolder().string()};
  TSimModel model(texts);
  Require(model.CanRun() == (model.ErrorCode() == TSimErrorCode::None),
          "the error code disagrees with whether the model runs");
  Require(model.CanRun() == model.Error().empty(), "a model that cannot run says nothing");
  for (const TSimVariable& v : model.Variables())
    Require(!v.Name.empty(), "a variable without a name");
  if (!model.CanRun())
    return;
  TSimOptions options;
  options.MaxSteps = 200;
  options.MaxTableBytes = 1 << 20;
  const TSimResult result = model.Run(options);
  Require(result.OK == (result.Code == TSimErrorCode::None), "the run's code disagrees with OK");
  Require(result.OK || !result.Message.empty(), "a failed run without a message");
  for (const std::vector<double>& column : result.Columns)
    Require(column.size() == result.Times.size(), "a column of another length than the times");
}
