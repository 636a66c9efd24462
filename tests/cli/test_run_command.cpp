// skizza-cli run: the CSV table of a simulation, its options and its failures.
#include "cli/run_notes.h"
#include "cli_run.h"
#include "sim/simulation.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Splits a CSV row at commas and parses each cell with std::from_chars, which accepts no leading
// blank or plus sign. A cell that does not parse to its end fails the test without stopping it,
// and its value is still pushed, so later column indices stay aligned with the header. An empty
// cell between commas counts as such a failure, while nothing after a trailing comma is read at
// all.
std::vector<double> Numbers(const std::string& row) {
  std::vector<double> values;
  std::istringstream in(row);
  for (std::string cell; std::getline(in, cell, ',');) {
    double v = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    EXPECT_TRUE(ec == std::errc() && end == cell.data() + cell.size()) << cell;
    values.push_back(v);
  }
  return values;
}

// Rows counts data lines only, one per output time with both ends included: logistic's simtime 0
// 30 100 gives 101, and the header makes lines.size() equal Rows + 1.
TEST(RunCommand, EveryScalarExampleRuns) {
  struct TCase {
    const char* File;
    const char* Header;
    size_t Rows;
  };
  // every flow of the drawing has its column, also those the equations hold inline
  for (const TCase c :
       {TCase{"logistic.ini", "t,N,growth", 101}, TCase{"observed.ini", "t,C,decay", 101},
        TCase{"predator_prey.ini", "t,Prey,Pred,predation,birth,death", 501},
        TCase{"boxcar.ini", "t,J,A,mature,recruit,die,stayJ,stayA", 41}}) {
    // An empty Err means the run printed no notes: none of these models draws random numbers or
    // asks for a solver that is not there, so nothing goes to the error stream.
    const TRun r = RunCommand({"run", Example(c.File)});
    EXPECT_EQ(r.Code, cli::exOK) << c.File << ": " << r.Err;
    EXPECT_EQ(r.Err, "") << c.File;
    const std::vector<std::string> lines = Lines(r.Out);
    // ASSERT rather than EXPECT, so lines[0] is only read when the table exists.
    ASSERT_EQ(lines.size(), c.Rows + 1) << c.File;
    EXPECT_EQ(lines[0], c.Header) << c.File;
  }
}

TEST(RunCommand, TheVectorExampleGivesAColumnPerElement) {
  const TRun r = RunCommand({"run", Example("matrix.ini")});
  EXPECT_EQ(r.Code, cli::exOK) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  // 102 lines are the header plus 101 output rows.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0], "t,N(1),N(2),N(3),births(1),births(2),births(3),deaths(1),deaths(2),"
                      "deaths(3)");
  // each class grows on its own: N(i) = N0(i) exp(r(i) t), within the file's tolerance
  const std::vector<double> last = Numbers(lines.back());
  // Dividing by the closed form makes 1e-4 a relative tolerance; for example 10 * exp(6) is about
  // 4034, where a fixed absolute bound would mean something else entirely.
  EXPECT_NEAR(last[1] / (10 * std::exp(6.0)), 1, 1e-4);
  EXPECT_NEAR(last[3] / (2 * std::exp(2.0)), 1, 1e-4);
}

// The model draws randn at every Euler step, so each run reports the seed it used on Err, and
// giving that seed back must reproduce the table.
TEST(RunCommand, ARandomModelRepeatsFromTheSeedItReports) {
  TTempFolder folder;
  const std::string model = (folder.Path / "noisy.ini").string();
  std::ofstream(model) << "%model\nN' = (0.1 + 0.3*randn).*N;\n%commands\nN = 10;\n"
                          "simtime 0 5 5\nsolver euler 0.1\n";
  const TRun first = RunCommand({"run", model});
  ASSERT_EQ(first.Code, cli::exOK) << first.Err;
  const size_t at = first.Err.find("seed: ");
  ASSERT_NE(at, std::string::npos) << first.Err;
  EXPECT_NE(first.Err.find("rand, randn, drawuniform:"), std::string::npos) << first.Err;
  // Takes the text from just after "seed: " (6 characters) to the end of that line: for an Err of
  // "seed: 42\n" at = 0, so the length is 8 - 0 - 6 = 2 and the result is "42". If no newline
  // follows, npos makes substr read to the end.
  const std::string seed = first.Err.substr(at + 6, first.Err.find('\n', at) - at - 6);
  const TRun again = RunCommand({"run", model, "--seed", seed});
  EXPECT_EQ(again.Out, first.Out);
  // Appending a digit gives another seed (42 becomes 421), and with it other random draws.
  EXPECT_NE(RunCommand({"run", model, "--seed", seed + "1"}).Out, first.Out);
}

