// Monte Carlo ensembles: reading distributions, percentiles, reproducible bands, failed runs.
#include "analysis/ensemble.h"
#include "analysis/parallel_runs.h"
#include "analysis/percentile_bands.h"
#include "modelfile/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

namespace {

// One reading case: the text and the kind and two parameters it must parse to.
struct TDistributionCase {
  const char* Text;
  TDistributionKind Kind;
  double A, B;
};

TEST(Distribution, ReadsEveryKindFromText) {
  const TDistributionCase cases[] = {
      {"uniform(1,2)", TDistributionKind::Uniform, 1, 2},
      {" Normal( 0.6 , 0.05 ) ", TDistributionKind::Normal, 0.6, 0.05},
      {"lognormal(-1e-1,+2)", TDistributionKind::LogNormal, -0.1, 2},
      {"LOGNORMAL(0,1)", TDistributionKind::LogNormal, 0, 1},
  };
  // The cases cover spaces around the name and numbers, any case of the name, and signed or
  // exponent numbers such as "-1e-1" and "+2".
  for (const TDistributionCase& c : cases) {
    const TDistributionParse parse = ParseDistribution(c.Text);
    ASSERT_TRUE(parse.OK) << c.Text << ": " << parse.Message;
    EXPECT_EQ(parse.Value.Kind, c.Kind) << c.Text;
    EXPECT_EQ(parse.Value.A, c.A) << c.Text;
    EXPECT_EQ(parse.Value.B, c.B) << c.Text;
    // The text written back for the parsed value must parse to the same kind and exactly the same
    // numbers, so no digits are lost for these values.
    const TDistributionParse again = ParseDistribution(DistributionText(parse.Value));
    EXPECT_TRUE(again.OK && again.Value.Kind == c.Kind && again.Value.A == c.A &&
                again.Value.B == c.B)
        << DistributionText(parse.Value);
  }
}

TEST(Distribution, BadTextSaysWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "write uniform(a,b), normal(mean,sd) or lognormal(mu,sigma)"},
      {"gamma(1,2)", "write uniform(a,b)"},
      {"normal 1,2", "write uniform(a,b)"},
      {"normal(1)", "normal takes two numbers, not 1"},
      {"uniform(1,2,3)", "uniform takes two numbers, not 3"},
      {"normal(a,1)", "must be finite numbers"},
      {"normal(1,inf)", "must be finite numbers"},
      {"normal(1,)", "must be finite numbers"},
      {"normal(1,0)", "standard deviation of normal(mean,sd) must be above 0"},
      {"normal(1,-2)", "standard deviation of normal(mean,sd) must be above 0"},
      {"lognormal(0,0)", "sigma of lognormal(mu,sigma) must be above 0"},
      {"uniform(2,2)", "uniform(a,b) needs a below b"},
      {"uniform(3,1)", "uniform(a,b) needs a below b"},
  };
  for (const auto& [text, message] : cases) {
    const TDistributionParse parse = ParseDistribution(text);
    EXPECT_FALSE(parse.OK) << text;
    // Messages are matched by substring, so each expected text may be any part of the message; the
    // empty text and unknown forms share the same opening advice.
    EXPECT_NE(parse.Message.find(message), std::string::npos) << text << ": " << parse.Message;
  }
}

