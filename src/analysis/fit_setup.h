#pragma once
// What a fit checks and gathers before it starts: the parameters' slots and starts, the observed
// series it matches and the times the model must output.
#include "analysis/fit.h"

#include <string>
#include <vector>

class TSimModel;

struct TFitSeriesData {
  TFitSeries Series;
  std::vector<double> Times, Values;
};

struct TFitSetup {
  std::vector<TFitParameter> Parameters; // starts filled in from the model where not given
  std::vector<int> Slots;                // each parameter's index in the model
  std::vector<TFitSeriesData> Series;
  std::vector<double> Times; // every observation time, sorted, each once
  double TEnd = 0;
  int Points = 0;
  int PointsOutside = 0;
};

// Fills the setup; returns why the fit cannot start, or empty.
std::string PrepareFit(const TSimModel& model, const TFitOptions& options, TFitSetup& setup);
