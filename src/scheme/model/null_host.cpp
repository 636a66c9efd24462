#include "scheme/model/null_host.h"

void TNullHost::SizeEditor(TInlineEditor editor, int width, int height) {
  auto& e = Editors[editor];
  if (width >= 0)
    e.Width = width;
  if (height >= 0)
    e.Height = height;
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
