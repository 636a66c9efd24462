#pragma once
// Pasting clipboard text: whatever the text, the paste is whole or refused with a message and
// leaves the model as it was; a paste is one undo step; what was pasted copies and pastes again.
#include "fuzz_common.h"

#include "scheme/model/model.h"
#include "scheme/text/scheme_fragment.h"
#include "scheme/model/undo.h"

#include <string>
#include <string_view>
#include <vector>

inline void FuzzSchemeFragment(std::string_view data) {
  TTovalModel model;
  // Symbols to clash with and places to lie on.
  model.AddAt(100, 100, ctStatevar);
  model.AddAt(300, 100, ctParameter);
  const int before = model.Count();
  const TPasteResult pasted = PasteSchemeFragment(model, data);
  if (!pasted.Error.empty()) {
    Require(pasted.Pasted.empty() && model.Count() == before, "a refused paste changed the model");
    return;
  }
  const int after = model.Count();
  Require(after == before + static_cast<int>(pasted.Pasted.size()),
          "the pasted components are not all in the model");
  // The ring holds a creation and a selection record of every pasted component.
  if (2 * pasted.Pasted.size() < UndoRingSize - 1) {
    model.Undo(false);
    Require(model.Count() == before, "undoing a paste left components behind");
    model.Undo(true);
    Require(model.Count() == after, "redoing a paste did not bring it back");
  }
  std::vector<TTovalComponent*> all;
  for (const auto& c : model.ComponentList())
    all.push_back(c.get());
  TTovalModel other;
  const TPasteResult again = PasteSchemeFragment(other, CopySchemeFragment(model, all));
  Require(again.Error.empty(), "a copy does not paste: " + again.Error);
}
