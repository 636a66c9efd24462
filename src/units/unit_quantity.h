#pragma once
// Unit texts as quantities, and quantities written back as unit texts in a model's style.
#include "units/unit_dimension.h"
#include "units/unit_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A blank text states no unit; a text that does not parse gives nothing.
struct TUnitReading {
  bool Blank = true;
  std::optional<TQuantity> Quantity;
};
TUnitReading ReadUnitQuantity(std::string_view text);

// The style most of the texts are written in; texts that read alike in every style do not
// count; division when none tells.
TUnitStyle PrevailingStyle(const std::vector<std::string>& texts);

// Writes quantities as the model's texts write them: a text of the model (or the time unit)
// with the same quantity as it is, else the product or quotient of two such texts, else the
// units one by one with time in the model's time unit.
class TUnitWriter {
public:
  TUnitWriter(TUnitStyle style, const std::vector<std::string>& texts, const std::string& timeUnit);
  std::string Write(const TQuantity& q) const;

private:
  struct TWritten {
    TQuantity Quantity;
    std::vector<TUnitTerm> Terms;
  };
  std::string Search(const TQuantity& q) const;
  std::string Composed(const TQuantity& q) const;
  std::string Styled(std::vector<TUnitTerm> terms) const;

  TUnitStyle FStyle;
  std::vector<TWritten> FWritten;
  std::string FTimeName;
  double FTimeScale = 1;
  // Quantities written so far: a check writes the same few many times.
  mutable std::vector<std::pair<TQuantity, std::string>> FDone;
};
