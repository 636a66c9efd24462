// The dimensional check of a model's equations and the rules of the drawing around them.
#include "units/unit_check.h"

#include "scheme/components/components.h"
#include "scheme/equations/statement_text.h"
#include "scheme/model/model.h"
#include "units/unit_expression.h"
#include "units/unit_inference.h"
#include "units/unit_messages.h"
#include "units/unit_quantity.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Only these seven kinds get an entry. Both the constructor and Writer skip every other kind, so
// such components never receive a finding or an inferred unit.
bool IsChecked(TComptype kind) {
  switch (kind) {
  case ctStatevar:
  case ctAuxilvar:
  case ctPermanentVar:
  case ctParameter:
  case ctExternvar:
  case ctFlow:
  case ctTrain:
    return true;
  default:
    return false;
  }
}

// True when the dimension has at least one unit of the modeller's own and no base-unit exponent at
// all. An empty dimension is not own-only.
bool IsOwnOnly(const TDimension& d) {
  return !d.Own.empty() &&
         std::all_of(d.Base.begin(), d.Base.end(), [](const TRational& r) { return r.IsZero(); });
}

// Only these two kinds start with a free unit of their own when their unit text is blank, and only
// these can carry the inferred note.
bool IsValueKind(TComptype kind) {
  return kind == ctParameter || kind == ctExternvar;
}

// What the expression of a kind is called in a message.
std::string ExpressionName(TComptype kind) {
  if (kind == ctStatevar)
    return "initial value";
  return IsValueKind(kind) ? "value" : "equation";
}

// State variables never reach the message that uses this name, because Apply returns earlier for
// them. Permanent variables fall through to the default wording.
std::string KindName(TComptype kind) {
  switch (kind) {
  case ctParameter:
    return "parameter";
  case ctExternvar:
    return "external variable";
  case ctFlow:
  case ctTrain:
    return "flow";
  default:
    return "auxiliary variable";
  }
}

// A state variable at an end of a flow, with the unit it needs of the flow.
struct TNeed {
  // Points at a component of the model, which this struct does not own.
  const TTovalComponent* State;
  TQuantity Unit;
};

// One entry per checked component, in model order. Its index in FEntries is also its index in
// FValues, and it is the number that componentOf answers for its symbol.
struct TEntry {
  TTovalComponent* C = nullptr;
  TUnitReading Stated;
  TUnitExpression Expression;
  std::vector<TNeed> Needs; // of a flow
};

class TChecker {
public:
  // FTimeText is declared before FWriter, and members are initialised in declaration order. Writer
  // therefore already sees the trimmed time text; reordering those fields would hand it an empty
  // string.
  TChecker(const TTovalModel& model, std::string_view timeUnit)
      : FTimeText(TrimUnit(timeUnit)), FWriter(Writer(model, FTimeText)) {
    // Keyed by the raw unit text, so components that share a text have it read only once.
    std::unordered_map<std::string, TUnitReading> readings;
    std::unordered_map<std::string, int> indexOf;
    for (const auto& c : model.ComponentList()) {
      if (!IsChecked(c->TheType()))
        continue;
      TEntry e;
      e.C = c.get();
      // fresh is true only the first time a text is met. Later components with the same text copy
      // the reading stored then.
      const auto [reading, fresh] = readings.try_emplace(c->TheUnit());
      if (fresh)
        reading->second = ReadUnitQuantity(c->TheUnit());
      e.Stated = reading->second;
      // Set by any non-blank text, even one that cannot be read. Run then reports that text
      // instead of saying the model has no units at all.
      FAnyUnit = FAnyUnit || !e.Stated.Blank;
      // With a duplicated symbol, emplace keeps the first index. FlowNeeds compares pointers so
      // that a later component of the same name is not taken for that entry.
      indexOf.emplace(c->Symbol(), static_cast<int>(FEntries.size()));
      FEntries.push_back(std::move(e));
    }
    // An unreadable time text leaves FTime empty, which Run reports as a bad time unit.
    if (!FTimeText.empty())
      FTime = ReadUnitQuantity(FTimeText).Quantity;
    // A time unit of the modeller's own ("step", "generation") is taken as it is.
    if (FTime && !(FTime->Dim == BaseQuantity(2).Dim || IsOwnOnly(FTime->Dim)))
      FTime.reset();
    // Runs after all entries exist, because a flow may point at a state variable that comes later
    // in the list.
    for (TEntry& e : FEntries)
      if (IsFlowKind(e.C->TheType()))
        e.Needs = FlowNeeds(*e.C, indexOf);
    // A single reader serves all texts; it forgets the names it did not know after each one.
    TUnitReader reader;
    // Answers -1 for a name that is no checked component, which the expression reader turns into
    // an unknown leaf.
    const auto componentOf = [&](const std::string& name) {
      const auto found = indexOf.find(name);
      return found == indexOf.end() ? -1 : found->second;
    };
    for (TEntry& e : FEntries) {
      // Every checked kind is written as one statement; matrices and blocks are left out.
      const std::string text = OneStatement(e.C->Expression());
      // A skipped entry keeps an empty Expression, and Evaluate gives an unknown value for it.
      // Such an entry therefore neither tells nor breaks a unit.
      if (text.empty() || text.starts_with('[') || text.find(EncodedLineBreak) != text.npos)
        continue;
      // An expression that fails to compile comes back with no nodes and is treated as unknown.
      e.Expression = reader.Read(text, componentOf);
    }
  }

