#pragma once
// What an XMILE import or export could not carry, one line per note on the error stream.
#include "exchange/xmile.h"

#include <ostream>
#include <vector>

inline void PrintXmileNotes(std::ostream& err, const std::vector<TXmileNote>& notes) {
  for (const TXmileNote& note : notes)
    err << (note.Variable.empty() ? "model" : note.Variable) << ": " << note.Reason << '\n';
}