TEST(RunCommand, TheTableHoldsFullPrecisionNumbers) {
  const TRun r = RunCommand({"run", Example("logistic.ini")});
  const std::vector<std::string> lines = Lines(r.Out);
  ASSERT_GT(lines.size(), 2u);
  // simtime 0 30 100: t = 0.3 k, and N follows the closed form within the file's tolerance
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::vector<double> row = Numbers(lines[k]);
    ASSERT_EQ(row.size(), 3u);
    const double t = row[0];
    // Row k holds t = 30 (k - 1) / 100, so k = 2 gives 0.3. EXPECT_EQ demands the exact double, so
    // the end time must come out as exactly 30.0.
    EXPECT_EQ(t, k == 101 ? 30.0 : 30.0 * static_cast<double>(k - 1) / 100);
    // The closed form starts at 100 / (1 + 9) = 10 at t = 0.
    EXPECT_NEAR(row[1], 100 / (1 + 9 * std::exp(-0.5 * t)), 1e-3);
    // the inflow growth = r*N*(1-N/K), written inline into N' = ...
    EXPECT_DOUBLE_EQ(row[2], 0.5 * row[1] * (1 - row[1] / 100));
  }
  // shortest form: no padding digits
  EXPECT_EQ(lines[1].substr(0, 2), "0,");
  EXPECT_EQ(lines[2].substr(0, 4), "0.3,");
}

TEST(RunCommand, WritesTheTableToAFile) {
  TTempFolder folder;
  const std::string out = (folder.Path / "boxcar.csv").string();
  const TRun r = RunCommand({"run", Example("boxcar.ini"), "-o", out});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  // With -o the table goes to the file only and stdout stays empty.
  EXPECT_EQ(r.Out, "");
  const std::vector<std::string> lines = Lines(ReadFile(out));
  // 42 lines are the header plus 41 rows.
  ASSERT_EQ(lines.size(), 42u);
  // J(t+1) = f*A(t) +J(t) -mature, A(t+1) = mature +A(t) -s*A(t), mature = g*J
  double J = 100, A = 20;
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::vector<double> row = Numbers(lines[k]);
    EXPECT_DOUBLE_EQ(row[1], J);
    EXPECT_DOUBLE_EQ(row[2], A);
    const double mature = 0.3 * J;
    // nextJ is taken before A is overwritten, because both updates need the old A. First step:
    // mature = 30, nextJ = 1.5*20 + 100 - 30 = 100, and A = 30 + 20 - 4 = 46.
    const double nextJ = 1.5 * A + J - mature;
    A = mature + A - 0.2 * A;
    J = nextJ;
  }
}

