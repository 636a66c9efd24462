/*
 * Drives CheckUnits over small hand-built models and compares its findings and inferred units with
 * exact expected texts. Each test builds a TUnitModel, calls UpdateConnections, then checks under
 * a given time unit, mostly "day". The Mistakes table pairs one builder with the single finding it
 * must produce, including the component the finding is attached to. Listed turns every finding
 * into text, so a failed count prints what was found. Other tests cover models with no finding,
 * inference of missing parameter units, absent or non-time time units, the style of units in
 * messages, and malformed units and expressions.
 */
#include "unit_model_builder.h"
#include "units/unit_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Joins every finding as a "symbol: message" line. An empty result means no finding, so tests can
// compare against "" and print the findings when a count assertion fails.
std::string Listed(const TUnitCheck& check) {
  std::string text;
  for (const TUnitFinding& f : check.Findings)
    text += f.Symbol + ": " + f.Message + "\n";
  return text;
}

// Searches the inferred units linearly by symbol and returns nullptr when the symbol has no entry.
const TInferredUnit* InferredOf(const TUnitCheck& check, const std::string& symbol) {
  for (const TInferredUnit& u : check.Inferred)
    if (u.Symbol == symbol)
      return &u;
  return nullptr;
}

// A population in "ind" that grows by r*N; each mistake changes one thing of it.
void Population(TUnitModel& m, const std::string& rateUnit = "1/day") {
  // N grows by r*N through a flow from a cloud. With the default "1/day" rate and the "day" time
  // unit, r*N gives "ind/day", which is N per day. The default therefore adds no finding, and each
  // mistake row gets exactly one.
  m.State("N", "ind", "10");
  m.Param("r", rateUnit, "0.5");
  // The blank "from" end makes Flow add a cloud as the source, so N is the only state variable the
  // flow reaches.
  m.Flow("growth", "", "N", "r*N");
}

// One row of the mistake table. Kind labels the trace, Build draws the model, and Symbol and
// Message give the single expected finding.
struct TMistake {
  const char* Kind;
  std::function<void(TUnitModel&)> Build;
  const char* Symbol; // the component the finding selects
  const char* Message;
};

