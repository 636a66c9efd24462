/*
 * Implements the headless host's callbacks: it keeps a copy of the selected component's texts as
 * an editor window would, hands that copy back to the model when the selection leaves, logs each
 * question and answers it with Answer, and measures width by character count.
 */
#include "scheme/model/null_host.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"

void TNullHost::SelectionLeaving(TTovalComponent& comp) {
  const TEditedTexts typed = Edits;
  comp.TheModel()->CommitEdits(comp, typed);
}

void TNullHost::ComponentSelected(const TTovalComponent& comp) {
  Edits = {comp.Text(), comp.Symbol(), comp.Expression()};
}

void TNullHost::SelectedRenamed(const TTovalComponent& comp) {
  Edits.Symbol = comp.Symbol();
}

bool TNullHost::AskYesNo(const std::string& question) {
  Questions.push_back(question);
  return Answer;
}

int TNullHost::TextWidth(const std::string& text) const {
  // Count characters, not the bytes of UTF-8 sequences.
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80)
      ++n;
  return n * CharWidth;
}