// Mean and standard deviation of many draws, within five standard errors.
TEST(Distribution, DrawsHaveTheirDistributionsMoments) {
  // Expected moments: uniform sd is (b - a) / sqrt(12). The log-normal mean is exp(mu + sigma²/2),
  // here 0.2 + 0.09/2 = 0.245, and its sd is the mean times sqrt(exp(sigma²) - 1), with sigma² =
  // 0.09.
  const struct {
    TDistribution Distribution;
    double Mean, Sd;
  } cases[] = {
      {{TDistributionKind::Uniform, 2, 5}, 3.5, 3 / std::sqrt(12.0)},
      {{TDistributionKind::Normal, -1, 0.5}, -1, 0.5},
      {{TDistributionKind::LogNormal, 0.2, 0.3},
       std::exp(0.2 + 0.045),
       std::exp(0.2 + 0.045) * std::sqrt(std::exp(0.09) - 1)},
  };
  // With n = 100000 the mean tolerance is 5 sd / sqrt(n), about 0.0079 for normal(-1, 0.5); the sd
  // must lie within 2 % of its value.
  constexpr int n = 100000;
  for (const auto& c : cases) {
    // A fresh generator with seed 7 for each case, so the sums are the same on every run.
    std::mt19937_64 bits(7);
    double sum = 0, squares = 0;
    for (int i = 0; i < n; ++i) {
      const double x = Draw(c.Distribution, bits);
      if (c.Distribution.Kind == TDistributionKind::Uniform) {
        // Uniform draws must stay in [a, b), so 5 itself must never appear.
        ASSERT_TRUE(x >= 2 && x < 5) << x;
      }
      sum += x;
      squares += x * x;
    }
    const double mean = sum / n;
    // Population sd from the running sums, E[x²] - mean².
    const double sd = std::sqrt(squares / n - mean * mean);
    EXPECT_NEAR(mean, c.Mean, 5 * c.Sd / std::sqrt(n)) << DistributionText(c.Distribution);
    EXPECT_NEAR(sd, c.Sd, 0.02 * c.Sd) << DistributionText(c.Distribution);
  }
}

// The draws are arithmetic on the generator's standard bits, the same with any library.
TEST(Distribution, DrawsAreFixedFunctionsOfTheGeneratorsBits) {
  // bits feeds the functions under test, and copy yields the raw words the expected values are
  // computed from.
  std::mt19937_64 bits(5489);
  std::mt19937_64 copy(5489);
  const std::uint64_t first = copy(); // 14514284786278117030 for every library
  ASSERT_EQ(first, 14514284786278117030ull);
  // DrawUniform01 must be exactly the first word shifted right by 11 and divided by the constant,
  // with nothing else changing the result.
  EXPECT_EQ(DrawUniform01(bits), static_cast<double>(first >> 11) / 9007199254740992.0);
  // Assigning a fresh generator restarts copy at the same first word; u1 is one minus the first
  // uniform and u2 the second.
  const double u1 = 1 - DrawUniform01(copy = std::mt19937_64(5489));
  const double u2 = DrawUniform01(copy);
  // bits restarts too, so the normal draw reads the same two words. It must equal 1 + 2 sqrt(-2 ln
  // u1) cos(2 pi u2), the Box–Muller cosine form, bit for bit.
  bits.seed(5489);
  EXPECT_EQ(Draw({TDistributionKind::Normal, 1, 2}, bits),
            1 + 2 * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2));
}

TEST(Percentiles, InterpolateLinearlyBetweenOrderStatistics) {
  const struct {
    std::vector<double> Values;
    std::vector<double> Ps, Expected;
  } cases[] = {
      {{4, 1, 3, 2}, {0, 5, 25, 50, 75, 95, 100}, {1, 1.15, 1.75, 2.5, 3.25, 3.85, 4}},
      {{7}, {5, 50, 95}, {7, 7, 7}},
      {{2, 2, 2, 10, 2}, {25, 50, 75, 95}, {2, 2, 2, 8.4}},
      {{10, 0}, {5, 50, 95}, {0.5, 5, 9.5}},
      {{5, 3, 1, 4, 2, 0, 9, 8, 7, 6}, {5, 25, 50, 75, 95}, {0.45, 2.25, 4.5, 6.75, 8.55}},
  };
  for (const auto& c : cases) {
    std::vector<double> values = c.Values;
    std::vector<double> found(c.Ps.size());
    // SelectPercentiles works on a writable copy, leaving c.Values untouched for the single calls
    // below.
    SelectPercentiles(values.data(), values.size(), c.Ps, found.data());
    for (size_t i = 0; i < c.Ps.size(); ++i) {
      EXPECT_NEAR(found[i], c.Expected[i], 1e-12) << "p" << c.Ps[i];
      std::vector<double> single = c.Values;
      // Single Percentile calls, each on a fresh copy, must give exactly the values found all at
      // once.
      EXPECT_EQ(Percentile(single, c.Ps[i]), found[i]) << "p" << c.Ps[i];
    }
  }
  std::vector<double> none;
  // No values give NaN.
  EXPECT_TRUE(std::isnan(Percentile(none, 50)));
}