// Each builder must yield exactly one finding. For example, "per year beside a time unit of days"
// keeps Population but passes "1/yr", so r*N gives "ind/yr" while N under the "day" time unit
// needs "ind/day".
const TMistake Mistakes[] = {
    {"flow without per-time",
     [](TUnitModel& m) {
       m.State("N", "ind", "10");
       m.Param("K", "ind", "100");
       m.Flow("inflow", "", "N", "K");
     },
     "inflow",
     "The flow inflow needs the unit \"ind/day\" (the unit of N per day) but its equation "
     "gives \"ind\"."},
    {"per year beside a time unit of days", [](TUnitModel& m) { Population(m, "1/yr"); }, "growth",
     "The flow growth needs the unit \"ind/day\" (the unit of N per day) but its equation "
     "gives \"ind/yr\"."},
    {"exp of a quantity",
     [](TUnitModel& m) {
       Population(m);
       m.Aux("boost", "", "exp(N)");
     },
     "boost",
     "In the equation of boost, the argument of exp must be dimensionless but has the unit "
     "\"ind\"."},
    {"stated auxiliary unit wrong",
     [](TUnitModel& m) {
       Population(m);
       m.Param("A", "ha", "20");
       // N/A gives "ind/ha", which has the same dimension as the stated "ind/km2" but a different
       // scale, and that still counts as a mistake.
       m.Aux("dens", "ind/km2", "N/A");
     },
     "dens",
     "The auxiliary variable dens is stated in \"ind/km2\" but its equation gives \"ind/ha\"."},
    {"missing unit",
     [](TUnitModel& m) {
       // With no unit on N, the finding is attached to N itself rather than to its flow.
       m.State("N", "", "10");
       m.Param("r", "1/day", "0.5");
       m.Flow("growth", "", "N", "r*N");
     },
     "N", "The state variable N has no unit, so its flows cannot be checked."},
    {"prefix mix",
     [](TUnitModel& m) {
       Population(m);
       m.Param("seed", "g", "3");
       m.Param("food", "kg", "2");
       m.Aux("mass", "", "seed + food");
     },
     "mass",
     "In the equation of mass, \"+\" mixes \"g\" and \"kg\", which differ by a factor of "
     "1000."},
    {"initial value with the wrong unit",
     [](TUnitModel& m) {
       m.Param("W0", "kg", "5");
       // The initial value is the expression W0, so its unit "kg" is compared with N's unit.
       m.State("N", "ind", "W0");
       m.Param("r", "1/day", "0.5");
       m.Flow("growth", "", "N", "r*N");
     },
     "N", "The initial value of N gives \"kg\" but the state variable is in \"ind\"."},
    {"unit text that does not parse",
     [](TUnitModel& m) {
       Population(m);
       m.Param("v", "m/s*2", "1");
     },
     "v", "The unit \"m/s*2\" of v is no unit text; write it as factors such as \"kg m-2\"."},
    {"discrete flow per time",
     [](TUnitModel& m) {
       m.State("N", "ind", "10");
       m.Param("r", "1/day", "0.5");
       // A ctTrain flow needs the unit of N per step, not per time, so r*N in "ind/day" is
       // reported.
       m.Flow("births", "", "N", "r*N", "", ctTrain);
     },
     "births",
     "The flow births needs the unit \"ind\" (the unit of N per step) but its equation gives "
     "\"ind/day\"."},
    {"sum of different dimensions",
     [](TUnitModel& m) {
       Population(m);
       m.Aux("odd", "", "N + r");
     },
     "odd",
     "In the equation of odd, the operands of \"+\" have different units: \"ind\" and "
     "\"1/day\"."},
    {"branches of iif",
     [](TUnitModel& m) {
       Population(m);
       m.Aux("pick", "", "iif(N > 5, N, r)");
     },
     "pick",
     "In the equation of pick, the operands of iif have different units: \"ind\" and "
     "\"1/day\"."},
    {"power of a quantity that varies",
     [](TUnitModel& m) {
       Population(m);
       m.Param("b", "", "0.75");
       // b is a parameter rather than a constant, so N^b cannot be given a unit.
       m.Aux("scaled", "", "N^b");
     },
     "scaled",
     "In the equation of scaled, a quantity in \"ind\" is raised to a power that is no "
     "constant whole number or simple fraction."},
    {"exponent with a unit",
     [](TUnitModel& m) {
       Population(m);
       m.Aux("grown", "", "2^N");
     },
     "grown",
     "In the equation of grown, the exponent of \"^\" must be dimensionless but has the unit "
     "\"ind\"."},
    {"stated flow unit",
     [](TUnitModel& m) {
       m.State("N", "ind", "10");
       m.Param("r", "1/day", "0.5");
       // r*N gives "ind/day", which fits N under "day". Only the stated "ind/h" disagrees, so the
       // finding concerns the stated unit.
       m.Flow("growth", "", "N", "r*N", "ind/h");
     },
     "growth",
     "The flow growth is stated in \"ind/h\" but the state variable N needs \"ind/day\"."},
};

// A failing ASSERT_EQ on the count ends the whole test, so later rows are not run and front() is
// never read from an empty list.
TEST(UnitCheck, EachMistakeIsFoundOnItsComponent) {
  for (const TMistake& mistake : Mistakes) {
    SCOPED_TRACE(mistake.Kind);
    TUnitModel m;
    mistake.Build(m);
    // Every test here calls this after drawing and before CheckUnits.
    m.Model.UpdateConnections();
    const TUnitCheck check = CheckUnits(m.Model, "day");
    ASSERT_EQ(check.Findings.size(), 1u) << Listed(check);
    const TUnitFinding& f = check.Findings.front();
    EXPECT_EQ(f.Symbol, mistake.Symbol);
    // The finding must also carry the ID of the component with that symbol, not only the matching
    // name.
    EXPECT_EQ(f.ComponentId, m.Model.FindComponent(mistake.Symbol)->ID());
    EXPECT_EQ(f.Message, mistake.Message);
  }
}

