#pragma once
// The unit text rules: the factor under the caret lies inside the text, and no text, caret or
// style makes a rule fail.
#include "fuzz_common.h"

#include "units/unit_text.h"

#include <string>
#include <string_view>

inline void FuzzUnitText(std::string_view data) {
  const unsigned caretByte = TakeByte(data);
  const auto style = static_cast<TUnitStyle>(TakeByte(data) % 4);
  const std::string text(data);
  const size_t caret = text.empty() ? 0 : caretByte % (text.size() + 1);

  const TFactorBounds bounds = FactorBounds(text, caret);
  Require(bounds.Start <= bounds.End && bounds.End <= text.size(),
          "factor bounds outside the text");
  const TFactorAtCaret at = FactorAtCaret(text, caret);
  const TUnitFactor factor = SplitFactor(at.Factor);
  (void)ComposeFactor(at.Prev, factor, at.Next, style);
  (void)AddFactor(text, style);
  (void)PowerExponent(text);
  (void)TrimUnit(text);
  (void)IsBasicUnit(text);
  (void)PrefixHint(text);
  const std::string normal = NormalizeUnit(text);
  (void)DetectStyle(normal);
  const std::string styled = StyleComboChange(text, style);
  (void)ParseUnitText(styled);
  (void)ParseUnitText(text);
  (void)UpdatePowerList(style, {text});
}
