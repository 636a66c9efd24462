// The notes skizza-cli run prints about a run.
#include "cli/run_notes.h"

#include "sim/simulation.h"

#include <ostream>

namespace cli {

// The seed is told after a failed run too: a failure that came from the random numbers can only
// be looked into by running it again.
void PrintRunNotes(const TSimResult& result, std::ostream& err) {
  if (!result.SolverNote.empty())
    err << result.SolverNote << '\n';
  for (const std::string& note : result.WordNotes)
    err << note << '\n';
  if (result.UsesRandom)
    err << "seed: " << result.Seed << '\n';
}

} // namespace cli
