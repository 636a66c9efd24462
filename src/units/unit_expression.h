#pragma once
// An expression read for the unit check: the dialect's parser compiles it, and its records
// become a list of nodes whose operands come before them, the last one the result.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TUnitParser;

enum TUnitNodeKind : unsigned char {
  nkNumber,    // a literal or a named constant such as pi
  nkComponent, // a component of the drawing
  nkTime,      // t
  nkUnknown,   // a name the drawing does not define
  nkOperation  // an operator or function applied to earlier nodes
};

struct TUnitNode {
  TUnitNodeKind Kind = nkUnknown;
  double Value = 0;   // nkNumber
  int Component = -1; // nkComponent: as the look-up given to ReadUnitExpression answers
  std::string Word;   // nkOperation: "+", "^@", "exp", ...
  std::vector<int> Args;
};

struct TUnitExpression {
  std::vector<TUnitNode> Nodes; // empty when the text did not compile
};

// Compiles the dialect's texts one after the other; names the look-up does not know are
// forgotten after each text.
class TUnitReader {
public:
  TUnitReader();
  ~TUnitReader();
  TUnitReader(const TUnitReader&) = delete;
  TUnitReader& operator=(const TUnitReader&) = delete;

  // componentOf answers -1 for a name that is no component.
  TUnitExpression Read(const std::string& text,
                       const std::function<int(const std::string&)>& componentOf);

private:
  std::unique_ptr<TUnitParser> FParser;
};
