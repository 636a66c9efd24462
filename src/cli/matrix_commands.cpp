// skizza-cli matrix: a MATLAB matrix command as a table of numbers.
#include "cli/commands.h"
#include "expr/matrix_command.h"

#include <ostream>

namespace {

// Exactly one argument, the whole matrix command, is accepted. A parse failure is detected by the
// parser's LastError text being non-empty, not from the returned matrix.
int RunMatrix(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1)
    return cli::UsageError(err, args.empty() ? "missing matrix command" : "too many arguments",
                           cli::FindCommand("matrix"));
  TMatrixCommand parser;
  TDynArray m = parser.ParseMATLAB(args[0], false);
  if (!parser.LastError().empty()) {
    err << parser.LastError() << '\n';
    return cli::exFailed;
  }
  // The header gives rows x columns, taking the column count from the first row. A 2-row, 3-column
  // result prints "2x3", and an empty one prints "0x0". Each row then follows with its values
  // separated by tabs.
  out << m.size() << 'x' << (m.empty() ? 0 : m[0].size()) << '\n';
  for (const auto& row : m) {
    for (size_t j = 0; j < row.size(); ++j)
      out << (j ? "\t" : "") << ShortestNumberText(row[j]);
    out << '\n';
  }
  return cli::exOK;
}

const cli::TCommandRegistrar Matrix({"matrix", "EXPR",
                                     "prints the size and the values of a MATLAB matrix command",
                                     RunMatrix});

} // namespace