// Large samples guess where each percentile lies from a subsample: whether the guess holds
// (smooth, skewed, discrete values, a few far apart, all alike) or misses (a subsample unlike the
// rest), the percentiles are those of a full sort.
TEST(Percentiles, LargeSamplesGiveThoseOfAFullSort) {
  std::mt19937_64 bits(9);
  const std::vector<double> ps(EnsemblePercentiles.begin(), EnsemblePercentiles.end());
  // Shapes: smooth uniform, heavy-tailed log-normal, five discrete values, a 1e9 spike every
  // thousandth value among small repeats, all equal, strictly descending, and every eighth value
  // zero among rising ones.
  const std::function<double(size_t)> shapes[] = {
      [&](size_t) { return DrawUniform01(bits); },
      [&](size_t) {
        return Draw({TDistributionKind::LogNormal, 0, 2}, bits);
      },
      [&](size_t) { return std::floor(5 * DrawUniform01(bits)); },
      [&](size_t i) { return i % 1000 == 0 ? 1e9 : static_cast<double>(i % 7); },
      [&](size_t) { return 3.0; },
      [&](size_t i) { return -static_cast<double>(i); },
      [&](size_t i) { return i % 8 == 0 ? 0.0 : 1.0 + i; }, // a subsample unlike the rest
  };
  // 2048 and 2049 differ by one value, so at p50 h is 1023.5 for one size and 1024 for the other:
  // between two values, then on one.
  for (size_t n : {2048u, 2049u, 10000u}) {
    for (size_t shape = 0; shape < std::size(shapes); ++shape) {
      std::vector<double> values(n);
      for (size_t i = 0; i < n; ++i)
        values[i] = shapes[shape](i);
      std::vector<double> sorted = values;
      std::sort(sorted.begin(), sorted.end());
      std::vector<double> found(ps.size());
      SelectPercentiles(values.data(), n, ps, found.data());
      for (size_t i = 0; i < ps.size(); ++i) {
        // The expected value comes from a full sort with the same interpolation rule. Equality is
        // exact, so the selection must reproduce this arithmetic, not just come close.
        const double h = (n - 1) * ps[i] / 100;
        const size_t low = static_cast<size_t>(h);
        // low + 1 < n guards p100, where h = n - 1 has no next value.
        const double expected =
            low + 1 < n ? sorted[low] + (h - low) * (sorted[low + 1] - sorted[low]) : sorted[low];
        EXPECT_EQ(found[i], expected) << "n " << n << ", shape " << shape << ", p" << ps[i];
      }
    }
  }
}

// A model document from equation and command lines.
std::unique_ptr<TModelDocument> Document(std::vector<std::string> model,
                                         std::vector<std::string> commands) {
  auto doc = std::make_unique<TModelDocument>();
  doc->ModelLines = std::move(model);
  doc->CommandLines = std::move(commands);
  return doc;
}

TEnsembleParameter Drawn(const std::string& name, const std::string& distribution) {
  const TDistributionParse parse = ParseDistribution(distribution);
  // A text that fails to parse is flagged, but its value is still returned so the caller can go
  // on.
  EXPECT_TRUE(parse.OK) << parse.Message;
  return {name, parse.Value};
}

TEnsembleResult Ensemble(const TModelDocument& doc, const TEnsembleRequest& request,
                         int copies = 1) {
  // Runs the request on a TModelCopies of the document; callers pass the thread count as the
  // number of copies.
  TModelCopies models(doc, copies);
  return RunEnsemble(models, request);
}

std::string BandsText(const TEnsembleResult& result) {
  std::ostringstream out;
  WriteBandsTable(result, out);
  return out.str();
}

