// Checking a fit's parameters, bounds and series against the model and its data.
#include "analysis/fit_setup.h"

#include "modelfile/data_block.h"
#include "modelfile/text_grid.h"
#include "sim/sim_data.h"
#include "sim/simulation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

namespace {

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

// Checks the asked parameters in order and returns the first problem found, so on failure `setup`
// may already hold the parameters accepted before it. Duplicates are caught by slot rather than by
// name, because a parameter asked for twice maps to the same slot.
std::string CheckParameters(const TSimModel& model, const TFitOptions& options, TFitSetup& setup) {
  if (options.Parameters.empty())
    return "Choose at least one parameter to fit";
  for (const TFitParameter& asked : options.Parameters) {
    const int slot = model.IndexOfParameter(asked.Name);
    if (slot < 0)
      return Quoted(asked.Name) + " is no parameter of the model";
    if (std::find(setup.Slots.begin(), setup.Slots.end(), slot) != setup.Slots.end())
      return Quoted(asked.Name) + " is asked for twice";
    TFitParameter p = asked;
    // A NaN start takes the model's current value, which then faces the same checks as a given
    // start. A model value outside the asked bounds is therefore refused.
    if (std::isnan(p.Start))
      p.Start = model.Parameters()[slot].Value;
    if (!std::isfinite(p.Start))
      return "The start of " + Quoted(p.Name) + " is not a finite number";
    // Infinite bounds pass and only NaN is refused. Equal bounds are allowed, which pins the
    // parameter at its start.
    if (std::isnan(p.Lower) || std::isnan(p.Upper))
      return "A bound of " + Quoted(p.Name) + " is not a number";
    if (p.Lower > p.Upper)
      return "The lower bound of " + Quoted(p.Name) + " (" + SimNumber(p.Lower) +
             ") is above its upper bound (" + SimNumber(p.Upper) + ")";
    if (p.Start < p.Lower || p.Start > p.Upper)
      return "The start of " + Quoted(p.Name) + " (" + SimNumber(p.Start) +
             ") lies outside its bounds [" + SimNumber(p.Lower) + ", " + SimNumber(p.Upper) + "]";
    setup.Parameters.push_back(p);
    setup.Slots.push_back(slot);
  }
  return {};
}

bool IsResult(const TSimModel& model, const std::string& name) {
  const auto& vars = model.Variables();
  return std::any_of(vars.begin(), vars.end(), [&](const auto& v) { return v.Name == name; });
}

// The series to match: those asked for, or every one named after a result.
std::string ChooseSeries(const TSimModel& model, const std::vector<TSimSeries>& data,
                         const TFitOptions& options, TFitSetup& setup) {
  if (data.empty())
    return "There are no observed data to fit to";
  const auto named = [&](const std::string& name) {
    return std::find_if(data.begin(), data.end(),
                        [&](const TSimSeries& s) { return s.Name == name; });
  };
  // Without asked series, every data series named after a model variable is used with weight 1 and
  // no log. Data series matching no variable are skipped without a message.
  if (options.Series.empty()) {
    for (const TSimSeries& s : data)
      if (IsResult(model, s.Name))
        setup.Series.push_back({TFitSeries{s.Name}, s.Times, s.Values});
    if (setup.Series.empty())
      return "No observed series is named after a result of the model";
    return {};
  }
  for (const TFitSeries& asked : options.Series) {
    const auto found = named(asked.Name);
    if (found == data.end())
      return "There is no observed series " + Quoted(asked.Name);
    if (!IsResult(model, asked.Name))
      return "The observed series " + Quoted(asked.Name) + " is no result of the model";
    // `!(Weight > 0)` also rejects NaN, and the `isfinite` test rejects infinity.
    if (!(asked.Weight > 0) || !std::isfinite(asked.Weight))
      return "The weight of " + Quoted(asked.Name) + " must be a positive number";
    // A NaN value also fails `v > 0`, so it rejects the whole series here even though GatherTimes
    // would otherwise drop that point.
    if (asked.Log &&
        std::any_of(found->Values.begin(), found->Values.end(), [](double v) { return !(v > 0); }))
      return "The series " + Quoted(asked.Name) +
             " holds values that are not positive, so it cannot be fitted on log scale";
    setup.Series.push_back({asked, found->Times, found->Values});
  }
  return {};
}

// Observations before the run's start cannot be simulated; later ones lengthen the run.
void GatherTimes(const TSimModel& model, TFitSetup& setup) {
  // TEnd starts at the model's end and only grows. With End 10 and an observation at 12, the run
  // is lengthened to 12.
  const double t0 = model.Settings().Start;
  setup.TEnd = model.Settings().End;
  for (TFitSeriesData& s : setup.Series) {
    std::vector<double> times, values;
    // Values is indexed by the position in Times, so each series' two vectors must be equally
    // long.
    for (size_t k = 0; k < s.Times.size(); ++k) {
      // Points with a non-finite time or value are dropped without counting in PointsOutside. Only
      // finite points before t0 are counted there.
      if (!std::isfinite(s.Values[k]) || !std::isfinite(s.Times[k]))
        continue;
      if (s.Times[k] < t0) {
        ++setup.PointsOutside;
        continue;
      }
      times.push_back(s.Times[k]);
      values.push_back(s.Values[k]);
      setup.TEnd = std::max(setup.TEnd, s.Times[k]);
    }
    s.Times = std::move(times);
    s.Values = std::move(values);
    setup.Points += static_cast<int>(s.Times.size());
    setup.Times.insert(setup.Times.end(), s.Times.begin(), s.Times.end());
  }
  // The times of all series are merged, sorted and made unique. Series at {1, 2} and {2, 3} give
  // Times {1, 2, 3}, while Points counts 4.
  std::sort(setup.Times.begin(), setup.Times.end());
  setup.Times.erase(std::unique(setup.Times.begin(), setup.Times.end()), setup.Times.end());
}

// Filesystem errors thrown while checking or opening the file become a message. `data` is only
// replaced once the file has opened.
std::string ReadFitData(const std::string& path, std::vector<TSimSeries>& data) {
  TTextGrid table;
  try {
    if (std::filesystem::is_directory(path))
      return "The data file " + path + " is a folder";
    if (!OpenDataFile(path, table))
      return "The data file " + path + " does not exist";
  } catch (const std::exception& e) {
    return "The data file " + path + " cannot be read: " + e.what();
  }
  data = DataSeries(table);
  return {};
}

} // namespace

// Parameters are checked before any data file is read, and a data file replaces the model's
// observed data entirely. The point count is checked last, because it is known only after
// GatherTimes has dropped unusable points: 2 parameters with 1 usable observation fail here.
std::string PrepareFit(const TSimModel& model, const TFitOptions& options, TFitSetup& setup) {
  if (!model.CanRun())
    return "The model cannot run: " + model.Error();
  if (std::string problem = CheckParameters(model, options, setup); !problem.empty())
    return problem;
  std::vector<TSimSeries> fileData;
  if (!options.DataFile.empty()) {
    if (std::string problem = ReadFitData(options.DataFile, fileData); !problem.empty())
      return problem;
  }
  const std::vector<TSimSeries>& data = options.DataFile.empty() ? model.ObservedData() : fileData;
  if (std::string problem = ChooseSeries(model, data, options, setup); !problem.empty())
    return problem;
  GatherTimes(model, setup);
  const int p = static_cast<int>(setup.Parameters.size());
  if (setup.Points < p)
    return std::to_string(setup.Points) + " observations cannot determine " + std::to_string(p) +
           " parameters";
  return {};
}
