#pragma once
// Large schemes for the benchmarks. A realistic scheme mixes every kind in the proportions of
// drawn models; a unit scheme repeats the smallest model with a cloud; loose components are
// added one by one with nothing attached. The layout spreads the units as a user draws them, or
// squeezes them onto one line, or piles them all up at one point: the worst cases for finding
// what lies under a point.
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <span>
#include <string>

namespace generator {

enum class TLayout { Grid, Line, Stacked };

inline const char* LayoutName(TLayout layout) {
  switch (layout) {
  case TLayout::Grid:
    return "grid";
  case TLayout::Line:
    return "line";
  case TLayout::Stacked:
    break;
  }
  return "stacked";
}

// Adds the parts of one unit after the other, at offsets from the unit's origin that the layout
// turns into positions. Symbols and expressions are stored as reading a file stores them, so that
// building stays linear in the size of the scheme.
class TSchemeBuilder {
public:
  TSchemeBuilder(TTovalModel& model, TLayout layout) : FModel(model), FLayout(layout) {}

  // Starts the next unit. On a grid, units of the given size fill rows; on a line each overlaps
  // the one before by three quarters.
  void NextUnit(int unit, int width, int height) {
    FUnit = unit;
    FOriginX = FLayout == TLayout::Grid ? (unit % Columns) * width : unit * (width / 4);
    FOriginY = (unit / Columns) * height;
  }

  TTovalComponent* Add(TComptype kind, int dx, int dy, const std::string& symbol = "",
                       const std::string& expression = "") {
    TTovalComponent* c = FModel.AddComponent(X(dx), Y(dy), kind);
    Name(c, symbol, expression);
    return c;
  }

  // A connector, flow or train from one component to another.
  TTovalComponent* Join(TComptype kind, TTovalComponent* from, TTovalComponent* to,
                        const std::string& symbol = "", const std::string& expression = "") {
    TTovalComponent* c = FModel.AddComponent(to->X(), to->Y(), kind);
    Name(c, symbol, expression);
    FModel.Connect(c, from, true);
    FModel.Connect(c, to, false);
    return c;
  }

  std::string Numbered(const char* name) const { return name + std::to_string(FUnit); }

private:
  static constexpr int Columns = 20;
  static constexpr int Spot = 100;

  // A line keeps every component at one height; a pile keeps them all at one point.
  int X(int dx) const { return FLayout == TLayout::Stacked ? Spot : FOriginX + dx; }
  int Y(int dy) const { return FLayout == TLayout::Grid ? FOriginY + dy : Spot; }

  static void Name(TTovalComponent* c, const std::string& symbol, const std::string& expression) {
    if (!symbol.empty())
      c->ReadSymbol(symbol);
    if (!expression.empty())
      c->ReadExpression(expression);
  }

