#pragma once
// The names a model may give its variables and parameters in the simulator.
#include <string>

class TCustomExpressionParser;

// Why the statement cannot define the name, or empty when it can: the name must be a plain name
// of the dialect, not the time t, and not a function or constant the dialect already has. The
// parser holds only the dialect's own words.
std::string NameProblem(const std::string& name, const std::string& statement,
                        const TCustomExpressionParser& parser);