  // Model-wide findings come first. Then the starting values, the inference phases and finally one
  // reporting sweep that fills Findings and Inferred.
  TUnitCheck Run() {
    TUnitCheck result;
    // Without a single unit every rule would only repeat that.
    if (!FAnyUnit)
      result.Findings.push_back({-1, "", NoUnitsMessage()});
    else if (FTimeText.empty())
      result.Findings.push_back({-1, "", NoTimeUnitMessage()});
    else if (!FTime)
      result.Findings.push_back({-1, "", BadTimeUnitMessage(FTimeText)});
    // Initial receives the index the value will have, so a blank parameter becomes a free unit
    // pointing at itself.
    for (const TEntry& e : FEntries)
      FValues.push_back(Initial(e, static_cast<int>(FValues.size())));
    TUnitInference inference(FValues, FTime);
    // Each pass may tell more parameters and auxiliaries; repeat while one tells something new.
    // Only when the strong uses are told out does a bare number in a sum tell: 1 - N/K.
    for (const bool weak : {false, true, false}) {
      // The weak phase is skipped when no value is still its own untold free unit, since a bare
      // number could then tell nothing.
      if (weak && !AnyFree())
        break;
      inference.SetNumbersTell(weak);
      // known starts at -1, so the first sweep always runs. Sweeping stops once a whole sweep
      // leaves Known() unchanged, or after 50 sweeps.
      for (int pass = 0, known = -1; pass < 50 && known != Known(); ++pass) {
        known = Known();
        for (size_t i = 0; i < FEntries.size(); ++i)
          Apply(inference, i, nullptr);
      }
    }
    // The reporting sweep must not let bare numbers decide units.
    inference.SetNumbersTell(false);
    // Marks the entries whose unit inference solved from their uses.
    std::vector<bool> told(FEntries.size());
    for (const int i : inference.Told())
      told[static_cast<size_t>(i)] = true;
    for (size_t i = 0; i < FEntries.size(); ++i) {
      const TTovalComponent& c = *FEntries[i].C;
      std::string finding;
      // For an unreadable unit text, only that text is reported and the equation is not checked
      // against it.
      if (!FEntries[i].Stated.Blank && !FEntries[i].Stated.Quantity)
        finding = BadUnitTextMessage(c.Symbol(), TrimUnit(c.TheUnit()));
      else
        Apply(inference, i, FAnyUnit ? &finding : nullptr);
      if (!finding.empty())
        result.Findings.push_back({c.ID(), c.Symbol(), finding});
      // Only a blank parameter or external variable whose unit was solved, or is now known, gets
      // the note.
      const bool inferred =
          FEntries[i].Stated.Blank && IsValueKind(c.TheType()) && (told[i] || FValues[i].IsKnown());
      // Every checked entry gets a row, in model order. An unresolved value shows "?" and a pure
      // number shows "1".
      result.Inferred.push_back(
          {c.ID(), c.Symbol(), Written(FValues[i]), inferred ? UnitInferredNote : ""});
    }
    return result;
  }

private:
  // The non-blank unit texts of the checked components decide which writing style the messages
  // follow.
  static TUnitWriter Writer(const TTovalModel& model, const std::string& timeUnit) {
    std::vector<std::string> texts;
    for (const auto& c : model.ComponentList())
      if (IsChecked(c->TheType()) && !TrimUnit(c->TheUnit()).empty())
        texts.push_back(c->TheUnit());
    return TUnitWriter(PrevailingStyle(texts), texts, timeUnit);
  }

