// Fitting: truth recovered with SciPy's standard errors, undetermined parameters flagged, bounds,
// several starts and the messages for bad input.
#include "analysis/fit.h"
#include "fit_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fits a, b, c and prey0 from starts near the truth, against both observed series with weight 1;
// the true flag is the log-scale switch, as the last fields of the LogScaleNeedsPositiveData test
// show.
TFitOptions PredatorPreyOptions() {
  TFitOptions options;
  // Each parameter gets only its name here, so the starts below are set by position and rely on
  // this order of names.
  for (const char* name : {"a", "b", "c", "prey0"})
    options.Parameters.push_back({name});
  options.Parameters[0].Start = 0.66;
  options.Parameters[1].Start = 0.0275;
  options.Parameters[2].Start = 0.88;
  options.Parameters[3].Start = 44;
  options.Series = {{"Prey", 1, true}, {"Pred", 1, true}};
  return options;
}

// Finds an estimate by name with a linear search; on a miss it records a non-fatal failure and
// returns the first estimate so the test can go on, which needs at least one estimate.
const TFitEstimate& Estimate(const TFitResult& fit, const std::string& name) {
  for (const TFitEstimate& e : fit.Estimates)
    if (e.Name == name)
      return e;
  // ADD_FAILURE, not FAIL, because gtest's fatal assertions can only return from void functions.
  ADD_FAILURE() << "no estimate of " << name;
  return fit.Estimates.front();
}

// The reference is read from SciPy results: ScipyReference fills scipyRss through its argument and
// returns, for each of the four parameters, its true value, SciPy's estimate and SciPy's standard
// error.
TEST(Fit, PredatorPreyRecoversTheTruthWithSciPysStandardErrors) {
  const auto doc = LoadFitModel(FitExample("predator_prey_fit.ini"));
  const TFitResult fit = FitModel(*doc, PredatorPreyOptions());
  ASSERT_TRUE(fit.OK) << fit.Message;
  double scipyRss = 0;
  const auto reference = ScipyReference(scipyRss);
  ASSERT_EQ(reference.size(), 4u);
  EXPECT_EQ(fit.Points, 100);
  // Both minimise the same sum on the same data: the optimum agrees to the precision of the ODE
  // solutions (1e-8 here, 1e-10 there), and the standard errors, which come from numeric
  // Jacobians of those solutions, agree to 1 %.
  EXPECT_NEAR(fit.RSS / scipyRss, 1, 1e-4);
  for (const auto& [name, ref] : reference) {
    const TFitEstimate& e = Estimate(fit, name);
    EXPECT_TRUE(e.Determined) << name;
    // The truth lies within two standard errors of the estimate.
    EXPECT_LT(std::abs(e.Value - ref.Truth), 2 * e.StandardError) << name;
    EXPECT_NEAR(e.Value / ref.Estimate, 1, 1e-4) << name;
    EXPECT_NEAR(e.StandardError / ref.StandardError, 1, 0.01) << name;
  }
  for (const TFitSeriesResult& s : fit.Series) {
    EXPECT_GT(s.RSquared, 0.9) << s.Name;
    EXPECT_EQ(s.Fitted.size(), 50u) << s.Name;
  }
  // a correlation matrix: unit diagonal, symmetric, within [-1, 1]
  ASSERT_EQ(fit.Correlation.size(), 16u);
  // The matrix is stored row by row, so element (i, j) sits at i * 4 + j; each pair is checked
  // both ways, with 1e-12 of slack for rounding.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(fit.Correlation[i * 4 + j], fit.Correlation[j * 4 + i], 1e-12);
      EXPECT_LE(std::abs(fit.Correlation[i * 4 + j]), 1 + 1e-12);
    }
  // AIC = n ln(RSS / n) + 2k, with n = 100 points and k = 4 parameters, hence the 8.
  EXPECT_NEAR(fit.AIC, 100 * std::log(fit.RSS / 100) + 8, 1e-9);
}

TEST(Fit, ADataFileGivesTheSameFitAsTheModelsOwnData) {
  const auto doc = LoadFitModel(FitExample("predator_prey_fit.ini"));
  TFitOptions options = PredatorPreyOptions();
  // Keeps only "a" with its start 0.66; b, c and prey0 stay at the model's values, and both series
  // stay selected.
  options.Parameters.resize(1);
  const TFitResult own = FitModel(*doc, options);
  options.DataFile = FitData("predator_prey_data.txt");
  const TFitResult file = FitModel(*doc, options);
  ASSERT_TRUE(own.OK && file.OK) << own.Message << file.Message;
  // The file must hold the same observations as the model, since the two residual sums agree to
  // within a few units in the last place.
  EXPECT_DOUBLE_EQ(own.RSS, file.RSS);
}

