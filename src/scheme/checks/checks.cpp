/*
 * Checks model components for modelling errors and reports the finding in a TTovalError. The base
 * TTovalComponent::HasError runs the symbol, connection, expression and data checks in that order,
 * and most kind-specific overrides call it first and then add their own rules. The expression part
 * is examined once and its result is cached in FSyntaxError. An empty value means it has not been
 * examined yet, NoError means it was examined without a finding, and any other value is the cached
 * message. Attached components are looked up through the model's connection index, and a connector
 * check may delete duplicate connectors from the model.
 */
#include "scheme/checks/checks.h"

#include "expr/matlab_parser.h"
#include "expr/matrix_command.h"
#include "scheme/components/components.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"
#include "scheme/equations/statement_text.h"

#include <algorithm>
#include <exception>

namespace {

bool Contains(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Overwrites both the kind and the message, so a later finding in the same check replaces an
// earlier one; errComp is left as the caller set it.
void Finding(TTovalError& e, TErrKind kind, std::string message) {
  e.errKind = kind;
  e.errString = std::move(message);
}

// The first state variable in list order whose symbol is followed by "(t)" in the text.
TTovalComponent* StatevarWithTime(const TConnectionIndex& index, const std::string& text) {
  TTovalComponent* first = nullptr;
  int firstOrdinal = 0;
  const auto& statevars = index.Statevars();
  // For each occurrence of "(t)", every piece of text ending just before it, up to the longest
  // state variable symbol in length, is looked up; with a state variable x, both "x(t)" and
  // "ax(t)" match at n = 1.
  for (size_t p = text.find("(t)"); p != std::string::npos; p = text.find("(t)", p + 1)) {
    for (size_t n = 1; n <= std::min(p, index.LongestStatevar()); ++n) {
      TTovalComponent* s = index.StatevarNamed(text.substr(p - n, n));
      if (!s)
        continue;
      // When several symbols match, the position in Statevars decides, so the earliest listed
      // state variable wins rather than the earliest one in the text.
      const int ordinal =
          static_cast<int>(std::find(statevars.begin(), statevars.end(), s) - statevars.begin());
      if (!first || ordinal < firstOrdinal) {
        first = s;
        firstOrdinal = ordinal;
      }
    }
  }
  return first;
}

bool WrittenAsOneStatement(TComptype kind) {
  return kind != ctModelEquations && kind != ctUserFunction && kind != ctTextOnly;
}

// The names the parse of a single-line expression produced.
struct TParsedNames {
  std::vector<std::string> Variables;
  std::vector<std::string> Functions;
  std::vector<std::string> All;
  bool Parsed = false;
};

// Steps a to f of the expression part; false when Error 2.5 ends the check at once.
bool ExamineExpression(TTovalComponent& C, TTovalError& e, bool& found) {
  // Each finding sets found and overwrites e, so when several apply, the message left in e is the
  // last one in the order 2.2, 2.1, 2.3, 4.1.
  TTovalModel& model = *C.TheModel();
  const std::string& expression = C.Expression();
  const std::string& symbol = C.Symbol();
  const std::string syntaxPrefix = "Syntax error 2.2 in expression of " + symbol + ": ";
  try {
    // Matrix text in square brackets is parsed first; an error there is recorded, but the checks
    // go on.
    if (expression.starts_with("[")) {
      TMatrixCommand matrix;
      matrix.ParseMATLAB(expression, true);
      if (!matrix.LastError().empty()) {
        Finding(e, ekExpression, syntaxPrefix + matrix.LastError());
        found = true;
      }
    }
    const TConnectionIndex& index = model.Connections();
    // Error 2.5 ends the examination and returns false, so the caller neither parses further nor
    // caches the result.
    if (TTovalComponent* s = StatevarWithTime(index, expression)) {
      Finding(e, ekExpression,
              "Error 2.5 in expression " + expression + ", remove (t) from state variable " +
                  s->Symbol() + "(t)");
      found = true;
      return false;
    }
    // This is set before parsing so that an exception thrown below is reported with kind
    // ekExpression, since the handler sets only the message.
    e.errKind = ekExpression;
    // Without a state variable followed by "(t)" removet(expression, false) is the expression.
    TParsedNames names;
    // A value or equation is written as one statement, so that is what gets parsed; a block of
    // lines (equations, a function, rows of a matrix) is not.
    const std::string statement = WrittenAsOneStatement(C.TheType()) ? OneStatement(expression)
                                                                     : expression;
    // The C++ literal is a backslash followed by n, so this tests for those two characters in the
    // text, not for a line break.
    if (!Contains(statement, "\\n")) {
      TMATLABParser& parser = model.ClearParser();
      parser.AddExpression(statement);
      parser.GetGeneratedVars(names.Variables, gVariable);
      parser.GetGeneratedVars(names.Functions, gFunction);
      parser.GetGeneratedVars(names.All, gAll);
      names.Parsed = true;
    }
    // A multi-line expression is not parsed, so its names are not examined either.
    if (names.Parsed && C.TheType() != ctStatevar) {
      const auto& incoming = index.Incoming(model, &C);
      if (C.TheType() != ctParameter) {
        // A component may use its own symbol as a variable or a function, and each var-like source
        // attached to it adds its symbol to the known variables.
        std::vector<std::string> supplied{symbol};
        std::vector<std::string> functions{symbol};
        for (const TTovalComponent* k : incoming) {
          const TTovalComponent* from = k->From();
          if (!from)
            continue;
          if (IsVarLike(from->TheType()))
            supplied.push_back(from->Symbol());
          // A user function source is accepted where the parser reports a function name; in a
          // matrix model, a state variable or parameter source is accepted there as well.
          const bool element =
              model.IsMatrix() && (from->TheType() == ctStatevar || from->TheType() == ctParameter);
          if (from->TheType() == ctUserFunction || element)
            functions.push_back(from->Symbol());
        }
        std::string unknown;
        // Only the last unknown name in parse order is reported; the same holds for functions
        // below.
        for (const std::string& v : names.Variables)
          if (!Has(supplied, v))
            unknown = v;
        if (!unknown.empty()) {
          Finding(e, ekExpression,
                  "Error 2.1 in expression of " + symbol + ": \"" + unknown + "\" unknown");
          found = true;
        }
        std::string unknownFunction;
        for (const std::string& f : names.Functions)
          if (!Has(functions, f))
            unknownFunction = f;
        if (!unknownFunction.empty()) {
          Finding(e, ekExpression,
                  "Error 2.3 in expression of " + symbol + ": function \"" + unknownFunction +
                      "()\" unknown");
          found = true;
        }
      }
      std::string unused;
      bool anyUnused = false;
      // An input counts as used only when its source is var-like and its symbol appears among all
      // the parsed names; a source of any other kind is always reported, and again only the last
      // one is named.
      for (const TTovalComponent* k : incoming) {
        const TTovalComponent* from = k->From();
        if (!from)
          continue;
        if (IsVarLike(from->TheType()) && Has(names.All, from->Symbol()))
          continue;
        unused = from->Symbol();
        anyUnused = true;
      }
      if (anyUnused) {
        Finding(e, ekExpression,
                "Warning 4.1 in expression of " + symbol + ": symbol \"" + unused +
                    "\" is defined but not used");
        found = true;
      }
    }
  } catch (const std::exception& error) {
    // An exception from any step ends the examination with the syntax prefix and the exception
    // text; errKind keeps whatever it held at the throw, which is ekExpression once the parse has
    // begun.
    e.errString = syntaxPrefix + error.what();
    found = true;
  }
  // Returning true lets the caller cache whatever was found.
  return true;
}

} // namespace

bool TTovalComponent::HasError(TTovalError& aError) {
  TTovalError& e = aError;
  // The record is reset so that a component without a finding returns it empty, pointing at this
  // component, with kind ekOther.
  e.errString.clear();
  e.errComp = this;
  e.errKind = ekOther;

  std::string message;
  bool critical = false;
  // A symbol problem reported by the host ends the check at once; a critical one is reported as
  // ekOther and any other as ekSymbol.
  if (FTheModel->Host().SymbolHasError(FSymbol, this, message, critical)) {
    Finding(e, critical ? ekOther : ekSymbol, message);
    return true;
  }

  const TConnectionIndex& index = FTheModel->Connections();
  // A component counts as attached when any component points to it or from it, or when it has an
  // end of its own.
  const bool attached = !index.Incoming(*FTheModel, this).empty() ||
                        !index.Outgoing(*FTheModel, this).empty() || FFrom || FTo;
  if (!attached) {
    Finding(e, ekDelete, "Error 1.1 in " + FSymbol + ": isolated component");
    return true;
  }

  bool found = false;
  if (!FExpression.empty()) {
    // A non-empty FSyntaxError is a cached result: a stored message is replayed, and NoError means
    // there is nothing to report.
    if (!FSyntaxError.empty()) {
      if (FSyntaxError != NoError) {
        Finding(e, ekExpression, FSyntaxError);
        found = true;
      }
    } else {
      // A false return means Error 2.5, which is returned without caching, so it is found again on
      // the next check.
      if (!ExamineExpression(*this, e, found))
        return true;
      if (found) {
        FSyntaxError = e.errString;
      } else {
        // ExamineExpression left the kind at ekExpression even when it found nothing, so the kind
        // is reset here.
        e.errKind = ekOther;
        FSyntaxError = NoError;
      }
    }
  }

  // The data column is consulted only for components that have data and no expression finding.
  if (found || !FHasData)
    return found;
  const TDataColumn column = FTheModel->DocumentLink().DataColumn(FSymbol);
  const std::string tail = "\nDouble click on this component and check the data tab";
  if (column == dcMissing) {
    Finding(e, ekData,
            "No data available for " + FSymbol + " - no column header with this name" + tail);
    return true;
  }
  if (column == dcNoNumber) {
    Finding(e, ekData,
            "No data available for " + FSymbol + " - the column \"" + FSymbol + "\" has no data" +
                tail);
    return true;
  }
  return false;
}

bool TStatevar::HasError(TTovalError& aError) {
  if (TTovalComponent::HasError(aError))
    return true;
  // The base check skips the expression part when it is empty, so a missing initial condition is
  // caught here.
  if (FExpression.empty()) {
    Finding(aError, ekExpression, "Error 3.1 in state var " + FSymbol + ": no initial condition");
    return true;
  }
  TTovalModel& model = *FTheModel;
  const TConnectionIndex& index = model.Connections();
  auto isFlow = [](const TTovalComponent* p) {
    return p->TheType() == ctFlow || p->TheType() == ctTrain;
  };
  const auto& in = index.Incoming(model, this);
  const auto& out = index.Outgoing(model, this);
  // A state variable needs a flow or train on either side, or an outgoing connector whose target
  // is a model equations component.
  const bool flows =
      std::any_of(in.begin(), in.end(), isFlow) || std::any_of(out.begin(), out.end(), isFlow) ||
      std::any_of(out.begin(), out.end(), [](const TTovalComponent* p) {
        return p->TheType() == ctConnector && p->aTo() && p->aTo()->TheType() == ctModelEquations;
      });
  if (flows)
    return false;
  Finding(aError, ekDelete,
          "Error 3.6 in state variable " + FSymbol + ": no connected discrete/continuous flow");
  return true;
}

bool TAuxvar::HasError(TTovalError& aError) {
  if (TTovalComponent::HasError(aError))
    return true;
  if (!FExpression.empty())
    return false;
  Finding(aError, ekExpression, "Error 3.2 in auxiliary var " + FSymbol + ": no equation entered");
  return true;
}

bool TParameter::HasError(TTovalError& aError) {
  if (TTovalComponent::HasError(aError))
    return true;
  if (FExpression.empty()) {
    Finding(aError, ekExpression, "Error 3.3 in parameter " + FSymbol + ": no value entered");
    return true;
  }
  // Only a parameter with more than one row, or in a matrix model more than one column, is
  // compared with the state variables.
  const bool wide = FTheModel->IsMatrix() && FNCols > 1;
  if (!wide && FNRows <= 1)
    return false;
  const auto& statevars = FTheModel->Connections().Statevars();
  auto matches = [&](int n) {
    return std::any_of(statevars.begin(), statevars.end(), [n](const TTovalComponent* s) {
      return s->NCols() == n || s->NRows() == n;
    });
  };
  // Each dimension above 1 must equal the row or column count of some state variable, not
  // necessarily the same one; in a matrix model, a 3 by 2 parameter passes with one state variable
  // of 2 columns and another of 3 rows.
  bool fits = !(FNCols > 1) || matches(FNCols);
  if (fits && FNRows > 1)
    fits = matches(FNRows);
  if (fits)
    return false;
  Finding(aError, ekExpression,
          "Error 2.5 Dimensions of " + FSymbol + " (" + std::to_string(FNRows) + "," +
              std::to_string(FNCols) + ") do not match any state veriable");
  return true;
}

bool TExternvar::HasError(TTovalError& aError) {
  const bool found = TTovalComponent::HasError(aError);
  // A data finding does not end the check: with an empty expression, a default value is still
  // required, and Error 3.4 replaces the data message; any other finding is returned as it is.
  if (!FExpression.empty() || (found && aError.errKind != ekData))
    return found;
  Finding(aError, ekExpression,
          "Error 3.4 in external variable " + FSymbol + ": no default value entered");
  return true;
}

bool TFlow::HasError(TTovalError& aError) {
  if (TTovalComponent::HasError(aError))
    return true;
  // An end counts as open when it is missing or is a cloud, and a flow with both ends open is
  // isolated.
  auto open = [](const TTovalComponent* end) { return !end || end->TheType() == ctCloud; };
  if (open(FFrom) && open(FTo)) {
    Finding(aError, ekDelete, "Error 1.2 in flow " + FSymbol + ": component isolated");
    return true;
  }
  if (FExpression.empty()) {
    Finding(aError, ekExpression, "Error 3.5 in flow " + FSymbol + ": no equation entered");
    return true;
  }
  // A leading minus triggers warning 5.1 when the flow leaves a state variable or, failing that,
  // 5.2 when it enters one; other flows pass.
  if (!FExpression.starts_with("-"))
    return false;
  if (FFrom && FFrom->TheType() == ctStatevar) {
    Finding(aError, ekExpression,
            "Warning 5.1 in flow " + FSymbol + ": possibly double negative expression in flow " +
                "from " + FFrom->Symbol() + ":\n\n" + FExpression + " becomes: -(" + FExpression +
                ")\n\nThe arrow FROM the state variable implies already that it is a negative "
                "term!");
    return true;
  }
  if (FTo && FTo->TheType() == ctStatevar) {
    Finding(aError, ekExpression,
            "Warning 5.2 in flow " + FSymbol + " to " + FTo->Symbol() +
                ": negative expression: " + FExpression +
                "\n\nFor the logic of the scheme it might be better to use an arrow FROM the "
                "state variable");
    return true;
  }
  return false;
}

bool TConnector::HasError(TTovalError& aError) {
  bool found = TTovalComponent::HasError(aError);
  // Without a target, the connector is reported as 1.5 or 1.3 even when the base check found
  // something; with a target but no start, 1.4 is reported only if the base check found nothing,
  // and otherwise the base finding stands.
  if ((!found && !FFrom) || !FTo) {
    if (FTo)
      Finding(aError, ekDelete, "Error 1.4 in connector " + FSymbol + ": start not connected");
    else if (!FFrom)
      Finding(aError, ekDelete, "Error 1.5 in connector " + FSymbol + ": isolated component");
    else
      Finding(aError, ekDelete, "Error 1.3 in connector: " + FSymbol + " points to nothing");
    return true;
  }
  if (found)
    return true;
  TTovalModel& model = *FTheModel;
  // Other connectors from the same start to the same target are collected first, so no deletion
  // happens while the outgoing list is being walked; they are then deleted in reverse list order.
  std::vector<TTovalComponent*> twins;
  for (TTovalComponent* p : model.Connections().Outgoing(model, FFrom))
    if (p != this && p->TheType() == ctConnector && p->aTo() == FTo)
      twins.push_back(p);
  for (auto it = twins.rbegin(); it != twins.rend(); ++it)
    model.DeleteComp(*it);
  // After any deletion, the connection index is invalidated and the host is told that components
  // were removed.
  if (!twins.empty()) {
    model.InvalidateConnections();
    model.Host().ComponentsRemoved();
  }
  return false;
}

bool TUserFunction::HasError(TTovalError& aError) {
  const bool found = TTovalComponent::HasError(aError);
  if (FExpression.empty())
    return found;
  // Both "function " with its trailing space and "return" must appear; a user function missing
  // either is reported as 2.4, which replaces any finding from the base check.
  const bool hasFunction = Contains(FExpression, "function ");
  if (hasFunction && Contains(FExpression, "return"))
    return found;
  const std::string prefix = "Syntax error 2.4 in user defined function " + FSymbol + ": ";
  Finding(aError, ekExpression,
          prefix +
              (hasFunction ? "\"return\" keyword not found" : "\"function\" keyword not found"));
  return true;
}

bool TModelEquations::HasError(TTovalError& aError) {
  // Model equations and text-only components are never reported and do not run the base check.
  aError.errString.clear();
  aError.errComp = this;
  aError.errKind = ekOther;
  return false;
}

bool TTextOnly::HasError(TTovalError& aError) {
  aError.errString.clear();
  aError.errComp = this;
  aError.errKind = ekOther;
  return false;
}
