#pragma once
// The scheme section reader: whatever it builds, written out and read again, has the same
// components (when its symbols are distinct).
#include "fuzz_common.h"

#include "modelfile/text_file.h"
#include "scheme/model/model.h"
#include "scheme/text/scheme_text.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

// The components as the scheme section holds them, after the matrix switch they depend on.
inline std::vector<std::string> SchemeTextOf(const TTovalModel& model) {
  std::vector<std::string> lines;
  if (model.IsMatrix())
    lines.emplace_back("%vec=1");
  SaveComponentsToString(model, lines);
  return lines;
}

// The reader takes a component's lines from the first "%sym=" line of its symbol, as the file
// format has it; only a scheme whose symbols are distinct, as the editor keeps them, can promise
// to read back as itself.
inline bool HasDistinctSymbols(const std::vector<std::string>& schemeLines) {
  std::set<std::string> symbols;
  std::string symbol;
  bool inBlock = false;
  for (const std::string& line : schemeLines) {
    if (line.starts_with("%[")) {
      // A block without a "%sym=" line has the empty symbol.
      if (inBlock && !symbols.insert(symbol).second)
        return false;
      inBlock = true;
      symbol.clear();
    } else if (inBlock && line.starts_with("%sym=")) {
      symbol = line.substr(5);
    }
  }
  return !inBlock || symbols.insert(symbol).second;
}

// The component lines less positions and connections. Reading places valves and joins a loose
// connector end to a component near it, so these may move once after a scheme is written.
inline std::vector<std::string> WithoutGeometry(const std::vector<std::string>& lines) {
  static const char* const Placed[] = {"%frx=", "%fry=", "%Vax=", "%Vay=", "$VeV=", "%FHX=",
                                       "%FHY=", "%THX=", "%THY=", "%fro=", "%to ="};
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.starts_with("%[")) {
      kept.push_back(line.substr(0, line.find(';')));
      continue;
    }
    bool placed = false;
    for (const char* key : Placed)
      placed = placed || line.starts_with(key);
    if (!placed)
      kept.push_back(line);
  }
  return kept;
}

// Written and read back, the scheme keeps its components.
inline void RequireSchemeRoundTrip(const TTovalModel& model) {
  const std::vector<std::string> written = SchemeTextOf(model);
  if (!HasDistinctSymbols(written))
    return;
  TTovalModel again;
  (void)ReadScheme(again, written);
  const std::vector<std::string> writtenAgain = SchemeTextOf(again);
  RequireSame(WithoutGeometry(written), WithoutGeometry(writtenAgain),
              "the scheme read back has other components");
}

inline void FuzzSchemeText(std::string_view data) {
  const std::vector<std::string> lines = SplitTextLines(DecodeFileText(data));
  TTovalModel model;
  (void)ReadScheme(model, lines);
  (void)SchemeTextEnd(lines);
  RequireSchemeRoundTrip(model);
}