// simtime 0 5 20 gives the 21 output times checked below; Y is not a state variable, so it appears
// only when named.
const std::unique_ptr<TModelDocument> Noisy =
    Document({"X' = r*X - k*X + 0.2*randn;", "Y = 2*X;"},
             {"r = 0.3;", "k = 0.1;", "X = 1;", "simtime 0 5 20", "solver euler 0.05"});

TEST(Ensemble, BandsAreTheSameOnAnyNumberOfThreads) {
  TEnsembleRequest request;
  request.Parameters = {Drawn("r", "normal(0.3,0.1)"), Drawn("k", "uniform(0,0.2)")};
  request.Outputs = {"X", "Y"};
  request.Runs = 57;
  request.Seed = 11;
  std::string first;
  // The same seed on 1, 2 and 3 threads, each with as many model copies, must give identical
  // tables; the one-thread table is kept for comparison.
  for (int threads : {1, 2, 3}) {
    request.Threads = threads;
    const TEnsembleResult result = Ensemble(*Noisy, request, threads);
    ASSERT_TRUE(result.OK) << result.Message;
    EXPECT_EQ(result.Message, "");
    EXPECT_EQ(result.RunsSucceeded, 57);
    EXPECT_EQ(result.Times.size(), 21u);
    if (threads == 1)
      first = BandsText(result);
    else
      EXPECT_EQ(BandsText(result), first) << threads << " threads";
  }
  // Header: t, then p5 to p95 for each output in the order requested.
  EXPECT_EQ(first.substr(0, first.find('\n')),
            "t,X_p5,X_p25,X_p50,X_p75,X_p95,Y_p5,Y_p25,Y_p50,Y_p75,Y_p95");
  // Another seed must change the table, showing the seed reaches the draws.
  request.Seed = 12;
  EXPECT_NE(BandsText(Ensemble(*Noisy, request)), first) << "another seed draws other values";
}

TEST(Ensemble, BandsAreOrderedAndEveryStateVariableIsShownByDefault) {
  TEnsembleRequest request;
  request.Parameters = {Drawn("r", "uniform(0,0.5)")};
  request.Runs = 40;
  const TEnsembleResult result = Ensemble(*Noisy, request);
  ASSERT_TRUE(result.OK) << result.Message;
  // With no outputs named, only the state variable X is shown.
  ASSERT_EQ(result.Outputs, std::vector<std::string>{"X"});
  const TPercentileBand& band = result.Bands.front();
  // At each time the percentile rows must be in non-decreasing order.
  for (size_t k = 0; k < result.Times.size(); ++k)
    for (size_t i = 1; i < band.Values.size(); ++i)
      EXPECT_LE(band.Values[i - 1][k], band.Values[i][k]) << k;
  EXPECT_EQ(band.P50().front(), 1) << "every run starts at X = 1";
}

TEST(Ensemble, ModelWithoutOutputStepsGetsAHundredTimes) {
  const auto doc = Document({"X' = -r*X;"}, {"r = 1;", "X = 1;", "simtime 0 2"});
  TEnsembleRequest request;
  request.Parameters = {Drawn("r", "uniform(0.5,1.5)")};
  request.Runs = 3;
  const TEnsembleResult result = Ensemble(*doc, request);
  ASSERT_TRUE(result.OK) << result.Message;
  // simtime 0 2 has no step count, so EnsembleDefaultOutputSteps applies. The hundred in the name
  // puts index 50 at t = 1.
  ASSERT_EQ(result.Times.size(), EnsembleDefaultOutputSteps + 1u);
  EXPECT_EQ(result.Times[50], 1);
  EXPECT_EQ(result.Times.back(), 2);
}

