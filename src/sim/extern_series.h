#pragma once
// An external variable's value over time, from its observed data column.
#include <string>
#include <vector>

struct TExternSeries {
  std::vector<double> Times; // increasing
  std::vector<double> Values;
  double Default = 0;
  bool Cycle = false; // "-c": the series repeats itself
  bool Hold = false;  // "-f": a data point holds until the next

  // Reads the options of a "defextern" line ("-n", "-c", "-f", "-c -f").
  void SetOptions(const std::string& options);
  double ValueAt(double t) const;
};