TEST(UnitCheck, CorrectModelsGiveNoFinding) {
  const std::function<void(TUnitModel&)> models[] = {
      [](TUnitModel& m) {
        m.State("N", "ind", "10");
        m.Param("r", "1/day", "0.5");
        m.Param("K", "ind", "100");
        // 1-N/K is dimensionless because N and K are both "ind", so r*N*(1-N/K) stays "ind/day".
        m.Flow("growth", "", "N", "r*N*(1-N/K)");
      },
      // Bare numbers adapt, sqrt halves, min takes one unit, t has the time unit.
      [](TUnitModel& m) {
        m.State("A", "m2", "4");
        m.Param("k", "m/day", "0.1");
        m.Aux("side", "m", "sqrt(A)");
        m.Aux("cap", "m", "min(side, 3) + abs(-side)/2");
        // The bare 0 takes the unit of the other branch. k*side*2 is m/day times m, which is
        // m2/day and matches A per day.
        m.Flow("spread", "", "A", "iif(t > 10, 0, k*side*2)");
        m.Param("tau", "day", "10");
        // t/tau is dimensionless because t takes the "day" time unit. A/side^2 is m2 over m2.
        m.Aux("ratio", "", "exp(-t/tau) + log(A/side^2)");
      },
      // Units the library knows: "d" is a day, "t" a tonne, "ha" a hectare.
      [](TUnitModel& m) {
        m.State("B", "t/ha", "1");
        // g in "t ha-1 d-1" equals B per day because "d" and "day" are the same unit. B/tau gives
        // "t/ha" per "d" in the same way.
        m.Param("g", "t ha-1 d-1", "0.2");
        m.Param("tau", "d", "730");
        m.Flow("gain", "", "B", "g");
        m.Flow("loss", "B", "", "B/tau");
      },
  };
  // n numbers the models for SCOPED_TRACE, so a failure names the index of its model.
  int n = 0;
  for (const auto& build : models) {
    SCOPED_TRACE(n++);
    TUnitModel m;
    build(m);
    m.Model.UpdateConnections();
    EXPECT_EQ(Listed(CheckUnits(m.Model, "day")), "");
  }
}

TEST(UnitCheck, ParameterWithoutUnitIsInferredFromItsUse) {
  TUnitModel m;
  m.State("N", "ind", "10");
  m.Param("r", "", "0.5");
  m.Param("K", "", "100");
  // r*N must be "ind/day", which makes r "1/day". 1-N/K must be dimensionless, which gives K N's
  // unit "ind".
  m.Flow("growth", "", "N", "r*N*(1-N/K)");
  m.Model.UpdateConnections();
  const TUnitCheck check = CheckUnits(m.Model, "day");
  EXPECT_EQ(Listed(check), "");
  ASSERT_TRUE(InferredOf(check, "r"));
  EXPECT_EQ(InferredOf(check, "r")->Unit, "1/day");
  EXPECT_EQ(InferredOf(check, "r")->Note, "unit inferred");
  EXPECT_EQ(InferredOf(check, "K")->Unit, "ind");
  EXPECT_EQ(InferredOf(check, "growth")->Unit, "ind/day");
  // N has a stated unit, and its Note stays empty.
  EXPECT_EQ(InferredOf(check, "N")->Note, "");
}

TEST(UnitCheck, WithoutTimeUnitTheFlowRuleIsOffAndOneFindingSaysSo) {
  TUnitModel m;
  m.State("N", "ind", "10");
  m.Param("K", "ind", "100");
  m.Flow("inflow", "", "N", "K");
  m.Model.UpdateConnections();
  // Without a time unit, the "ind" inflow that row one reports is not flagged. The one finding is
  // model-wide and carries ComponentId -1.
  const TUnitCheck check = CheckUnits(m.Model, "");
  ASSERT_EQ(check.Findings.size(), 1u) << Listed(check);
  EXPECT_EQ(check.Findings[0].ComponentId, -1);
  EXPECT_EQ(check.Findings[0].Message,
            "The model has no time unit, so flows are not checked against the units of their "
            "state variables. Set the time unit in the model settings.");
}