TEST(Ensemble, BadInputGivesClearMessages) {
  const auto broken = Document({"X' = nosuch*X;"}, {"X = 1;"});
  const auto noStates = Document({"Y = a*2;"}, {"a = 1;", "simtime 0 1 10"});
  const struct {
    const TModelDocument* Doc;
    std::vector<TEnsembleParameter> Parameters;
    std::vector<std::string> Outputs;
    std::int64_t Runs;
    const char* Message;
  } cases[] = {
      {Noisy.get(),
       {Drawn("q", "normal(1,1)")},
       {},
       10,
       "The model has no parameter \"q\"; its parameters are: r, k"},
      {Noisy.get(),
       {Drawn("r", "normal(1,1)"), Drawn("r", "uniform(0,1)")},
       {},
       10,
       "The parameter r is drawn twice"},
      {Noisy.get(), {}, {}, 10, "Choose at least one parameter to draw"},
      {Noisy.get(), {Drawn("r", "normal(1,1)")}, {}, 0, "An ensemble needs at least 1 run, not 0"},
      {Noisy.get(),
       {Drawn("r", "normal(1,1)")},
       {"Z"},
       10,
       "The model has no variable \"Z\" to show; its variables are: X, Y"},
      {noStates.get(),
       {Drawn("a", "normal(1,1)")},
       {},
       10,
       "The model has no state variables: name the outputs to show"},
      {broken.get(), {Drawn("r", "normal(1,1)")}, {}, 10, "The model cannot run: "},
  };
  // Each case must fail with a message that begins as given. The broken model's message continues
  // with the model's own error, and the first lists r and k in the order they are set in the
  // commands.
  for (const auto& c : cases) {
    TEnsembleRequest request;
    request.Parameters = c.Parameters;
    request.Outputs = c.Outputs;
    request.Runs = c.Runs;
    const TEnsembleResult result = Ensemble(*c.Doc, request);
    EXPECT_FALSE(result.OK) << c.Message;
    EXPECT_TRUE(result.Message.starts_with(c.Message)) << result.Message;
  }
}

// X' = r*X^2 from X = 1 grows without bound at t = 1/r, within the run for r > 0.5.
const std::unique_ptr<TModelDocument> BlowsUp =
    Document({"X' = r*X^2;"}, {"r = 0.1;", "X = 1;", "simtime 0 2 10"});

TEST(Ensemble, FailedRunsAreCountedAndReportedWithTheirDraws) {
  TEnsembleRequest request;
  // r from uniform(0, 0.6) blows up at t = 1/r, inside the 0..2 run only for r above 0.5, so some
  // but not all of the 60 runs should fail.
  request.Parameters = {Drawn("r", "uniform(0,0.6)")};
  request.Runs = 60;
  request.Seed = 3;
  request.KeepRuns = true;
  const TEnsembleResult result = Ensemble(*BlowsUp, request, 2);
  ASSERT_TRUE(result.OK) << result.Message;
  const std::int64_t failed = static_cast<std::int64_t>(result.Failures.size());
  ASSERT_GT(failed, 0);
  ASSERT_LT(failed, 60);
  EXPECT_EQ(result.RunsSucceeded + failed, 60);
  EXPECT_EQ(result.Message, std::to_string(failed) + " of 60 runs failed; the bands show the " +
                                std::to_string(60 - failed) + " that ran");
  for (const TEnsembleFailure& f : result.Failures) {
    ASSERT_EQ(f.Values.size(), 1u);
    // The bound is set slightly below 0.5.
    EXPECT_GT(f.Values[0], 0.49) << "only a fast growth blows up";
    // Each failure keeps the value drawn for its run, the same as the result's Drawn table holds
    // for parameter 0.
    EXPECT_EQ(f.Values[0], result.Drawn(f.Run, 0));
    EXPECT_FALSE(f.Message.empty());
    EXPECT_EQ(result.RunStates[f.Run], TEnsembleRunState::Failed);
  }
  // the bands hold only finite values of the runs that ran
  for (const std::vector<double>& values : result.Bands.front().Values)
    for (double v : values)
      EXPECT_TRUE(std::isfinite(v));
  std::ostringstream runs;
  WriteRunsTable(result, runs);
  const std::string table = runs.str();
  EXPECT_TRUE(table.starts_with("run,r,X,error\n0,")) << table.substr(0, 40);
  // A header plus one line per run, failed or not, gives 61 newlines for 60 runs.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 61);
}