TEST(RunCommand, SolverAndEndTimeOptions) {
  const TRun r =
      RunCommand({"run", Example("predator_prey.ini"), "--solver", "ode113", "--tend", "5"});
  ASSERT_EQ(r.Code, cli::exOK) << r.Err;
  // ode113 is not available, so the run falls back to ode45 and names both solvers in its note.
  EXPECT_NE(r.Err.find("ode113"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("ode45"), std::string::npos) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  // --tend 5 replaces the model's end time, so the last row starts at t = 5.
  EXPECT_EQ(Numbers(lines.back())[0], 5);

  const TRun rk4 = RunCommand({"run", Example("logistic.ini"), "--solver", "rk4"});
  ASSERT_EQ(rk4.Code, cli::exOK) << rk4.Err;
  // rk4 is available, so no solver note is printed and Err stays empty.
  EXPECT_EQ(rk4.Err, "");
}

TEST(RunCommand, FailuresAndUsage) {
  struct TCase {
    std::vector<std::string> Args;
    int Code;
    const char* Message;
  };
  // Each case gives the arguments, the expected exit code and a text that Err must contain.
  // exUsage covers bad command lines, including "nan" and "inf", which read as numbers but are not
  // finite. exFailed covers arguments that parse but cannot run: a missing file, a folder, or a
  // negative end time.
  for (const TCase& c :
       {TCase{{"run"}, cli::exUsage, "missing model file"},
        TCase{{"run", Example("logistic.ini"), "--tend"}, cli::exUsage, "missing value"},
        TCase{{"run", Example("logistic.ini"), "--tend", "soon"}, cli::exUsage, "number"},
        TCase{{"run", Example("logistic.ini"), "extra"}, cli::exUsage, "too many"},
        TCase{{"run", Example("logistic.ini"), "--tend", "nan"}, cli::exUsage, "finite number"},
        TCase{{"run", Example("logistic.ini"), "--tend", "inf"}, cli::exUsage, "finite number"},
        TCase{{"run", Example("nothing.ini")}, cli::exFailed, "does not exist"},
        TCase{{"run", std::string(SKIZZA_EXAMPLES)}, cli::exFailed, "is a folder"},
        TCase{{"run", Example("logistic.ini"), "--tend", "-1"}, cli::exFailed, "end time"},
        TCase{{"run", Example("logistic.ini"), "--seed"}, cli::exUsage, "missing value"}}) {
    const TRun r = RunCommand(c.Args);
    EXPECT_EQ(r.Code, c.Code) << c.Message;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  }
}

TEST(RunCommand, TheSeedIsAWholeNumberThatFitsSixtyFourBits) {
  // The seed must be plain decimal digits from 0 to 2^64 - 1. "18446744073709551616" is one past
  // the largest value. Signs, fractions, exponents, hex, blanks and the empty string are all
  // refused.
  for (const char* bad : {"-1", "+1", "1.5", "1e3", "0x10", " 7", "7 ", "seven", "",
                          "18446744073709551616", "99999999999999999999999"}) {
    const TRun r = RunCommand({"run", Example("logistic.ini"), "--seed", bad});
    EXPECT_EQ(r.Code, cli::exUsage) << '"' << bad << '"';
    EXPECT_EQ(r.Out, "") << bad;
    // The message quotes the bad text exactly and ends with a newline, and the usage text that
    // follows names [--seed N].
    EXPECT_NE(r.Err.find("--seed needs a whole number from 0 to 18446744073709551615, not " +
                         std::string(bad) + "\n"),
              std::string::npos)
        << r.Err;
    EXPECT_NE(r.Err.find("[--seed N]"), std::string::npos) << r.Err;
  }
  // A model without random numbers takes a seed and says nothing of it.
  const TRun plain = RunCommand({"run", Example("logistic.ini")});
  // The extremes 0 and 2^64 - 1 are accepted as well as an ordinary value. Because the model draws
  // no random numbers, the table must not change and no seed note may appear.
  for (const char* good : {"0", "42", "18446744073709551615"}) {
    const TRun r = RunCommand({"run", Example("logistic.ini"), "--seed", good});
    EXPECT_EQ(r.Code, cli::exOK) << good << ": " << r.Err;
    EXPECT_EQ(r.Err, "") << good;
    EXPECT_EQ(r.Out, plain.Out) << good;
  }
}

TEST(RunCommand, HelpNamesTheSeed) {
  const TRun r = RunCommand({"--help"});
  // The help text must show the full synopsis of run and explain the "seed: N" note.
  EXPECT_NE(r.Out.find("run MODEL [-o OUT.csv] [--solver NAME] [--tend T] [--seed N]"),
            std::string::npos)
      << r.Out;
  EXPECT_NE(r.Out.find("\"seed: N\""), std::string::npos) << r.Out;
}

// The solver that stood in, each word that ran with skizza's meaning, then the seed, one line
// each; the seed only when the run drew random numbers, 0 included.
TEST(RunCommand, NotesOfARun) {
  struct TCase {
    const char* Name;
    TSimResult Result;
    const char* Printed;
  };
  // Builds a TSimResult with only the four fields that PrintRunNotes reads set.
  const auto result = [](std::string solverNote, std::vector<std::string> words, bool random,
                         std::uint64_t seed) {
    TSimResult r;
    r.SolverNote = std::move(solverNote);
    r.WordNotes = std::move(words);
    r.UsesRandom = random;
    r.Seed = seed;
    return r;
  };
  const TCase cases[] = {
      {"nothing to say", result("", {}, false, 99), ""},
      {"random", result("", {}, true, 123456789), "seed: 123456789\n"},
      {"seed 0", result("", {}, true, 0), "seed: 0\n"},
      {"largest seed", result("", {}, true, 18446744073709551615u), "seed: 18446744073709551615\n"},
      {"every note",
       result("The solver ode113 is not available here; the model ran with ode45",
              {"lag: x at t - T from the run's own history", "drawuniform: skizza's own numbers"},
              true, 7),
       "The solver ode113 is not available here; the model ran with ode45\n"
       "lag: x at t - T from the run's own history\n"
       "drawuniform: skizza's own numbers\n"
       "seed: 7\n"},
      {"words only", result("", {"lag: one", "externlag: two"}, false, 7),
       "lag: one\nexternlag: two\n"},
  };
  for (const TCase& c : cases) {
    std::ostringstream err;
    // The solver note comes first, then the word notes in the order given, then the seed, each on
    // its own line.
    cli::PrintRunNotes(c.Result, err);
    EXPECT_EQ(err.str(), c.Printed) << c.Name;
  }
}

// "loaddata 'file'" reads the data file beside the model; a data file that is not there fails
// the run with its name.
TEST(RunCommand, TheDataFileOfLoaddataIsReadOrReported) {
  TTempFolder folder;
  // Each call writes drive.ini at the same path, so the second call replaces the first model. The
  // model takes E from the data file that loaddata names.
  const auto model = [&](const std::string& dataFile) {
    const std::string name = (folder.Path / "drive.ini").string();
    std::ofstream(name) << "%model\ndefextern E 7 -n;\nX' = E;\n%commands\nX = 0;\n"
                           "simtime 0 10 2\nsolver euler 0.5\nloaddata '"
                        << dataFile << "'\n";
    return name;
  };
  // Tab-separated, with a header line and the points (0, 0) and (10, 10), so E(t) = t between
  // them.
  std::ofstream(folder.Path / "drive.txt") << "t\tE\n0\t0\n10\t10\n";
  const TRun read = RunCommand({"run", model("drive.txt")});
  ASSERT_EQ(read.Code, cli::exOK) << read.Err;
  // simtime 0 10 2 prints t = 0, 5 and 10. Euler with step 0.5 sums 0.5*E over the steps: X(5) =
  // 0.5*0.5*(0+1+...+9) = 11.25 and X(10) = 0.25*(0+...+19) = 47.5.
  EXPECT_EQ(Lines(read.Out),
            (std::vector<std::string>{"t,X,E", "0,0,0", "5,11.25,5", "10,47.5,10"}));

  // gone.txt is never written, so the run fails with an empty table and names the file.
  const TRun missing = RunCommand({"run", model("gone.txt")});
  EXPECT_EQ(missing.Code, cli::exFailed);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("gone.txt"), std::string::npos) << missing.Err;
  EXPECT_NE(missing.Err.find("does not exist"), std::string::npos) << missing.Err;
}

} // namespace
