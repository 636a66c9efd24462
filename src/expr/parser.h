#pragma once
// The expression parser: tokenises, checks, compiles and evaluates one-line expressions, and
// registers the unknown names it meets as generated words.
#include "expr/expr_error.h"
#include "expr/expr_word.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum TGenaratedVarType { gVariable, gFunction, gAll };

// A string-list entry with its object.
struct TNamedWord {
  std::string Name;
  TExprWord* Word;
};

struct TCompiledChain;

class TCustomExpressionParser {
public:
  virtual ~TCustomExpressionParser();
  TCustomExpressionParser(const TCustomExpressionParser&) = delete;
  TCustomExpressionParser& operator=(const TCustomExpressionParser&) = delete;

  char HexChar() const { return FHexChar; }
  void SetHexChar(char AValue) { FHexChar = AValue; }
  char ArgSeparator() const { return FArgSeparator; }
  void SetArgSeparator(char AValue);
  char DecimSeparator() const { return FDecimSeparator; }
  void SetDecimSeparator(char AValue);
  bool Optimize() const { return FOptimize; }
  void SetOptimize(bool AValue) { FOptimize = AValue; }

  virtual void ReplaceInCompiled(TExprWord* AOld, TExprWord* ANew);
  virtual std::string CurrentExpressionText() const = 0;
  virtual int AddExpression(const std::string& AnExpression);
  virtual void ClearExpressions();

  double Evaluate(const std::string& AnExpression);
  double EvaluateCurrent();

  void DefineVariable(const std::string& AVarName, double* AValue);
  void DefineStringVariable(const std::string& AVarName, std::string* AValue);
  void DefineFunction(const std::string& AFunctName, const std::string& ADescription,
                      TDoubleFunc AFuncAddress, int NArguments);
  void DefineStringFunction(const std::string& AFunctName, const std::string& ADescription,
                            TStringFunc AFuncAddress);
  void AddReplaceExprWord(std::unique_ptr<TExprWord> AExprWord);
  void ReplaceFunction(const std::string& OldName, std::unique_ptr<TExprWord> AFunction);

  void GetGeneratedVars(std::vector<std::string>& AList, TGenaratedVarType types) const;
  void GetFunctionNames(std::vector<TNamedWord>& AList) const; // appends, does not clear
  std::string GetFunctionDescription(const std::string& AFunction) const;

  // The word of exactly that name, or null.
  TExprWord* FindWord(const std::string& AName) const;
  const TExpressList& Words() const { return WordsList; }

protected:
  friend class TExprCompiler;

  TCustomExpressionParser();
  virtual void DefineBuiltinWords() = 0;

  // Compiling steps 1 to 7; nothing half-built survives an error.
  std::unique_ptr<TCompiledChain> Compile(const std::string& AnExpression);
  // Compiling step 1 only: registers the unknown names of the text.
  void TokenizeOnly(const std::string& AnExpression);
  void MakeCurrent(const TCompiledChain* AChain);
  // Points every compiled chain given from AOld to ANew.
  void ReplaceInChains(const std::vector<TCompiledChain*>& AChains, TExprWord* AOld,
                       TExprWord* ANew);
  void RemoveGeneratedWords();

  char FHexChar = '$';
  char FDecimSeparator = '.';
  char FArgSeparator = ',';
  bool FOptimize = true;
  TOCollection<TExprWord> ConstantsList{10};
  TExpressionRec* LastRec = nullptr;
  TExpressionRec* CurrentRec = nullptr;
  TExpressList WordsList{30};

private:
  std::unique_ptr<TCompiledChain> FChain;
};

class TExpressionParser : public TCustomExpressionParser {
public:
  TExpressionParser();
  ~TExpressionParser() override;

  void ReplaceInCompiled(TExprWord* AOld, TExprWord* ANew) override;
  std::string CurrentExpressionText() const override;
  int AddExpression(const std::string& AnExpression) override;
  void ClearExpressions() override;

  int CurrentIndex() const { return FCurrentIndex; }
  int ExpressionCount() const;
  int ExpressionSize(int AIndex) const;
  std::string Expression(int AIndex) const;
  double AsFloat(int AIndex);
  std::string AsString(int AIndex);
  bool AsBoolean(int AIndex);
  std::string AsHexadecimal(int AIndex);

protected:
  void DefineBuiltinWords() override {}

private:
  struct TCachedExpression;
  const TCachedExpression& Entry(int AIndex) const;
  // Makes that expression current and evaluates it.
  double GetResults(int AIndex);
  bool IsBoolean(int AIndex) const;

  std::vector<TCachedExpression> Expressions;
  // The position of each text in Expressions, keyed by the text in lower case.
  std::unordered_map<std::string, int> FTextIndex;
  int FCurrentIndex = -1;
};
