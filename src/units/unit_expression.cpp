// Turns the parser's compiled chain back into the tree it was built from: operands reached
// through the addresses of their values.
#include "units/unit_expression.h"

#include "expr/compiled_chain.h"
#include "expr/matlab_parser.h"

#include <exception>
#include <unordered_map>

class TUnitParser : public TMATLABParser {
public:
  // Optimisation is switched off before anything is compiled.
  TUnitParser() { SetOptimize(false); }
  std::unique_ptr<TCompiledChain> CompileText(const std::string& text) { return Compile(text); }
  void ForgetUnknownNames() { RemoveGeneratedWords(); }
};

namespace {

class TChainReader {
public:
  // Maps the address of each record's result to the record, so an argument pointer can be
  // recognised as an earlier record's output.
  TChainReader(const TCompiledChain& chain, TUnitParser& parser,
               const std::function<int(const std::string&)>& componentOf)
      : FChain(chain) {
    for (int r = 0; r < chain.Count; ++r)
      FRecordOf[&chain.Records[r].Res] = r;
    std::vector<std::string> names;
    // Each name the parser created as a variable while compiling is mapped from its value's
    // address to the component index (or -1) that componentOf answers.
    parser.GetGeneratedVars(names, gVariable);
    for (const std::string& name : names)
      if (TExprWord* word = parser.FindWord(name); word && word->AsPointer())
        FNamed[word->AsPointer()] = componentOf(name);
    // The address of t, when the parser defines it, so a leaf reading it becomes a time node.
    if (TExprWord* time = parser.FindWord("t"); time && time->AsPointer())
      FTime = time->AsPointer();
  }

  // Post-order without recursion: deep expressions must not exhaust the stack.
  TUnitExpression Read() {
    // Starts at the last record, the result. A record is pushed again as expanded before its
    // arguments, so it is emitted only after all of them.
    TUnitExpression result;
    if (FChain.Length == 0)
      return result;
    std::unordered_map<int, int> nodeOfRecord;
    struct TStep {
      int Record;
      bool Expanded;
    };
    std::vector<TStep> stack{{FChain.Length - 1, false}};
    while (!stack.empty()) {
      const TStep step = stack.back();
      stack.pop_back();
      // A record shared by several operations is emitted once; later uses reuse its node.
      if (nodeOfRecord.contains(step.Record))
        continue;
      const TExpressionRec& rec = FChain.Records[step.Record];
      if (!step.Expanded) {
        stack.push_back({step.Record, true});
        // Arguments that are plain addresses rather than records become leaves in Emit.
        for (int a = 0; a < rec.NArgs; ++a)
          if (const auto found = FRecordOf.find(rec.Args[a]); found != FRecordOf.end())
            stack.push_back({found->second, false});
        continue;
      }
      nodeOfRecord[step.Record] = Emit(result, rec, nodeOfRecord);
    }
    return result;
  }

private:
  int Emit(TUnitExpression& out, const TExpressionRec& rec,
           const std::unordered_map<int, int>& nodeOfRecord) {
    // A variable record becomes a leaf read from its first argument's address, or an unknown leaf
    // when it has no argument.
    if (rec.ExprWord->isVariable())
      return Leaf(out, rec.NArgs > 0 ? rec.Args[0] : nullptr);
    TUnitNode node;
    node.Kind = nkOperation;
    node.Word = rec.ExprWord->Name();
    for (int a = 0; a < rec.NArgs; ++a) {
      const auto found = FRecordOf.find(rec.Args[a]);
      // nodeOfRecord already holds each argument record, because Read emits arguments first.
      node.Args.push_back(found != FRecordOf.end() ? nodeOfRecord.at(found->second)
                                                   : Leaf(out, rec.Args[a]));
    }
    out.Nodes.push_back(std::move(node));
    return static_cast<int>(out.Nodes.size()) - 1;
  }

  // Checked in order: no address, the address of t, a named variable, and otherwise a constant,
  // whose current value is copied.
  int Leaf(TUnitExpression& out, const double* value) {
    TUnitNode node;
    if (!value) {
      node.Kind = nkUnknown;
    } else if (value == FTime) {
      node.Kind = nkTime;
    } else if (const auto named = FNamed.find(value); named != FNamed.end()) {
      // A name that componentOf answered -1 for becomes unknown, keeping -1 as its component.
      node.Kind = named->second >= 0 ? nkComponent : nkUnknown;
      node.Component = named->second;
    } else {
      node.Kind = nkNumber;
      node.Value = *value;
    }
    out.Nodes.push_back(std::move(node));
    return static_cast<int>(out.Nodes.size()) - 1;
  }

  const TCompiledChain& FChain;
  std::unordered_map<const double*, int> FRecordOf;
  std::unordered_map<const double*, int> FNamed;
  const double* FTime = nullptr;
};

} // namespace

TUnitReader::TUnitReader() : FParser(std::make_unique<TUnitParser>()) {}

TUnitReader::~TUnitReader() = default;

// Any std::exception while translating, compiling or reading leaves no nodes, which marks the text
// as not compiled.
TUnitExpression TUnitReader::Read(const std::string& text,
                                  const std::function<int(const std::string&)>& componentOf) {
  TUnitExpression result;
  try {
    const std::string translated = TranslateMATLAB(text);
    if (!translated.empty()) {
      const std::unique_ptr<TCompiledChain> chain = FParser->CompileText(translated);
      result = TChainReader(*chain, *FParser, componentOf).Read();
    }
  } catch (const std::exception&) {
    result.Nodes.clear();
  }
  // Runs after failures too, so names generated for one text do not carry over to the next.
  FParser->ForgetUnknownNames();
  return result;
}
