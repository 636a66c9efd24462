#pragma once
// Where an imported model's components go: the view's positions scaled to the scheme, or a tidy
// layout of stocks in a row with their auxiliaries above.
#include "exchange/xmile_read_xml.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

struct TPointD {
  double X = 0;
  double Y = 0;
};

class TXmileLayout {
public:
  TXmileLayout(const TXmileDocument& model, size_t count);

  // The place of the variable, decided once.
  TPointD Place(size_t index, bool stock);
  TPointD Placed(size_t index) const { return FPlaced[index]; }
  // The valve of the k-th drawing of a flow between its stocks.
  TPointD Valve(size_t index, const std::vector<size_t>& from, const std::vector<size_t>& to,
                size_t k);
  // A cloud at a flow's open end: on the far side of the valve from its stock.
  TPointD CloudBeside(TPointD valve, const TPointD* stock, double side) const;
  // A stock standing for a builtin of the variable, below it.
  TPointD HelperBeside(size_t owner);

private:
  bool Taken(TPointD p) const;
  void Take(TPointD p);
  TPointD NextFree(bool stock);

  const TXmileDocument& M;
  std::vector<TPointD> FPlaced;
  std::vector<bool> FHasPlace;
  std::unordered_map<long long, std::vector<TPointD>> FTaken; // by grid cell
  std::vector<int> FHelpersOf;
  bool FView = false;
  double FScale = 1, FDx = 0, FDy = 0, FBottom = 0;
  int FStockSlots = 0, FAuxSlots = 0;
};
