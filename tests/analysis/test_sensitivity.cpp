// Sensitivity coefficients against models whose derivatives are known.
#include "analysis/sensitivity.h"
#include "sweep_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

TEST(Sensitivity, NormalisedCoefficientOfExponentialDecay) {
  // S = (dX/dk) (k/X) = -t X k / X = -k t; central differences err by about h^2 t^3 k / 6
  const auto doc = DecayDocument("0.5");
  const TSensitivityResult r = RunSensitivity(*doc, {{"k"}, {}});
  ASSERT_TRUE(r.OK()) << r.Error;
  ASSERT_EQ(r.Curves.size(), 1u);
  const TSensitivityCurve& s = r.Curve(0, 0);
  ASSERT_TRUE(s.OK) << s.Message;
  EXPECT_TRUE(s.Normalised);
  EXPECT_EQ(SensitivityName(s), "S(X;k)");
  ASSERT_EQ(s.S.size(), r.Times.size());
  for (size_t k = 0; k < r.Times.size(); ++k)
    EXPECT_NEAR(s.S[k], -0.5 * r.Times[k], 1e-5) << r.Times[k];
  EXPECT_NEAR(s.AtEnd, -2, 1e-5);
  EXPECT_NEAR(s.Largest, -2, 1e-5);
  EXPECT_EQ(s.LargestAt, 4);
  EXPECT_EQ(r.Values, std::vector<double>{0.5});
}

TEST(Sensitivity, AbsoluteWhereTheParameterOrTheOutputIsZero) {
  // k = 0: X stays 1 and dX/dk = -t; Y = k t starts at 0 and dY/dk = t
  const auto doc =
      MakeDocument({"X' = -k*X;", "Y' = k;"}, {"k = 0;", "X = 1;", "Y = 0;", "simtime 0 2 4"});
  const TSensitivityResult r = RunSensitivity(*doc, {{"k"}, {}});
  ASSERT_TRUE(r.OK()) << r.Error;
  ASSERT_EQ(r.Outputs, (std::vector<std::string>{"X", "Y"}));
  for (size_t o = 0; o < 2; ++o) {
    const TSensitivityCurve& s = r.Curve(o, 0);
    EXPECT_FALSE(s.Normalised);
    for (size_t k = 0; k < r.Times.size(); ++k)
      EXPECT_NEAR(s.S[k], o == 0 ? -r.Times[k] : r.Times[k], 1e-5);
  }
  EXPECT_EQ(SensitivityName(r.Curve(1, 0)), "dY/dk");
  const auto nonzero = MakeDocument({"Y' = k;"}, {"k = 2;", "Y = 0;", "simtime 0 2 4"});
  EXPECT_FALSE(RunSensitivity(*nonzero, {{"k"}, {}}).Curve(0, 0).Normalised); // Y(0) = 0
}

TEST(Sensitivity, EveryOutputToEveryParameterWithASummary) {
  // X = X0 exp(r t): S(X;r) = r t, S(X;X0) = 1, S(X;q) = 0
  const auto doc =
      MakeDocument({"X' = r*X;", "Z' = q;"}, {"r = 0.2;", "X0 = 3;", "q = 1;", "X = X0;", "Z = 1;",
                                              "simtime 0 5 10", "solver ode45 1e-9 1e-12"});
  const TSensitivityResult r = RunSensitivity(*doc, {{"r", "X0", "q"}, {"X"}});
  ASSERT_TRUE(r.OK()) << r.Error;
  ASSERT_EQ(r.Curves.size(), 3u);
  EXPECT_NEAR(r.Curve(0, 0).AtEnd, 1, 1e-6);
  EXPECT_NEAR(r.Curve(0, 1).AtEnd, 1, 1e-6);
  EXPECT_NEAR(r.Curve(0, 2).Largest, 0, 1e-9);
  std::ostringstream summary, table;
  WriteSensitivitySummary(r, summary);
  WriteSensitivityTable(r, table);
  EXPECT_TRUE(summary.str().starts_with("output,parameter,coefficient,at end,largest,largest at\n"
                                        "X,r,normalised,"))
      << summary.str();
  EXPECT_TRUE(table.str().starts_with("t,S(X;r),S(X;X0),S(X;q)\n0,0,")) << table.str();
}

TEST(Sensitivity, AnAnalysisThatCannotRunSaysWhy) {
  const auto doc = DecayDocument();
  struct TCase {
    TSensitivitySetup Setup;
    const char* Message;
  } cases[] = {
      {{{}, {}}, "Choose at least one parameter"},
      {{{"k", "w"}, {}}, "w is not a parameter of the model"},
      {{{"k"}, {"V"}}, "V is not a variable of the model"},
      {{{"k"}, {}, 0}, "The relative step must lie between 0 and 1, not 0"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(RunSensitivity(*doc, c.Setup).Error, c.Message);
  std::atomic<bool> cancel{true};
  EXPECT_EQ(RunSensitivity(*doc, {{"k"}, {}}, {.Cancel = &cancel}).Error, "Cancelled");
}

TEST(Sensitivity, AFailedDifferenceRunIsReportedOnItsCurves) {
  // X = 1/(1 - k t) reaches the end time 2 only for k below 0.5: the run above k = 0.5 fails
  const auto doc = MakeDocument({"X' = k*X*X;"}, {"k = 0.4999999;", "X = 1;", "simtime 0 2 4"});
  const TSensitivityResult r = RunSensitivity(*doc, {{"k"}, {}, 0.01});
  if (!r.OK()) // the base run itself may fail this close to the pole
    GTEST_SKIP() << r.Error;
  EXPECT_FALSE(r.Curve(0, 0).OK);
  EXPECT_NE(r.Curve(0, 0).Message, "");
}

} // namespace