  // A readable stated unit starts out known. A blank parameter or external variable starts as its
  // own free unit. Everything else, including blank auxiliaries and unreadable texts, starts
  // unknown and may be taken from its equation.
  static TUnitValue Initial(const TEntry& e, int index) {
    if (e.Stated.Quantity)
      return TUnitValue::Known(*e.Stated.Quantity);
    if (e.Stated.Blank && IsValueKind(e.C->TheType()))
      return TUnitValue::Unit(index);
    return {};
  }

  // A value whose Free is its own index is a free unit that nothing has told yet; Initial creates
  // exactly these.
  bool AnyFree() const {
    for (size_t i = 0; i < FValues.size(); ++i)
      if (FValues[i].Free == static_cast<int>(i))
        return true;
    return false;
  }

  // Grows with every unit told and every value that stops being unknown.
  int Known() const {
    int known = 0;
    for (const TUnitValue& v : FValues)
      known += v.IsKnown() + (v.Kind != TUnitValue::uvUnknown);
    return known;
  }

  std::string Written(const TUnitValue& v) const {
    if (v.IsKnown())
      return FWriter.Write(v.Q);
    return v.Kind == TUnitValue::uvNumber ? "1" : "?";
  }

  std::string IssueMessage(const TEntry& e, const TExprIssue& issue) const {
    const std::string place = ExpressionPlace(ExpressionName(e.C->TheType()), e.C->Symbol());
    const std::string a = FWriter.Write(issue.A), b = FWriter.Write(issue.B);
    switch (issue.Kind) {
    case ikDifferent:
      return DifferentUnitsMessage(place, issue.Word, a, b);
    case ikScale:
      // The ratio is always the larger scale over the smaller one: scales 1 and 1000, in either
      // order, give 1000.
      return ScaleMixMessage(place, issue.Word, a, b,
                             std::max(issue.A.Scale, issue.B.Scale) /
                                 std::min(issue.A.Scale, issue.B.Scale));
    case ikArgument:
      return ArgumentMessage(place, issue.Word, a);
    case ikExponentUnit:
      return ExponentUnitMessage(place, issue.Word, a);
    case ikExponentVaries:
      break;
    }
    // ikExponentVaries leaves the switch and ends up here.
    return ExponentVariesMessage(place, a);
  }

  // The state variables at the ends of a flow, each with the unit it needs of the flow.
  std::vector<TNeed> FlowNeeds(const TTovalComponent& flow,
                               const std::unordered_map<std::string, int>& indexOf) const {
    std::vector<TNeed> needs;
    // Both ends are treated alike; a missing end or one that is no state variable adds nothing.
    for (const TTovalComponent* end : {flow.aTo(), flow.From()}) {
      if (!end || end->TheType() != ctStatevar)
        continue;
      const auto entry = indexOf.find(end->Symbol());
      // Guards against a duplicated symbol whose index belongs to another component.
      if (entry == indexOf.end() || FEntries[static_cast<size_t>(entry->second)].C != end)
        continue;
      const std::optional<TQuantity>& state =
          FEntries[static_cast<size_t>(entry->second)].Stated.Quantity;
      // A state variable without a readable unit sets no need for the flow.
      if (!state)
        continue;
      // A train must carry the state's own unit. A plain flow must carry the state's unit per time
      // unit, e.g. a state in ind with time in d gives ind/d, with scale 1/86400.
      if (flow.TheType() == ctTrain) {
        needs.push_back({end, *state});
      } else if (FTime) {
        if (const auto q = Combine(*state, *FTime, {-1, 1}))
          needs.push_back({end, *q});
      }
    }
    return needs;
  }

