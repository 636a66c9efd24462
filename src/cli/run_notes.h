#pragma once
// What skizza-cli run tells on stderr about a run besides its table: the solver that stood in,
// the words that ran with skizza's meaning and the seed to repeat the run with.
#include <iosfwd>

struct TSimResult;

namespace cli {

void PrintRunNotes(const TSimResult& result, std::ostream& err);

} // namespace cli