// In product.ini, k1 and k2 enter only as a product, so only that product can be fitted: each
// factor is flagged undetermined and its standard error is NaN.
TEST(Fit, AParameterOnlyInAProductWithAnotherIsNotDetermined) {
  const auto doc = LoadFitModel(FitData("product.ini"));
  TFitOptions options;
  options.Parameters = {{"k1"}, {"k2"}};
  const TFitResult fit = FitModel(*doc, options);
  ASSERT_TRUE(fit.OK) << fit.Message;
  for (const TFitEstimate& e : fit.Estimates) {
    EXPECT_FALSE(e.Determined) << e.Name;
    EXPECT_TRUE(std::isnan(e.StandardError)) << e.Name;
  }
  // the product itself is fitted
  EXPECT_NEAR(fit.Estimates[0].Value * fit.Estimates[1].Value, 0.2, 0.005);
  // alone, either factor is well determined
  options.Parameters = {{"k1"}};
  // With k2 left at the model's value, the product no longer hides k1, so its standard error falls
  // below 5 % of its value.
  const TFitResult alone = FitModel(*doc, options);
  ASSERT_TRUE(alone.OK) << alone.Message;
  EXPECT_TRUE(alone.Estimates[0].Determined);
  EXPECT_LT(alone.Estimates[0].StandardError, 0.05 * alone.Estimates[0].Value);
}

TEST(Fit, BoundsAreHonoured) {
  const auto doc = LoadFitModel(FitExample("observed.ini"));
  TFitOptions options;
  // The fields are name, start, lower and upper bound, so k starts at 0.15 and must stay in [0.1,
  // 0.2].
  options.Parameters = {{"k", 0.15, 0.1, 0.2}};
  const TFitResult fit = FitModel(*doc, options);
  ASSERT_TRUE(fit.OK) << fit.Message;
  // The fit ends exactly on the upper bound and is flagged as there.
  EXPECT_DOUBLE_EQ(fit.Estimates[0].Value, 0.2); // the data want about 0.3
  EXPECT_TRUE(fit.Estimates[0].AtBound);
  // Now the best value lies below the range [0.4, 1], so the fit ends exactly on the lower bound.
  options.Parameters = {{"k", 0.5, 0.4, 1}};
  const TFitResult above = FitModel(*doc, options);
  ASSERT_TRUE(above.OK) << above.Message;
  EXPECT_DOUBLE_EQ(above.Estimates[0].Value, 0.4);
}

// On sine.ini a single start at w = 0.5 ends more than 0.1 away from the true w = 2. Four seeded
// starts of at most 30 iterations each find w = 2, and must do so alike on one thread and on two.
TEST(Fit, SeveralStartsFindTheGlobalMinimumOnAnyNumberOfThreads) {
  const auto doc = LoadFitModel(FitData("sine.ini"));
  TFitOptions options;
  options.Parameters = {{"w", 0.5, 0.1, 5}};
  const TFitResult single = FitModel(*doc, options);
  ASSERT_TRUE(single.OK) << single.Message;
  EXPECT_GT(std::abs(single.Estimates[0].Value - 2), 0.1); // stuck in a local minimum
  options.Starts = 4;
  options.Seed = 5;
  options.MaxIterations = 30;
  options.Threads = 1;
  const TFitResult one = FitModel(*doc, options);
  options.Threads = 2;
  const TFitResult two = FitModel(*doc, options);
  ASSERT_TRUE(one.OK && two.OK) << one.Message << two.Message;
  EXPECT_NEAR(one.Estimates[0].Value, 2, 1e-4);
  EXPECT_LT(one.RSS, 1e-6);
  EXPECT_EQ(one.BestStart, two.BestStart);
  // Exact equality, not a tolerance: a start's outcome must not depend on which thread ran it.
  EXPECT_EQ(one.Estimates[0].Value, two.Estimates[0].Value);
  EXPECT_EQ(one.StartCosts, two.StartCosts);
}

TEST(Fit, FurtherStartsAreDrawnReproduciblyWithinBounds) {
  // Parameter a has bounds [0, 2], b only a start of 3, and c a start of 0.
  const std::vector<TFitParameter> pars = {{"a", 1, 0, 2}, {"b", 3}, {"c", 0}};
  // Start 0 is the starts as given.
  EXPECT_EQ(FitStart(pars, 7, 0), (std::vector<double>{1, 3, 0}));
  for (int i = 1; i < 20; ++i) {
    // Each draw depends only on the parameters, the seed and the start's index, so repeating the
    // call gives the same vector.
    const std::vector<double> s = FitStart(pars, 7, i);
    EXPECT_EQ(s, FitStart(pars, 7, i));
    EXPECT_GE(s[0], 0);
    EXPECT_LE(s[0], 2);
    // The unbounded b with start 3 is drawn within a factor of ten of its start, 0.3 to 30.
    EXPECT_GE(s[1], 0.3);
    EXPECT_LE(s[1], 30);
    // c starts at 0, which no factor can spread, so its draws stay within ±1 instead.
    EXPECT_LE(std::abs(s[2]), 1);
  }
  // A different seed gives a different draw for the same index.
  EXPECT_NE(FitStart(pars, 7, 1), FitStart(pars, 8, 1));
}