TEST(UnitCheck, ATimeUnitThatIsNoTimeTurnsTheFlowRuleOff) {
  // "kg" parses but is no time, and "m/s*2" does not parse at all. In both cases the "1/yr" rate
  // goes unreported and only the time-unit finding remains.
  for (const char* timeUnit : {"kg", "m/s*2"}) {
    TUnitModel m;
    Population(m, "1/yr");
    m.Model.UpdateConnections();
    const TUnitCheck check = CheckUnits(m.Model, timeUnit);
    ASSERT_EQ(check.Findings.size(), 1u) << Listed(check);
    EXPECT_EQ(check.Findings[0].Message,
              "The time unit \"" + std::string(timeUnit) +
                  "\" is no unit of time, so flows are not checked against the units of their "
                  "state variables.");
  }
  // "generation" works as a time unit here. r in "1/generation" makes r*N match N per generation,
  // so nothing is found.
  TUnitModel m;
  m.State("N", "ind", "10");
  m.Param("r", "1/generation", "0.5");
  m.Flow("growth", "", "N", "r*N");
  m.Model.UpdateConnections();
  EXPECT_EQ(Listed(CheckUnits(m.Model, "generation")), "");
}

TEST(UnitCheck, TheModelsTimeUnitIsUsedWhenGiven) {
  TUnitModel m;
  Population(m, "1/yr");
  // The time unit is stored on the model and read back for the check, so "1/yr" rates now fit.
  m.Model.SetTimeUnit("yr");
  m.Model.UpdateConnections();
  EXPECT_EQ(Listed(CheckUnits(m.Model, m.Model.TimeUnit())), "");
}

TEST(UnitCheck, MessagesWriteUnitsInTheModelsStyle) {
  TUnitModel m;
  // Units given in dot style come back in dot style, and the needed unit gains ".day-1".
  m.State("N", "ind.km-2", "10");
  m.Param("K", "ind.km-2", "100");
  m.Flow("inflow", "", "N", "K");
  m.Model.UpdateConnections();
  const TUnitCheck check = CheckUnits(m.Model, "day");
  ASSERT_EQ(check.Findings.size(), 1u) << Listed(check);
  EXPECT_EQ(check.Findings[0].Message,
            "The flow inflow needs the unit \"ind.km-2.day-1\" (the unit of N per day) but its "
            "equation gives \"ind.km-2\".");
}

// Every unit text is tried with every expression, and the unit text also serves as the time unit.
// Empty and bracket texts, overflowing exponents, division by zero and nested powers must still
// return four inferred entries.
TEST(UnitCheck, BadTextsAndExpressionsNeverBreakTheCheck) {
  const char* texts[] = {
      "",  "   ", "/",  "/(", "m-",    "m^", "m2/(s",          "kg**",         "1",
      "-", "µm",  "°C", "#",  "Omega", "a",  "xyz99999999999", "m-99999999999"};
  const char* expressions[] = {"",       "(",    "N+",  "N^N^N^N", "[1 2; 3 4]",           "f(N)",
                               "'text'", "N(1)", "1/0", "2^0.5^N", "sqrt(sqrt(sqrt(N)))^8"};
  for (const char* unit : texts)
    for (const char* expression : expressions) {
      TUnitModel m;
      m.State("N", unit, "1");
      m.Param("r", unit, "1");
      m.Flow("f1", "", "N", expression);
      m.Aux("x", unit, expression);
      m.Model.UpdateConnections();
      const TUnitCheck check = CheckUnits(m.Model, unit);
      EXPECT_EQ(check.Inferred.size(), 4u);
    }
}

} // namespace
