#pragma once
// Reading XMILE: any text either imports, its notes naming what did not come across, or is
// refused with a message; an imported model compiles into texts the simulator can build from.
#include "fuzz_common.h"

#include "exchange/xmile.h"
#include "exchange/xmile_translate_in.h"
#include "modelfile/document.h"
#include "sim/simulation.h"

#include <string_view>

inline void FuzzXmile(std::string_view data) {
  TModelDocument doc;
  const TXmileImport result = ImportXmile(data, doc);
  Require(result.Ok || !result.Error.empty(), "a refused XMILE text without a message");
  for (const TXmileNote& note : result.Notes)
    Require(!note.Reason.empty(), "an import note without a reason");
  if (result.Ok)
    (void)TSimModel::FromDocument(doc);
  // The same bytes as one equation.
  TXmileTranslateContext ctx;
  ctx.Symbol = [](const std::string& name) { return name.size() < 3 ? "x" + name : ""; };
  ctx.Graph = [](const std::string&) -> const TXmileGraph* { return nullptr; };
  const TXmileTranslation t = TranslateXmileEquation(data.substr(0, 4096), ctx);
  Require(t.Text.empty() != t.Problem.empty(), "an equation both translated and refused");
}
