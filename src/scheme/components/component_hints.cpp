/*
 * Builds the hover hint for each component kind and sets the host's hint colour. BaseHintText
 * gathers the symbol, expression, unit, matrix size, description and link ends. AppendCheck runs
 * the component's check, colours the hint dark red with the message appended when something is
 * found, and black otherwise. Kind overrides either prefix a heading to the base hint or lay out
 * their own text. Clouds and free text skip the check and set black directly. CleanHintText and
 * DisplExpression prepare expression text for display.
 */
#include "scheme/components/components.h"

#include "scheme/checks/checks.h"
#include "scheme/model/host.h"
#include "scheme/model/model.h"

namespace {

// Lines are rejoined with CR LF whatever break the input used.
const char* const CRLF = "\r\n";
// Dark red.
constexpr TColor ErrorHintColor = 0x0000B0;

std::string SizeLine(int rows, int cols) {
  return "size: " + std::to_string(rows) + "x" + std::to_string(cols);
}

// Example: 1x1 sums to 2 and is hidden; 3x1 sums to 4 and is shown. Non-matrix models never show
// the size.
bool ShowsSize(const TTovalComponent& c) {
  return c.TheModel()->IsMatrix() && c.NCols() + c.NRows() > 2;
}

} // namespace

// Trace: "a=1;\r\n% note\r\nb=2;" joins to "a=1;\r\nb=2;\r\n". The final CR LF is dropped, then
// the final ';', giving "a=1;\r\nb=2".
std::string CleanHintText(const std::string& text) {
  std::string joined;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    // A line whose first character is '%' counts as a comment line and is left out.
    if (text.compare(start, 1, "%") != 0)
      joined += text.substr(start, end - start) + CRLF;
    // A CR LF pair counts as one break, so no empty line appears between its two characters.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  // The size check keeps a lone CR LF, produced by a single empty line.
  if (joined.size() >= 3 && joined.ends_with(CRLF))
    joined.resize(joined.size() - 2);
  if (joined.ends_with(';'))
    joined.pop_back();
  return joined;
}

// Breaks the line after each ';' only when the expression has a comma, so matrix rows stand on
// separate lines: "[1,2;3,4]" becomes "[1,2;\n3,4]". Text over 200 characters keeps its first and
// last 100 characters around an elision mark.
std::string TTovalComponent::DisplExpression() const {
  std::string s = ExpressionFmt();
  if (s.find(',') != std::string::npos) {
    std::string rows;
    for (char c : s) {
      rows += c;
      if (c == ';')
        rows += '\n';
    }
    s = std::move(rows);
  }
  if (s.size() > 200)
    s = s.substr(0, 100) + "\n(...)\n" + s.substr(s.size() - 100) + " (partly shown)";
  return s;
}

std::string TTovalComponent::BaseHintText() const {
  std::string s = FSymbol;
  // The unit appears only together with an expression.
  if (!FExpression.empty())
    s += " = " + CleanHintText(DisplExpression()) + " " + FUnit;
  if (ShowsSize(*this))
    s += "\n" + SizeLine(FNRows, FNCols);
  if (!FDescription.empty())
    s += "\n" + FDescription;
  // A missing end shows as "[Nothing]"; a component with neither end gets no link line.
  if (FFrom)
    s += "\n" + FFrom->Symbol() + " --> " + (FTo ? FTo->Symbol() : std::string("[Nothing]"));
  else if (FTo)
    s += "\n[Nothing] --> " + FTo->Symbol();
  return s;
}

// The colour is set in both cases, so each hint leaves the host colour matching this component's
// check.
void TTovalComponent::AppendCheck(std::string& hint) {
  TTovalError error;
  if (!HasError(error)) {
    FTheModel->Host().SetHintColor(clBlack);
    return;
  }
  FTheModel->Host().SetHintColor(ErrorHintColor);
  hint += "\n" + error.errString;
}

std::string TTovalComponent::HintText() {
  std::string s = BaseHintText();
  AppendCheck(s);
  return s;
}

std::string TAuxvar::HintText() {
  return "Auxiliary variable:\n" + TTovalComponent::HintText();
}

std::string TExternvar::HintText() {
  return "External variable:\n" + TTovalComponent::HintText();
}

// The initial value and the flow balance appear on separate lines, after the size and description.
std::string TStatevar::HintText() {
  std::string s = "State variable: " + FSymbol + "\n";
  if (ShowsSize(*this))
    s += SizeLine(FNRows, FNCols) + "\n";
  if (!FDescription.empty())
    s += FDescription + "\n";
  if (!FExpression.empty())
    s += "Initial " + FSymbol + " = " + CleanHintText(DisplExpression()) + " " + FUnit;
  if (const std::string equation = EquationText(false); !equation.empty())
    s += "\n" + equation;
  AppendCheck(s);
  return s;
}

std::string TFlow::HintText() {
  std::string s = FSymbol;
  if (!FUnit.empty())
    s += ", " + FUnit;
  s += FTheType == ctTrain ? "\nNext flow " : "\nFlow ";
  // Only ends that are state variables are named; other ends are left out of the line.
  if (FFrom && FFrom->TheType() == ctStatevar)
    s += "from " + FFrom->Symbol() + " ";
  if (FTo && FTo->TheType() == ctStatevar)
    s += "to " + FTo->Symbol() + " ";
  // The raw expression, not cleaned as in the base hint.
  if (!FExpression.empty())
    s += " = " + FExpression;
  AppendCheck(s);
  return s;
}

std::string TConnector::HintText() {
  std::string s = "Flow of information:\n";
  s += FFrom ? FFrom->Symbol() + " --> " : std::string("[nothing] -->");
  s += FTo ? FTo->Symbol() : std::string("[Nothing]");
  AppendCheck(s);
  return s;
}

// No check runs for these kinds, so the colour is set to black here.
std::string TCloud::HintText() {
  FTheModel->Host().SetHintColor(clBlack);
  return "Cloud";
}

std::string TTextOnly::HintText() {
  FTheModel->Host().SetHintColor(clBlack);
  return "Free text";
}

std::string TModelEquations::HintText() {
  return "Model equations:\n" + CleanHintText(ExpressionFmt());
}

std::string TUserFunction::HintText() {
  // The base hint is built only for its check, which colours the hint.
  TTovalComponent::HintText();
  // An empty expression means the function is defined outside the model.
  if (FExpression.empty())
    return "External MATLAB function";
  return "User-defined MATLAB function:\n" + ExpressionFmt();
}