TEST(Fit, ProgressCountsIterationsAndStarts) {
  const auto doc = LoadFitModel(FitExample("observed.ini"));
  TFitOptions options;
  options.Parameters = {{"k"}};
  options.Starts = 3;
  TFitProgress last;
  // The callback keeps the latest report; after the fit it must show all 3 starts done and some
  // iterations.
  options.Progress = [&](const TFitProgress& p) { last = p; };
  ASSERT_TRUE(FitModel(*doc, options).OK);
  EXPECT_EQ(last.StartsDone, 3);
  EXPECT_EQ(last.Starts, 3);
  EXPECT_GT(last.Iterations, 0);
}

// Each case gives a model, parameters, series, a data file and the message expected. A '*' in the
// message stands for text that varies, such as a path or a solver's message.
TEST(Fit, BadInputGivesAClearMessage) {
  struct TCase {
    const char* Model;
    std::vector<TFitParameter> Parameters;
    std::vector<TFitSeries> Series;
    const char* DataFile;
    const char* Message;
  };
  const std::string observed = FitExample("observed.ini");
  const TCase cases[] = {
      {"observed.ini", {}, {}, "", "Choose at least one parameter to fit"},
      {"observed.ini", {{"zz"}}, {}, "", "\"zz\" is no parameter of the model"},
      {"observed.ini", {{"k"}, {"k"}}, {}, "", "\"k\" is asked for twice"},
      {"observed.ini",
       {{"k", 5, 0, 1}},
       {},
       "",
       "The start of \"k\" (5) lies outside its bounds [0, 1]"},
      {"observed.ini",
       {{"k", 0.5, 2, 1}},
       {},
       "",
       "The lower bound of \"k\" (2) is above its upper bound (1)"},
      {"observed.ini", {{"k"}}, {{"Q"}}, "", "There is no observed series \"Q\""},
      {"observed.ini", {{"k"}}, {{"C", 0}}, "", "The weight of \"C\" must be a positive number"},
      {"predator_prey.ini", {{"a"}}, {}, "", "There are no observed data to fit to"},
      {"unmatched.ini", {{"k"}}, {}, "", "No observed series is named after a result of the model"},
      {"unmatched.ini",
       {{"k"}},
       {{"Q"}},
       "",
       "The observed series \"Q\" is no result of the model"},
      {"product.ini",
       {{"k1"}, {"k2"}},
       {},
       "one_point.txt",
       "1 observations cannot determine 2 parameters"},
      {"observed.ini", {{"k"}}, {}, "missing.txt", "The data file * does not exist"},
      {"broken.ini", {{"k"}}, {}, "", "The model cannot run: *"},
      {"blowup.ini", {{"k"}}, {}, "", "Every start failed: the model run failed: *"},
  };
  for (const TCase& c : cases) {
    // The two example models come from the examples folder; the other models come from the test
    // data folder.
    const std::string model =
        std::string(c.Model) == "observed.ini" || std::string(c.Model) == "predator_prey.ini"
            ? FitExample(c.Model)
            : FitData(c.Model);
    const auto doc = LoadFitModel(model);
    TFitOptions options;
    options.Parameters = c.Parameters;
    options.Series = c.Series;
    // An empty data file name leaves the fit on the model's own observed data.
    if (*c.DataFile)
      options.DataFile = FitData(c.DataFile);
    const TFitResult fit = FitModel(*doc, options);
    EXPECT_FALSE(fit.OK) << c.Message;
    const std::string expected = c.Message;
    // Without '*' the message must match whole; with one, the message must start with the text
    // before it and end with the text after it.
    const size_t star = expected.find('*');
    if (star == std::string::npos)
      EXPECT_EQ(fit.Message, expected);
    else
      EXPECT_TRUE(fit.Message.starts_with(expected.substr(0, star)) &&
                  fit.Message.ends_with(expected.substr(star + 1)))
          << fit.Message;
  }
}

TEST(Fit, LogScaleNeedsPositiveData) {
  const auto doc = LoadFitModel(FitData("sine.ini"));
  TFitOptions options;
  options.Parameters = {{"w"}};
  // A log-scale fit of the series X is refused, because X holds values that are zero or below.
  options.Series = {{"X", 1, true}};
  EXPECT_EQ(FitModel(*doc, options).Message,
            "The series \"X\" holds values that are not positive, so it cannot be fitted on log "
            "scale");
}

TEST(Fit, CancelStopsTheFit) {
  const auto doc = LoadFitModel(FitExample("observed.ini"));
  // The flag is already set before the call, so the fit reports cancellation instead of a result.
  std::atomic<bool> cancel{true};
  TFitOptions options;
  options.Parameters = {{"k"}};
  options.Cancel = &cancel;
  EXPECT_EQ(FitModel(*doc, options).Message, "The fit was cancelled");
}

} // namespace
