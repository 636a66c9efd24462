// Vector and matrix models against GNU Octave integrating the same equations; the tables were
// computed once by tests/data/vector/octave/run_all.m. The same tables also check the models
// written element by element (tests/data/vector/twins), which proves the tables' scheme.
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// A reference table: the names of row 0 (after "t") and a row of numbers per output time.
struct TTable {
  std::vector<std::string> Names;
  std::vector<double> Times;
  std::vector<std::vector<double>> Columns; // Columns[i][k]: Names[i] at Times[k]
};

// The cells of one line; a cell in double quotes may hold commas ("A(2,3)").
std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      cells.emplace_back();
    else
      cells.back() += c;
  }
  return cells;
}

TTable ReadTable(const std::string& path) {
  TTable table;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line))
    return table;
  std::vector<std::string> header = SplitCells(line);
  table.Names.assign(header.begin() + 1, header.end());
  table.Columns.resize(table.Names.size());
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = SplitCells(line);
    if (cells.size() != header.size())
      return TTable{}; // a damaged table fails every comparison instead of some
    table.Times.push_back(std::stod(cells[0]));
    for (size_t i = 0; i < table.Names.size(); ++i)
      table.Columns[i].push_back(std::stod(cells[i + 1]));
  }
  return table;
}

std::string DataPath(const std::string& name) {
  return std::string(SKIZZA_TEST_DATA) + "/vector/" + name;
}

const std::string ExamplesPrefix = "examples/";
const std::string MatrixExample = ExamplesPrefix + "matrix.ini";

std::string ModelPath(const std::string& name) {
  return name.starts_with(ExamplesPrefix)
             ? std::string(SKIZZA_EXAMPLES) + "/" + name.substr(ExamplesPrefix.size())
             : DataPath(name);
}

// The element "N(1)" or "A(2,3)" as the element-by-element models name it: "N_1", "A_2_3".
std::string TwinName(std::string name) {
  std::replace(name.begin(), name.end(), '(', '_');
  std::replace(name.begin(), name.end(), ',', '_');
  name.erase(std::remove(name.begin(), name.end(), ')'), name.end());
  return name;
}

// One run compared with a table.
struct TReference {
  std::string Model; // in tests/data/vector, or in examples/ after ExamplesPrefix
  const char* Table; // in tests/data/vector
  TSimOptions Options;
  // The largest difference allowed, relative to the reference value where that exceeds 1.
  double Tolerance;
};

// Runs the model and compares every column of the table at every time; the column of a table
// name is looked up as resultName(name).
void ExpectMatches(const TReference& ref, std::string (*resultName)(std::string)) {
  SCOPED_TRACE(ref.Model + " against " + ref.Table);
  const TTable table = ReadTable(DataPath(ref.Table));
  ASSERT_FALSE(table.Times.empty()) << "no table " << ref.Table;
  const std::unique_ptr<TSimModel> model = TSimModel::FromFile(ModelPath(ref.Model));
  ASSERT_TRUE(model->CanRun()) << model->Error();
  const TSimResult r = model->Run(ref.Options);
  ASSERT_TRUE(r.OK) << r.Message;
  ASSERT_EQ(r.Times.size(), table.Times.size());
  for (size_t k = 0; k < table.Times.size(); ++k)
    ASSERT_NEAR(r.Times[k], table.Times[k], 1e-12) << "row " << k;
  for (size_t i = 0; i < table.Names.size(); ++i) {
    const std::string name = resultName(table.Names[i]);
    const std::vector<double>* column = r.Column(name);
    ASSERT_NE(column, nullptr) << "no column " << name;
    // the worst time only, so that one wrong column gives one message
    double worst = -1;
    size_t at = 0;
    for (size_t k = 0; k < table.Times.size(); ++k) {
      const double expected = table.Columns[i][k];
      const double error = std::fabs((*column)[k] - expected) / std::max(1.0, std::fabs(expected));
      if (!(error <= worst)) {
        worst = error;
        at = k;
        if (std::isnan(error))
          break; // a NaN must not be passed over
      }
    }
    EXPECT_LE(worst, ref.Tolerance) << name << " at t = " << table.Times[at] << ": "
                                    << (*column)[at] << " instead of " << table.Columns[i][at];
  }
}

std::string SameName(std::string name) {
  return name;
}

const TSimOptions OwnSolver{};

TSimOptions Ode45Tight() {
  TSimOptions options;
  options.Solver = "ode45";
  options.RelTol = options.AbsTol = 1e-10;
  return options;
}

TSimOptions FixedStep(const char* solver) {
  TSimOptions options;
  options.Solver = solver;
  options.StepSize = 0.01;
  return options;
}

// Fixed steps and differ run Octave's scheme step for step (1e-9). ode45 at 1e-10 stays within
// 1e-8 of Octave's ode45 at 1e-10 (the scalar models show 1e-10), and the matrix example's own
// ode45 at 1e-6 within 1e-5 (the scalar model shows 1.2e-6).
const std::vector<TReference> VectorModels{
    {MatrixExample, "matrix_ode45.csv", OwnSolver, 1e-5},
    {MatrixExample, "matrix_rk4.csv", FixedStep("rk4"), 1e-9},
    {MatrixExample, "matrix_ode45.csv", Ode45Tight(), 1e-8},
    {"matrix_deaths.ini", "matrix_deaths_rk4.csv", OwnSolver, 1e-9},
    {"matrix_deaths.ini", "matrix_deaths_ode45.csv", Ode45Tight(), 1e-8},
    {"neighbours.ini", "neighbours_rk4.csv", OwnSolver, 1e-9},
    {"neighbours.ini", "neighbours_euler.csv", FixedStep("euler"), 1e-9},
    {"neighbours.ini", "neighbours_ode45.csv", Ode45Tight(), 1e-8},
    {"leslie.ini", "leslie.csv", OwnSolver, 1e-9},
    {"leslie_crowded.ini", "leslie_crowded.csv", OwnSolver, 1e-9},
    {"diffusion.ini", "diffusion_rk4.csv", OwnSolver, 1e-9},
    {"diffusion.ini", "diffusion_ode45.csv", Ode45Tight(), 1e-8},
    {"grid.ini", "grid_rk4.csv", OwnSolver, 1e-9},
    {"grid.ini", "grid_ode45.csv", Ode45Tight(), 1e-8},
    {"rotation.ini", "rotation_rk4.csv", OwnSolver, 1e-9},
    {"rotation.ini", "rotation_euler.csv", FixedStep("euler"), 1e-9},
    {"rotation.ini", "rotation_ode45.csv", Ode45Tight(), 1e-8},
};

TEST(VectorModels, AgreeWithOctaveAtEveryOutputTime) {
  for (const TReference& ref : VectorModels)
    ExpectMatches(ref, SameName);
}

// The element-by-element models run on the scalar engine: every fixed-step and differ table is
// the scheme skizza runs, and skizza's ode45 at 1e-10 keeps to the ode45 tables.
TEST(VectorModels, TablesHoldForTheModelsWrittenElementByElement) {
  for (TReference ref : VectorModels) {
    if (ref.Model.starts_with(ExamplesPrefix))
      continue; // the matrix example's tables are those of matrix_deaths.ini without deaths
    ref.Model = "twins/" + ref.Model;
    ExpectMatches(ref, TwinName);
  }
}

} // namespace
