#pragma once
// The parts of an XMILE document that an import uses, read from its XML.
#include "exchange/xmile.h"
#include "exchange/xmile_translate_in.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum TXmileKind { xkStock, xkFlow, xkAux, xkGraph };

struct TXmileVariable {
  TXmileKind Kind = xkAux;
  std::string Name; // as written
  std::string Equation;
  std::string Units;
  std::string Doc;
  std::vector<std::string> Inflows, Outflows; // normal names
  bool NonNegative = false;
  std::optional<TXmileGraph> Graph;
  bool HasPosition = false;
  double X = 0, Y = 0;
};

struct TXmileSpecs {
  double Start = 0;
  double Stop = 10;
  double Dt = 1;
  double SaveStep = 0; // 0: every time step
  std::string Method = "euler";
  std::string TimeUnits;
};

struct TXmileDocument {
  std::string Name;
  std::string Doc;
  TXmileSpecs Specs;
  std::vector<TXmileVariable> Variables;
  std::vector<TXmileNote> Notes;
};

// Reads the XML text; false with the reason in error when it is no XMILE model.
bool ReadXmileXml(std::string_view text, TXmileDocument& model, std::string& error);
