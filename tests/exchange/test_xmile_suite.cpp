// The XMILE test models: each imports, runs and matches its reference output, or is reported.
#include "exchange/xmile.h"
#include "exchange/xmile_translate_in.h"
#include "modelfile/document.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const std::string SuiteDir = std::string(SKIZZA_TEST_DATA) + "/xmile/";

struct TSuiteCase {
  const char* Model;     // under the suite folder
  const char* Reference; // empty: the model is reported, not run
  const char* Reported;  // a part of the note or error the model must give; empty: none
  std::vector<std::string> Unchecked = {}; // reference columns computed with other rules
  double RelTol = 1e-6;
};

const TSuiteCase SuiteCases[] = {
    // The reference ran in single precision: the heat loss, a difference of two close
    // temperatures, is off by more than its printed digits.
    {"teacup/teacup.xmile", "teacup/output.csv", "", {}, 2e-5},
    {"abs/test_abs.xmile", "abs/output.csv", ""},
    {"builtin_max/builtin_max.xmile", "builtin_max/output.csv", ""},
    {"chained_initialization/test_chained_initialization.xmile",
     "chained_initialization/output.tab", ""},
    {"exponentiation/exponentiation.xmile", "exponentiation/output.tab", ""},
    {"game/test_game.xmile", "game/output.tab", ""},
    {"initial_function/test_initial.xmile", "initial_function/output.csv", ""},
    {"line_breaks/test_line_breaks.xmile", "line_breaks/output.tab", ""},
    {"ln/test_ln.xmile", "ln/output.tab", ""},
    {"logicals/test_logicals.xmile", "logicals/output.csv", ""},
    {"lookups/test_lookups.xmile", "lookups/output.tab", ""},
    {"lookups/test_lookups_xscale.xmile", "lookups/output.tab", ""},
    {"lookups_inline/test_lookups_inline.xmile", "lookups_inline/output.tab", ""},
    {"model_doc/model_doc.xmile", "model_doc/output.tab", ""},
    {"non_negative_all/test_non_negative_all1.xmile", "non_negative_all/output.tab", ""},
    {"non_negative_stocks/test_non_negative_stocks.xmile", "non_negative_stocks/output.tab", ""},
    {"number_handling/test_number_handling.xmile", "number_handling/output.csv", ""},
    {"pi/test_pi.xmile", "pi/output.tab", ""},
    {"smooth_and_stock/test_smooth_and_stock.xmile", "smooth_and_stock/output.tab", ""},
    {"sqrt/test_sqrt.xmile", "sqrt/output.csv", ""},
    // The reference rounds INT towards zero and takes MOD with the dividend's sign; INT is the
    // floor and MOD the modulo as XMILE defines them, so only the stock is compared.
    {"rounding/test_rounding.xmile", "rounding/output.tab", "", {"test integer", "test modulo"}},
    {"xidz_zidz/xidz_zidz.xmile", "xidz_zidz/output.tab", ""},
    // The file's XML is not well formed: a flow element is never closed.
    {"non_negative_flows/test_non_negative_flows.xmile", "", "Start-end tags mismatch"},
    {"macro_expression/test_macro_expression.xmile", "", "EXPRESSION MACRO is not translated"},
    {"delay_xmile/test_delay_xmile.xmile", "", "DELAY with a fixed pipeline is not translated"},
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The reference table: its header and its rows as printed; lines may end in CR, LF or both.
struct TReference {
  std::vector<std::string> Names;
  std::vector<std::vector<std::string>> Rows;
};

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep))
    fields.push_back(field);
  if (!line.empty() && line.back() == sep)
    fields.emplace_back();
  return fields;
}

TReference ReadReference(const std::string& path) {
  const char sep = path.ends_with(".tab") ? '\t' : ',';
  std::string text = ReadAll(path);
  for (char& c : text)
    if (c == '\r')
      c = '\n';
  TReference r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty())
      continue;
    if (r.Names.empty())
      r.Names = Split(line, sep);
    else
      r.Rows.push_back(Split(line, sep));
  }
  return r;
}

// The references print six significant digits, trailing zeros dropped, some of them from runs in
// single precision: a unit of the sixth digit.
double PrintedTolerance(double ref) {
  return ref == 0 ? 0 : std::pow(10.0, std::floor(std::log10(std::abs(ref))) - 5);
}

bool Close(double value, const std::string& printed, double relTol) {
  const double ref = std::stod(printed);
  const double tol = std::max({relTol * std::abs(ref), PrintedTolerance(ref), 1e-9});
  return std::abs(value - ref) <= tol;
}

// The values of an imported variable at the result's times: its column, or its parameter value.
std::vector<double> ValuesOf(const TModelDocument& doc, const TSimResult& result,
                             const std::string& name) {
  for (const auto& c : doc.Model().ComponentList()) {
    const std::string shown = c->Text().empty() ? c->Symbol() : c->Text();
    if (NormalXmileName(shown) != NormalXmileName(name) &&
        NormalXmileName(c->Symbol()) != NormalXmileName(name))
      continue;
    if (const std::vector<double>* column = result.Column(c->Symbol()))
      return *column;
    if (c->TheType() == ctParameter)
      return std::vector<double>(result.Times.size(), std::stod(c->Expression()));
  }
  return {};
}

class XmileSuite : public testing::TestWithParam<TSuiteCase> {};

TEST_P(XmileSuite, ImportsRunsAndMatchesOrIsReported) {
  const TSuiteCase& c = GetParam();
  TModelDocument doc;
  const TXmileImport imported = ImportXmileFile(SuiteDir + c.Model, doc);
  std::string said = imported.Error;
  for (const TXmileNote& n : imported.Notes)
    said += "\n" + n.Variable + ": " + n.Reason;
  if (*c.Reported) {
    EXPECT_NE(said.find(c.Reported), std::string::npos) << said;
    return;
  }
  ASSERT_TRUE(imported.Ok) << imported.Error;
  EXPECT_TRUE(imported.Notes.empty()) << said;

  const auto model = TSimModel::FromDocument(doc);
  ASSERT_TRUE(model->CanRun()) << model->Error();
  const TSimResult result = model->Run();
  ASSERT_TRUE(result.OK) << result.Message;

  const TReference ref = ReadReference(SuiteDir + c.Reference);
  int compared = 0;
  for (size_t col = 1; col < ref.Names.size(); ++col) {
    if (std::ranges::find(c.Unchecked, ref.Names[col]) != c.Unchecked.end())
      continue;
    const std::vector<double> values = ValuesOf(doc, result, ref.Names[col]);
    if (values.empty())
      continue; // a column of a variable the model does not have (the suite's outputs differ)
    for (const auto& row : ref.Rows) {
      if (col >= row.size() || row[col].empty())
        continue;
      const double time = std::stod(row[0]);
      size_t k = 0;
      while (k < result.Times.size() &&
             std::abs(result.Times[k] - time) > 1e-9 * std::max(1.0, std::abs(time)))
        ++k;
      ASSERT_LT(k, result.Times.size()) << "no output at time " << row[0];
      EXPECT_TRUE(Close(values[k], row[col], c.RelTol))
          << ref.Names[col] << " at " << row[0] << ": " << values[k] << " against " << row[col];
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

std::string CaseName(const testing::TestParamInfo<TSuiteCase>& info) {
  std::string s = info.param.Model;
  s = s.substr(s.find('/') + 1);
  s = s.substr(0, s.find('.'));
  return s;
}

INSTANTIATE_TEST_SUITE_P(Models, XmileSuite, testing::ValuesIn(SuiteCases), CaseName);

} // namespace
