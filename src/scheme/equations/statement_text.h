#pragma once
// An expression that the model file writes as one statement: a value, an initial value or an
// auxiliary's equation. A line break typed into such an expression must not end the statement,
// or the rest would become a command line of its own.
#include <string>
#include <string_view>

// The encoded line break of expressions: a backslash followed by "n".
inline constexpr std::string_view EncodedLineBreak = "\\n";

// The expression with every encoded line break outside square brackets and braces joined with
// one blank; inside them a line break separates rows, as MATLAB reads it, and is kept.
std::string OneStatement(std::string_view expression);

// The encoded line breaks as CR LF, as the model file writes them.
std::string DecodedLineBreaks(std::string_view expression);
