/*
 * Turns a text table into observed series and checks a data file's path before reading it.
 * DataSeries takes column 0 as the times and row 0 as the names. ReadDataFile reports each problem
 * as a returned sentence instead of an exception, and an empty result means the file was read.
 */
#include "sim/sim_data.h"

#include "expr/text_trim.h"
#include "modelfile/data_block.h"
#include "modelfile/text_grid.h"
#include "sim/sim_text.h"

#include <cmath>
#include <filesystem>
#include <numeric>

std::vector<TSimSeries> DataSeries(const TTextGrid& grid) {
  std::vector<TSimSeries> data;
  // Column 0 holds the times, so series start at column 1, and a column with a blank header is
  // skipped.
  for (int col = 1; col < grid.ColCount(); ++col) {
    TSimSeries series{TrimBlanks(grid.Cell(col, 0)), {}, {}};
    if (series.Name.empty())
      continue;
    for (int row = 1; row < grid.RowCount(); ++row) {
      double t = 0, v = 0;
      // A row counts only when its time and value both read as numbers and the value is finite;
      // the time is not tested for finiteness.
      if (ReadNumber(grid.Cell(0, row), t) && ReadNumber(grid.Cell(col, row), v) &&
          std::isfinite(v)) {
        series.Times.push_back(t);
        series.Values.push_back(v);
      }
    }
    // sorted by time, so that interpolation can search
    std::vector<size_t> order(series.Times.size());
    // The stable sort keeps equal times in row order: times 2, 1, 2 with values a, b, c become 1,
    // 2, 2 with b, a, c.
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return series.Times[a] < series.Times[b]; });
    TSimSeries sorted{series.Name, {}, {}};
    for (size_t i : order) {
      sorted.Times.push_back(series.Times[i]);
      sorted.Values.push_back(series.Values[i]);
    }
    data.push_back(std::move(sorted));
  }
  return data;
}

std::string ReadDataFile(const std::string& path, TTextGrid& table) {
  namespace fs = std::filesystem;
  const std::string named = "The data file " + path + " that loaddata names ";
  std::error_code ec;
  // The error_code overload reports failure through ec, so a path that cannot be examined has a
  // status that fs::exists rejects, and it is reported as not existing.
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status))
    return named + "does not exist";
  if (fs::is_directory(status))
    return named + "is a folder";
  if (!fs::is_regular_file(status))
    return named + "is not a plain file";
  try {
    OpenDataFile(path, table);
  } catch (const std::exception& e) {
    // Any std::exception from OpenDataFile is returned as text in place of being thrown.
    return named + "cannot be read: " + e.what();
  }
  return {};
}