  // The rules of one component; the first finding goes to finding when it is given.
  void Apply(TUnitInference& inference, size_t i, std::string* finding) {
    TEntry& e = FEntries[i];
    const TTovalComponent& c = *e.C;
    const TComptype kind = c.TheType();
    // Messages are written only in the pass that reports.
    auto report = [&](const std::string& message) {
      if (finding && finding->empty())
        *finding = message;
    };
    // A state variable without a unit is only reported; its initial value is not checked.
    if (kind == ctStatevar && e.Stated.Blank) {
      report(NoStateUnitMessage(c.Symbol()));
      return;
    }
    // An unreadable text has already been reported by Run, so it is neither used nor changed here.
    if (!e.Stated.Blank && !e.Stated.Quantity)
      return;
    std::optional<TExprIssue> issue;
    // Evaluating may itself solve free units as it meets them, through the comparisons inside the
    // expression.
    const TUnitValue found = inference.Evaluate(e.Expression, issue);
    if (issue) {
      report(IssueMessage(e, *issue));
      return;
    }
    if (kind == ctStatevar) {
      // Fits can also solve a free unit so that it matches the stated one; it then reports
      // nothing.
      if (!inference.Fits(found, *e.Stated.Quantity))
        report(InitialValueMessage(c.Symbol(), FWriter.Write(*e.Stated.Quantity), Written(found)));
      return;
    }
    if (IsFlowKind(kind)) {
      for (const TNeed& need : e.Needs) {
        // A stated flow unit must equal the need in dimension and scale. The equation is then
        // checked against the stated unit further on.
        if (e.Stated.Quantity) {
          if (!(e.Stated.Quantity->Dim == need.Unit.Dim &&
                SameScale(e.Stated.Quantity->Scale, need.Unit.Scale)))
            report(FlowStatedMessage(c.Symbol(), TrimUnit(c.TheUnit()), need.State->Symbol(),
                                     FWriter.Write(need.Unit)));
        } else if (!inference.Fits(found, need.Unit)) {
          report(FlowMessage(c.Symbol(), FWriter.Write(need.Unit), need.State->Symbol(),
                             kind == ctTrain ? "" : FTimeText, Written(found)));
        } else if (!FValues[i].IsKnown()) {
          // Gives an unstated flow the unit its end demands, so later uses of the flow know it.
          FValues[i] = TUnitValue::Known(need.Unit);
        }
      }
    }
    // A stated unit stays the value. A mismatch is only reported and never overwrites it.
    if (e.Stated.Quantity) {
      if (!inference.Fits(found, *e.Stated.Quantity))
        report(StatedUnitMessage(KindName(kind), c.Symbol(), TrimUnit(c.TheUnit()),
                                 ExpressionName(kind), Written(found)));
      return;
    }
    // A value kind replaces its free unit only with a fully known result. A number or a result
    // that still depends on a free unit would otherwise erase the free unit.
    if (!FValues[i].IsKnown() && found.Kind != TUnitValue::uvUnknown &&
        (!IsValueKind(kind) || found.IsKnown()))
      FValues[i] = found;
  }

  std::string FTimeText;
  // Holds only a time unit whose dimension is seconds or only units of the modeller's own;
  // anything else was reset in the constructor.
  std::optional<TQuantity> FTime;
  TUnitWriter FWriter;
  std::vector<TEntry> FEntries;
  // Parallel to FEntries, and filled by Run.
  std::vector<TUnitValue> FValues;
  bool FAnyUnit = false;
};

} // namespace

// Each call builds a fresh checker, so no state passes from one check to the next.
TUnitCheck CheckUnits(const TTovalModel& model, std::string_view timeUnit) {
  return TChecker(model, timeUnit).Run();
}
