// Compiling steps 6 and 7, and the whole compile.
#include "expr/compiled_chain.h"
#include "expr/compiler.h"
#include "expr/parser.h"
#include "expr/routines.h"

#include <vector>

namespace {

bool IsVariableLeaf(const TExpressionRec* ARec) {
  return ARec->ExprWord->isVariable();
}

// Words that nothing can evaluate, and strings read as numbers, are left for evaluation to
// report, never computed while folding.
bool CannotFold(const TExpressionRec* ARec) {
  if (IsVariableLeaf(ARec))
    return ARec->Args[0] == nullptr;
  return ARec->Oper == nullptr;
}

int CountRecords(const TExpressionRec* ARec) {
  int count = 0;
  const int n = ARec->ExprWord->NFunctionArg();
  for (int j = 0; j < n; ++j)
    count += CountRecords(ARec->ArgList[j]);
  if (!IsVariableLeaf(ARec) || !ARec->Args[0])
    ++count;
  return count;
}

struct TChainWriter {
  explicit TChainWriter(TCompiledChain& AChain) : Chain(AChain) {}

  TCompiledChain& Chain;
  // Records from here on form one run linked by Next; an operand evaluated on demand starts one.
  int RunStart = 0;
  struct TOnDemand {
    TExpressionRec* Consumer;
    int Operand;
    const TExpressionRec* Tree;
  };
  std::vector<TOnDemand> OnDemand;

  TExpressionRec* Append(const TExpressionRec* ARec) {
    TExpressionRec& out = Chain.Records[Chain.Count];
    if (Chain.Count > RunStart)
      Chain.Records[Chain.Count - 1].Next = &out;
    ++Chain.Count;
    out.ExprWord = ARec->ExprWord;
    out.Oper = ARec->Oper ? ARec->Oper : FuncNotEvaluable;
    return &out;
  }

  // Post-order: the operands first, then the record; returns the address of its value. An
  // operand evaluated on demand is written later, after the chain.
  double* Emit(const TExpressionRec* ARec) {
    double* args[MaxArg] = {};
    const TExprWord* word = ARec->ExprWord;
    const int n = word->NFunctionArg();
    for (int j = 0; j < n; ++j)
      if (!word->EvaluatesOnDemand(j))
        args[j] = Emit(ARec->ArgList[j]);
    if (IsVariableLeaf(ARec)) {
      if (ARec->Args[0])
        return ARec->Args[0];
      TExpressionRec* out = Append(ARec);
      out->Oper = FuncStringAsNumber;
      return &out->Res;
    }
    TExpressionRec* out = Append(ARec);
    out->NArgs = n;
    for (int j = 0; j < n; ++j) {
      out->Args[j] = args[j];
      if (word->EvaluatesOnDemand(j))
        OnDemand.push_back({out, j, ARec->ArgList[j]});
    }
    return &out->Res;
  }

  // Each operand evaluated on demand as a run of its own; writing one may add more.
  void EmitOnDemand() {
    for (size_t i = 0; i < OnDemand.size(); ++i) {
      const TOnDemand d = OnDemand[i];
      RunStart = Chain.Count;
      d.Consumer->Args[d.Operand] = Emit(d.Tree);
      d.Consumer->ArgList[d.Operand] = Chain.Count > RunStart ? &Chain.Records[RunStart] : nullptr;
    }
  }
};

} // namespace

TExprCompiler::TExprCompiler(TCustomExpressionParser& AParser, const std::string& AText)
    : FParser(AParser), FText(AText) {}

TExprCompiler::~TExprCompiler() = default;

TExprWord* TExprCompiler::AddConstant(std::unique_ptr<TExprWord> AWord) {
  TExprWord* word = AWord.get();
  FParser.ConstantsList.Add(AWord.release());
  return word;
}

// Each sub-tree is asked once, not once per record above it.
bool TExprCompiler::MarkVarying(const TExpressionRec* ARec) {
  bool varies = ARec->ExprWord->CanVary() || CannotFold(ARec);
  const int n = ARec->ExprWord->NFunctionArg();
  for (int j = 0; j < n; ++j)
    varies = MarkVarying(ARec->ArgList[j]) || varies;
  if (varies)
    FVarying.insert(ARec);
  return varies;
}

// Fold: a sub-tree that cannot vary is evaluated once and replaced by a constant.
TExpressionRec* TExprCompiler::Fold(TExpressionRec* ARec) {
  if (FVarying.contains(ARec)) {
    const TExprWord* word = ARec->ExprWord;
    const int n = word->NFunctionArg();
    for (int j = 0; j < n; ++j)
      ARec->ArgList[j] =
          word->EvaluatesOnDemand(j) ? FoldOnDemand(ARec->ArgList[j]) : Fold(ARec->ArgList[j]);
    return ARec;
  }
  if (IsVariableLeaf(ARec))
    return ARec;
  std::unique_ptr<TCompiledChain> chain = Linearise(ARec);
  for (TExpressionRec* r = chain->First(); r; r = r->Next)
    r->Oper(r);
  const double value = chain->Last()->Res;
  std::unique_ptr<TExprWord> constant;
  if (ARec->ExprWord->VarType() == vtBoolean)
    constant = std::make_unique<TBooleanConstant>("", value);
  else
    constant = TDoubleConstant::CreateAsDouble("", value);
  return BuildLeaf(AddConstant(std::move(constant)));
}

// An operand that may never be evaluated may fail only when it is: iif(b == 0, x, 1/b).
TExpressionRec* TExprCompiler::FoldOnDemand(TExpressionRec* ARec) {
  try {
    return Fold(ARec);
  } catch (const EParserException&) {
    return ARec;
  }
}

// Linearise: variable leaves vanish into the operand addresses of their consumers.
std::unique_ptr<TCompiledChain> TExprCompiler::Linearise(TExpressionRec* ARoot) const {
  auto chain = std::make_unique<TCompiledChain>();
  const int count = std::max(CountRecords(ARoot), 1);
  chain->Records = std::make_unique<TExpressionRec[]>(count);
  TChainWriter writer(*chain);
  if (IsVariableLeaf(ARoot) && ARoot->Args[0]) {
    TExpressionRec* out = writer.Append(ARoot);
    out->NArgs = 1;
    out->Args[0] = ARoot->Args[0];
    chain->Length = 1;
    return chain;
  }
  writer.Emit(ARoot);
  chain->Length = chain->Count;
  writer.EmitOnDemand();
  return chain;
}

// Compile: steps 1 to 7; the tree records die with the compiler whatever happens.
std::unique_ptr<TCompiledChain> TExprCompiler::Compile() {
  Tokenize();
  CheckAndRewrite();
  CombineStrings();
  FTokens.PairBrackets();
  int depth = 0;
  TExpressionRec* root = Build(0, FTokens.Count(), 0, depth);
  CheckOperands(root, root);
  if (FParser.FOptimize) {
    MarkVarying(root);
    root = Fold(root);
  }
  return Linearise(root);
}
