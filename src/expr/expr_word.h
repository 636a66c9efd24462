#pragma once
// The words an expression is made of, and the compiled record their routines work on.
#include "expr/collections.h"

#include <memory>
#include <string>
#include <string_view>

enum TVarType { vtDouble, vtBoolean, vtString, vtLeftBracket, vtRightBracket, vtComma };

struct TExpressionRec;
using PExpressionRec = TExpressionRec*;
using TDoubleFunc = void (*)(PExpressionRec);
using TStringFunc = double (*)(const std::string& s1, const std::string& s2);

class TExprWord;

constexpr int MaxArg = 10;

// One node of a compiled expression. ArgList links the operand records while the expression is
// still a tree; Args holds the addresses of the operand values once it is a chain. In a chain,
// an operand that the record's routine evaluates on demand has its own records, linked by Next
// from ArgList[j] (null when its value needs no record).
struct TExpressionRec {
  TDoubleFunc Oper = nullptr;
  TExpressionRec* Next = nullptr;
  double Res = 0;
  TExprWord* ExprWord = nullptr;
  int NArgs = 0;
  double* Args[MaxArg] = {};
  TExpressionRec* ArgList[MaxArg] = {};
};

// Copies the operand value; the routine that makes a word a variable.
void ReadValue(PExpressionRec Rec);

class TExprWord {
public:
  TExprWord(std::string AName, TDoubleFunc ADoubleFunc);
  virtual ~TExprWord();
  TExprWord(const TExprWord&) = delete;
  TExprWord& operator=(const TExprWord&) = delete;

  virtual bool IsFunction() const { return false; }
  virtual bool IsOper() const { return false; }
  virtual std::string AsString() const { return {}; }
  virtual bool CanVary() const { return false; }
  virtual TVarType VarType() const { return vtDouble; }
  virtual int NFunctionArg() const { return 0; }
  virtual void SetNFunctionArg(int AValue);
  virtual std::string Description() const { return {}; }
  virtual double* AsPointer() { return nullptr; }
  // The routine evaluates that operand itself, and only when it needs its value.
  virtual bool EvaluatesOnDemand(int /*AOperand*/) const { return false; }

  const std::string& Name() const { return FName; }
  TDoubleFunc DoubleFunc() const { return FDoubleFunc; }
  bool isVariable() const { return FDoubleFunc == ReadValue; }
  virtual int OperPrec() const { return 0; }

protected:
  std::string FName;
  TDoubleFunc FDoubleFunc;
};

class TDoubleConstant : public TExprWord {
public:
  // AValue is a decimal number written with DecimSeparator; empty gives NaN.
  TDoubleConstant(std::string AName, const std::string& AValue, char DecimSeparator = '.');
  static std::unique_ptr<TDoubleConstant> CreateAsDouble(std::string AName, double AValue);
  double* AsPointer() override { return &FValue; }

protected:
  TDoubleConstant(std::string AName, double AValue);
  double FValue;
};

class TConstant : public TDoubleConstant {
public:
  TConstant(std::string AName, std::string Descr, double AValue);
  std::string Description() const override { return FDescription; }

private:
  std::string FDescription;
};

class TBooleanConstant : public TDoubleConstant {
public:
  TBooleanConstant(std::string AName, double AValue) : TDoubleConstant(std::move(AName), AValue) {}
  TVarType VarType() const override { return vtBoolean; }
};

class TGeneratedVariable : public TDoubleConstant {
public:
  explicit TGeneratedVariable(std::string AName);
  std::string AsString() const override { return FAsString; }
  bool CanVary() const override { return true; }
  TVarType VarType() const override { return FVarType; }

private:
  std::string FAsString;
  TVarType FVarType = vtDouble;
};

class TDoubleVariable : public TExprWord {
public:
  TDoubleVariable(std::string AName, double* AValue);
  bool CanVary() const override { return true; }
  double* AsPointer() override { return FValue; }

private:
  double* FValue;
};

class TStringConstant : public TExprWord {
public:
  // The name keeps the quotes as written; the value loses one enclosing pair.
  explicit TStringConstant(const std::string& AValue);
  std::string AsString() const override { return FValue; }
  TVarType VarType() const override { return vtString; }

private:
  std::string FValue;
};