  TTovalModel& FModel;
  TLayout FLayout;
  int FUnit = 0;
  int FOriginX = 0;
  int FOriginY = 0;
};

// Units of six components: a state variable fed by a flow from a cloud, the flow's rate a
// parameter brought by a connector, and a connector from the state variable to the flow.
inline constexpr int UnitSize = 6;

inline void FillUnits(TTovalModel& model, int components, TLayout layout = TLayout::Grid) {
  TSchemeBuilder b(model, layout);
  for (int i = 0; i * UnitSize < components; ++i) {
    b.NextUnit(i, 250, 150);
    TTovalComponent* n = b.Add(ctStatevar, 150, 40, b.Numbered("N"), "1");
    TTovalComponent* w = b.Add(ctCloud, 10, 48, b.Numbered("src"));
    TTovalComponent* r = b.Add(ctParameter, 70, 0, b.Numbered("r"), "0.1");
    TTovalComponent* f =
        b.Join(ctFlow, w, n, b.Numbered("inflow"), b.Numbered("r") + "*" + b.Numbered("N"));
    b.Join(ctConnector, r, f);
    b.Join(ctConnector, n, f);
  }
  model.UpdateConnections();
}

// Sectors of 24 components as modellers draw them: two stocks in a chain from a cloud to a
// cloud, three rates, a driving external variable, a total and a permanent variable reading it,
// connectors to the valves and the total, a label; every tenth sector has a user function instead
// of the permanent variable, every fifth moves its material by trains. With units, the stocks
// hold grams, time runs in days, the driver is a temperature and every unit fits.
inline constexpr int SectorSize = 24;

inline void FillRealistic(TTovalModel& model, int components, TLayout layout = TLayout::Grid,
                          bool withUnits = false) {
  TSchemeBuilder b(model, layout);
  for (int i = 0; i * SectorSize < components; ++i) {
    b.NextUnit(i, 600, 300);
    const TComptype moving = i % 5 == 4 ? ctTrain : ctFlow;
    const std::string a = b.Numbered("a"), s = b.Numbered("S"), r = b.Numbered("R");
    TTovalComponent* stock = b.Add(ctStatevar, 150, 120, s, "1");
    TTovalComponent* rest = b.Add(ctStatevar, 350, 120, r, "0");
    TTovalComponent* source = b.Add(ctCloud, 20, 128, b.Numbered("in"));
    TTovalComponent* sink = b.Add(ctCloud, 520, 128, b.Numbered("out"));
    TTovalComponent* pa = b.Add(ctParameter, 80, 40, a, "0.5");
    TTovalComponent* pb = b.Add(ctParameter, 260, 40, b.Numbered("b"), "0.1");
    TTovalComponent* pc = b.Add(ctParameter, 460, 40, b.Numbered("c"), "0.05");
    TTovalComponent* drive = b.Add(ctExternvar, 460, 220, b.Numbered("E"), "1");
    TTovalComponent* in = b.Join(moving, source, stock, b.Numbered("fin"), a + "*" + s);
    TTovalComponent* mid =
        b.Join(moving, stock, rest, b.Numbered("fmid"), b.Numbered("b") + "*" + s);
    TTovalComponent* out = b.Join(moving, rest, sink, b.Numbered("fout"),
                                  b.Numbered("c") + "*" + r + "*" + b.Numbered("E"));
    b.Join(ctConnector, pa, in);
    b.Join(ctConnector, stock, in);
    b.Join(ctConnector, pb, mid);
    b.Join(ctConnector, pc, out);
    b.Join(ctConnector, stock, mid);
    b.Join(ctConnector, rest, out);
    b.Join(ctConnector, drive, out);
    TTovalComponent* total = b.Add(ctAuxilvar, 250, 220, b.Numbered("V"), s + "+" + r);
    b.Join(ctConnector, stock, total);
    b.Join(ctConnector, rest, total);
    if (i % 10 == 9) {
      TTovalComponent* fn =
          b.Add(ctUserFunction, 150, 250, b.Numbered("U"), "function y=f(x)\\ny=x;\\nreturn");
      b.Join(ctConnector, fn, total);
    } else {
      TTovalComponent* top = b.Add(ctPermanentVar, 350, 250, b.Numbered("M"), b.Numbered("V"));
      b.Join(ctConnector, total, top);
    }
    b.Add(ctTextOnly, 20, 10)->SetText("Sector " + std::to_string(i));
    if (!withUnits)
      continue;
    // Trains move a share of the stock per step, flows a rate per day.
    const bool perStep = moving == ctTrain;
    for (TTovalComponent* c : {stock, rest, total})
      c->SetTheUnit("g");
    pa->SetTheUnit(perStep ? "-" : "1/d");
    pb->SetTheUnit(perStep ? "-" : "1/d");
    pc->SetTheUnit(perStep ? "K-1" : "K-1 d-1");
    drive->SetTheUnit("K");
  }
  if (withUnits)
    model.SetTimeUnit("d");
  model.UpdateConnections();
}

// Every kind a user draws, the common ones more often.
inline constexpr TComptype EveryKind[] = {
    ctStatevar,     ctAuxilvar,       ctParameter, ctExternvar, ctConnector, ctFlow,
    ctCloud,        ctPermanentVar,   ctTrain,     ctAuxilvar,  ctTextOnly,  ctFlow,
    ctUserFunction, ctModelEquations, ctStatevar,  ctConnector};

inline constexpr TComptype JustFlows[] = {ctFlow};

// Components added one by one, the kinds in turn, with nothing attached and no update after.
inline void FillLoose(TTovalModel& model, int components, TLayout layout,
                      std::span<const TComptype> kinds = EveryKind) {
  TSchemeBuilder b(model, layout);
  for (int i = 0; i < components; ++i) {
    b.NextUnit(i, 4, 60);
    b.Add(kinds[static_cast<size_t>(i) % kinds.size()], 0, 0);
  }
}

} // namespace generator
