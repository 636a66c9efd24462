// A model written as XMILE and read back is the same model: the same components, the same
// equations and the same results.
#include "xmile_export_fixture.h"

#include "modelfile/compile.h"
#include "modelfile/model_settings.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "sim/simulation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

const char* const kImportMissing = "XMILE import is not available";

// The kind a variable comes back as: XMILE does not tell permanent variables from auxiliaries.
TComptype ReadBackKind(TComptype kind) {
  return kind == ctPermanentVar ? ctAuxilvar : kind;
}

bool IsVariableKind(TComptype kind) {
  return kind == ctStatevar || kind == ctFlow || kind == ctAuxilvar || kind == ctPermanentVar ||
         kind == ctParameter;
}

// A flow's end as XMILE keeps it: the stock's symbol, or a cloud whatever its symbol.
std::string EndOf(const TTovalComponent* c) {
  if (!c)
    return "-";
  return c->TheType() == ctCloud ? "cloud" : c->Symbol();
}

std::map<std::string, std::string> Components(const TTovalModel& model) {
  std::map<std::string, std::string> found;
  for (const auto& c : model.ComponentList()) {
    if (!IsVariableKind(c->TheType()))
      continue;
    std::string what = std::to_string(ReadBackKind(c->TheType()));
    if (c->TheType() == ctFlow)
      what += " " + EndOf(c->From()) + ">" + EndOf(c->aTo());
    found[c->Symbol()] = what;
  }
  return found;
}

// Each variable's equation as XMILE writes it, so that the dialect's spacing and brackets do
// not count.
std::map<std::string, std::string> Equations(const TModelDocument& doc) {
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(ExportXmile(doc).Text.c_str()));
  std::map<std::string, std::string> equations;
  for (pugi::xml_node v : xml.child("xmile").child("model").child("variables").children())
    equations[v.attribute("name").value()] = v.child_value("eqn");
  return equations;
}

TSimResult Simulated(TModelDocument& doc) {
  if (doc.Model().Count() > 0)
    CompileModel(doc);
  return TSimModel::FromDocument(doc)->Run();
}

// Every result of the original at the times both runs output.
void ExpectSameResults(const TSimResult& before, const TSimResult& after, double tolerance) {
  ASSERT_TRUE(before.OK) << before.Message;
  ASSERT_TRUE(after.OK) << after.Message;
  std::map<double, size_t> afterTimes;
  for (size_t k = 0; k < after.Times.size(); ++k)
    afterTimes[after.Times[k]] = k;
  ASSERT_TRUE(afterTimes.contains(before.Times.back()));
  int compared = 0;
  for (size_t i = 0; i < before.Names.size(); ++i) {
    const auto column = std::find(after.Names.begin(), after.Names.end(), before.Names[i]);
    ASSERT_NE(column, after.Names.end()) << before.Names[i];
    const auto& values = after.Columns[static_cast<size_t>(column - after.Names.begin())];
    for (size_t k = 0; k < before.Times.size(); ++k) {
      const auto at = afterTimes.find(before.Times[k]);
      if (at == afterTimes.end())
        continue;
      const double expected = before.Columns[i][k];
      EXPECT_NEAR(values[at->second], expected, tolerance * std::max(1.0, std::abs(expected)))
          << before.Names[i] << " at " << before.Times[k];
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

struct TRoundTripCase {
  std::string File;
  double Tolerance;
};

class XmileRoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(XmileRoundTrip, GivesTheSameModel) {
  TModelDocument original;
  ASSERT_TRUE(LoadInifile(original, GetParam().File));
  const TXmileExport exported = ExportXmile(original);
  ASSERT_TRUE(exported.Ok) << exported.Error;
  EXPECT_TRUE(exported.Notes.empty()) << exported.Notes.front().Reason;

  TModelDocument copy;
  const TXmileImport imported = ImportXmile(exported.Text, copy);
  if (!imported.Ok && imported.Error == kImportMissing)
    GTEST_SKIP() << kImportMissing;
  ASSERT_TRUE(imported.Ok) << imported.Error;
  EXPECT_TRUE(imported.Notes.empty()) << imported.Notes.front().Reason;

  EXPECT_EQ(Components(copy.Model()), Components(original.Model()));
  EXPECT_EQ(Equations(copy), Equations(original));
  EXPECT_EQ(copy.Model().TimeUnit(), original.Model().TimeUnit());
  // XMILE keeps the method but no tolerances: the copy runs at the original's.
  for (const std::string& line : original.CommandLines)
    if (line.starts_with("solver "))
      SetCommandLine(copy.CommandLines, "solver", line);
  ExpectSameResults(Simulated(original), Simulated(copy), GetParam().Tolerance);
}

INSTANTIATE_TEST_SUITE_P(ExamplesAndSmallSchemes, XmileRoundTrip,
                         ::testing::Values(TRoundTripCase{ExampleFile("logistic.ini"), 1e-3},
                                           TRoundTripCase{ExampleFile("predator_prey.ini"), 1e-3},
                                           TRoundTripCase{DataFile("xmile/round_trip.ini"), 1e-9}),
                         [](const auto& info) {
                           const std::string name =
                               std::filesystem::path(info.param.File).stem().string();
                           return name == "round_trip" ? std::string("small_scheme") : name;
                         });

// What XMILE cannot say is noted on the way out and missing on the way back; the rest returns.
TEST(XmileRoundTripNotes, TheRestComesBack) {
  TModelDocument original;
  ASSERT_TRUE(LoadInifile(original, DataFile("xmile/kinds.ini")));
  const TXmileExport exported = ExportXmile(original);
  TModelDocument copy;
  const TXmileImport imported = ImportXmile(exported.Text, copy);
  if (!imported.Ok && imported.Error == kImportMissing)
    GTEST_SKIP() << kImportMissing;
  ASSERT_TRUE(imported.Ok) << imported.Error;
  const auto components = Components(copy.Model());
  for (const char* symbol : {"Stock_A", "inflow", "outflow", "k", "kept"})
    EXPECT_TRUE(components.contains(symbol)) << symbol;
  EXPECT_FALSE(components.contains("T01"));
}

} // namespace