class TStringVariable : public TExprWord {
public:
  TStringVariable(std::string AName, std::string* AValue);
  std::string AsString() const override;
  bool CanVary() const override { return true; }
  TVarType VarType() const override { return vtString; }

private:
  std::string* FValue;
};

class TLeftBracket : public TExprWord {
public:
  explicit TLeftBracket(std::string AName) : TExprWord(std::move(AName), nullptr) {}
  TVarType VarType() const override { return vtLeftBracket; }
};

class TRightBracket : public TExprWord {
public:
  explicit TRightBracket(std::string AName) : TExprWord(std::move(AName), nullptr) {}
  TVarType VarType() const override { return vtRightBracket; }
};

class TComma : public TExprWord {
public:
  explicit TComma(std::string AName) : TExprWord(std::move(AName), nullptr) {}
  TVarType VarType() const override { return vtComma; }
};

class TFunction : public TExprWord {
public:
  TFunction(std::string AName, std::string Descr, TDoubleFunc ADoubleFunc, int ANFunctionArg);
  TFunction(std::string AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper,
            int AOperPrec, std::string Descr = {});
  static std::unique_ptr<TFunction> CreateOper(std::string AName, TDoubleFunc ADoubleFunc,
                                               int ANFunctionArg, bool AIsOper, int AOperPrec);
  bool IsFunction() const override { return true; }
  bool IsOper() const override { return FIsOper; }
  int NFunctionArg() const override { return FNFunctionArg; }
  void SetNFunctionArg(int AValue) override;
  std::string Description() const override { return FDescription; }
  int OperPrec() const override { return FOperPrec; }
  bool EvaluatesOnDemand(int AOperand) const override { return (FOnDemand >> AOperand) & 1U; }
  // Bit j set: operand j is evaluated on demand.
  void SetOnDemand(unsigned AOperands) { FOnDemand = AOperands; }

protected:
  bool FIsOper = false;
  int FOperPrec = 0;
  int FNFunctionArg = 0;
  std::string FDescription;
  unsigned FOnDemand = 0;
};

class TGeneratedFunction : public TFunction {
public:
  explicit TGeneratedFunction(std::string AName)
      : TFunction(std::move(AName), "Unknown function", nullptr, 1) {}
  int NFunctionArg() const override { return 1; }
};

class TVaryingFunction : public TFunction {
public:
  using TFunction::TFunction;
  bool CanVary() const override { return true; }
};

class TBooleanFunction : public TFunction {
public:
  using TFunction::TFunction;
  TVarType VarType() const override { return vtBoolean; }
};

class TSimpleStringFunction : public TFunction {
public:
  TSimpleStringFunction(std::string AName, std::string Descr, TStringFunc AStringFunc,
                        TExprWord* ALeftArg, TExprWord* ARightArg);
  bool CanVary() const override;
  TStringFunc StringFunc() const { return FStringFunc; }
  TExprWord* LeftArg() const { return FLeftArg; }
  TExprWord* RightArg() const { return FRightArg; }
  // Points the arguments that refer to AOld at ANew.
  void ReplaceArg(const TExprWord* AOld, TExprWord* ANew);
  double Evaluate() const;

protected:
  TStringFunc FStringFunc;
  TExprWord* FLeftArg;
  TExprWord* FRightArg;
};

class TVaryingStringFunction : public TSimpleStringFunction {
public:
  using TSimpleStringFunction::TSimpleStringFunction;
  bool CanVary() const override { return true; }
};

class TLogicalStringOper : public TSimpleStringFunction {
public:
  TLogicalStringOper(const std::string& AOper, TExprWord* ALeftArg, TExprWord* ARightArg);
  TVarType VarType() const override { return vtBoolean; }
};

// Every word of a parser, sorted by name, code unit by code unit.
class TExpressList : public TSortedCollection<TExprWord, std::string_view> {
public:
  using TSortedCollection::TSortedCollection;
  int Compare(const std::string_view& Key1, const std::string_view& Key2) const override {
    return Key1.compare(Key2);
  }
  std::string_view KeyOf(TExprWord* Item) const override { return Item->Name(); }
  // The word of exactly that name, or null.
  TExprWord* Find(std::string_view AName) const;
};
