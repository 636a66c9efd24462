/*
 * Checks whether a name a model line defines can serve as a variable and returns the first reason
 * it cannot, or an empty string when it can.
 */
#include "sim/sim_names.h"

#include "expr/parser.h"
#include "sim/sim_text.h"

std::string NameProblem(const std::string& name, const std::string& statement,
                        const TCustomExpressionParser& parser) {
  const std::string line = "The line \"" + statement + "\" ";
  if (!IsIdentifier(name))
    return line + "defines " + name +
           ", which is not a name the simulator can use: a name holds the letters A to Z and a "
           "to z, digits and _, and begins with a letter";
  if (name == "t")
    return line + "defines t, but t is the time: give the variable another name";
  // A name the parser already knows is refused; this test comes after the identifier and t tests,
  // so their messages win.
  if (const TExprWord* word = parser.FindWord(name))
    return line + "uses the name " + name + ", which is " +
           (word->IsFunction() ? "a function" : "a constant") +
           " of the MATLAB dialect: give the variable another name";
  return {};
}