TEST(Ensemble, AllRunsFailingIsAnError) {
  TEnsembleRequest request;
  // r in [5, 6) blows up before t = 0.2, so every run fails, and the whole ensemble is an error
  // naming run 0's draw.
  request.Parameters = {Drawn("r", "uniform(5,6)")};
  request.Runs = 4;
  const TEnsembleResult result = Ensemble(*BlowsUp, request);
  EXPECT_FALSE(result.OK);
  EXPECT_TRUE(result.Message.starts_with("All 4 runs failed; run 0 (r = ")) << result.Message;
  EXPECT_EQ(result.Failures.size(), 4u);
}

TEST(Ensemble, CancelKeepsUnfinishedRunsOutOfTheBands) {
  TEnsembleRequest request;
  request.Parameters = {Drawn("r", "uniform(0,0.5)")};
  request.Runs = 1000;
  request.KeepRuns = true;
  std::atomic<bool> cancel{false};
  TModelCopies models(*Noisy, 1);
  const TEnsembleResult result =
      RunEnsemble(models, request, &cancel, [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, 1000);
        if (done == 5)
          cancel = true;
      });
  ASSERT_TRUE(result.OK) << result.Message;
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.RunsSucceeded, 5);
  EXPECT_EQ(result.Message, "Cancelled after 5 of 1000 runs; the bands show the 5 that ran");
  EXPECT_EQ(std::count(result.RunStates.begin(), result.RunStates.end(), TEnsembleRunState::OK), 5);
}

// Exponential growth X' = r*X with a log-normal rate: X(t) = X0 exp(r t) is monotone in r, so
// its percentiles are X0 exp(t exp(mu + sigma z_p)). The sample percentile of n runs has standard
// error sqrt(p(1-p)/n) / f(x_p), with f the density of X(t) at the percentile; the bands must lie
// within four of them.
TEST(Ensemble, LogNormalGrowthMatchesTheAnalyticPercentiles) {
  // ln r is normal(-1.5, 0.4), with X0 = 2, t = 3 and n = 4000 runs.
  constexpr double mu = -1.5, sigma = 0.4, x0 = 2, t = 3;
  constexpr std::int64_t n = 4000;
  const auto growth =
      Document({"X' = r*X;"}, {"r = 0.2;", "X = 2;", "simtime 0 3 3", "solver ode45 1e-10 1e-10"});
  TEnsembleRequest request;
  request.Parameters = {{"r", {TDistributionKind::LogNormal, mu, sigma}}};
  request.Runs = n;
  request.Seed = 2026;
  const TEnsembleResult result = Ensemble(*growth, request, 2);
  ASSERT_TRUE(result.OK) << result.Message;
  ASSERT_DOUBLE_EQ(result.Times.back(), t);
  // Standard normal z_p for the ensemble's percentiles in order, p5 to p95.
  const double z[] = {-1.6448536269514722, -0.6744897501960817, 0, 0.6744897501960817,
                      1.6448536269514722};
  for (size_t i = 0; i < EnsemblePercentiles.size(); ++i) {
    const double p = EnsemblePercentiles[i] / 100;
    const double r = std::exp(mu + sigma * z[i]);
    // X(t) rises with r, so percentile p of X is X0 exp(r_p t). At p50, r = exp(-1.5) ≈ 0.223, x ≈
    // 3.91, density ≈ 0.399 / 0.0893 / 11.7 ≈ 0.382, standard error ≈ 0.0079 / 0.382 ≈ 0.021,
    // tolerance ≈ 0.083.
    const double x = x0 * std::exp(r * t);
    // density of X(t) at x: phi(z) / (sigma r) for r, times dr/dx = 1 / (t x)
    const double phi = std::exp(-z[i] * z[i] / 2) / std::sqrt(2 * M_PI);
    const double density = phi / (sigma * r) / (t * x);
    const double standardError = std::sqrt(p * (1 - p) / n) / density;
    // Band i at the last output time, t = 3.
    EXPECT_NEAR(result.Bands.front().Values[i].back(), x, 4 * standardError)
        << "p" << EnsemblePercentiles[i];
  }
}

} // namespace
