// The texts of the unit check's findings, whole sentences that name the component.
#include "units/unit_messages.h"

#include "expr/number_text.h"

namespace {

// Wraps units, unit texts and operators in double quotes so they stand apart from the sentence;
// component symbols are passed in bare.
std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// The operator as the user wrote it; "^@" is the parser's own name for a whole power.
std::string Operand(const std::string& word) {
  // The element-wise forms and the parser's whole power take the spelling of their plain operator,
  // so "./" is reported as "/".
  if (word == "^@" || word == ".^")
    return Quoted("^");
  if (word == "./")
    return Quoted("/");
  if (word == ".*")
    return Quoted("*");
  // A word starting with an ASCII letter is a function name and stays bare ("the argument of
  // exp"); any other word is an operator and gets quotes ("the operands of \"+\"").
  const bool function =
      !word.empty() && ((word[0] >= 'a' && word[0] <= 'z') || (word[0] >= 'A' && word[0] <= 'Z'));
  return function ? word : Quoted(word);
}

} // namespace

const char* const UnitInferredNote = "unit inferred";

std::string NoTimeUnitMessage() {
  return "The model has no time unit, so flows are not checked against the units of their "
         "state variables. Set the time unit in the model settings.";
}

std::string BadTimeUnitMessage(const std::string& text) {
  return "The time unit " + Quoted(text) +
         " is no unit of time, so flows are not checked against the units of their state "
         "variables.";
}

std::string NoUnitsMessage() {
  return "No component of the model has a unit, so there is nothing to check.";
}

std::string BadUnitTextMessage(const std::string& symbol, const std::string& text) {
  return "The unit " + Quoted(text) + " of " + symbol +
         " is no unit text; write it as factors such as \"kg m-2\".";
}

std::string NoStateUnitMessage(const std::string& symbol) {
  return "The state variable " + symbol + " has no unit, so its flows cannot be checked.";
}

// The result is the place argument of the messages below, which open with "In " + place, giving
// "In the equation of growth, ...".
std::string ExpressionPlace(const std::string& what, const std::string& symbol) {
  return "the " + what + " of " + symbol;
}

std::string DifferentUnitsMessage(const std::string& place, const std::string& word,
                                  const std::string& a, const std::string& b) {
  return "In " + place + ", the operands of " + Operand(word) +
         " have different units: " + Quoted(a) + " and " + Quoted(b) + ".";
}

std::string ScaleMixMessage(const std::string& place, const std::string& word, const std::string& a,
                            const std::string& b, double factor) {
  return "In " + place + ", " + Operand(word) + " mixes " + Quoted(a) + " and " + Quoted(b) +
         ", which differ by a factor of " + FormatG10(factor) + ".";
}

std::string ArgumentMessage(const std::string& place, const std::string& word,
                            const std::string& a) {
  return "In " + place + ", the argument of " + Operand(word) +
         " must be dimensionless but has the unit " + Quoted(a) + ".";
}

std::string ExponentUnitMessage(const std::string& place, const std::string& word,
                                const std::string& a) {
  return "In " + place + ", the exponent of " + Operand(word) +
         " must be dimensionless but has the unit " + Quoted(a) + ".";
}

// Unlike the other expression messages this one names no operator, only the unit of the quantity
// being raised.
std::string ExponentVariesMessage(const std::string& place, const std::string& a) {
  return "In " + place + ", a quantity in " + Quoted(a) +
         " is raised to a power that is no constant whole number or simple fraction.";
}

std::string FlowMessage(const std::string& flow, const std::string& expected,
                        const std::string& state, const std::string& perWhat,
                        const std::string& found) {
  // A blank perWhat means a discrete flow, measured per step rather than per time unit; with "day"
  // the text reads "(the unit of N per day)".
  const std::string per = perWhat.empty() ? " per step" : " per " + perWhat;
  return "The flow " + flow + " needs the unit " + Quoted(expected) + " (the unit of " + state +
         per + ") but its equation gives " + Quoted(found) + ".";
}

// Reports a flow whose stated unit disagrees with what its state variable needs; FlowMessage
// instead reports what the flow's equation gives.
std::string FlowStatedMessage(const std::string& flow, const std::string& stated,
                              const std::string& state, const std::string& expected) {
  return "The flow " + flow + " is stated in " + Quoted(stated) + " but the state variable " +
         state + " needs " + Quoted(expected) + ".";
}

// ("parameter", "k", "1/day", "value", "kg") gives "The parameter k is stated in \"1/day\" but its
// value gives \"kg\"."
std::string StatedUnitMessage(const std::string& kind, const std::string& symbol,
                              const std::string& stated, const std::string& what,
                              const std::string& found) {
  return "The " + kind + " " + symbol + " is stated in " + Quoted(stated) + " but its " + what +
         " gives " + Quoted(found) + ".";
}

// Here the found unit comes first and the state's unit last, the reverse order of
// StatedUnitMessage.
std::string InitialValueMessage(const std::string& state, const std::string& unit,
                                const std::string& found) {
  return "The initial value of " + state + " gives " + Quoted(found) +
         " but the state variable is in " + Quoted(unit) + ".";
}
