#pragma once
// The kinds of components and what the model knows about each kind.
#include <array>
#include <cstdint>
#include <string>

enum TComptype : uint8_t {
  ctStatevar,
  ctAuxilvar,
  ctParameter,
  ctExternvar,
  ctConnector,
  ctFlow,
  ctTrain,
  ctCloud,
  ctPermanentVar,
  ctUserFunction,
  ctModelEquations,
  ctTextOnly
};

inline constexpr int CompTypeCount = 12;

inline bool IsConnectingKind(TComptype t) {
  return t == ctConnector || t == ctFlow || t == ctTrain;
}

// A continuous or a discrete flow.
inline bool IsFlowKind(TComptype t) {
  return t == ctFlow || t == ctTrain;
}

// The style slot of a kind, or -1 for the kinds that carry a style of their own.
inline int StyleSlot(TComptype t) {
  return t <= ctUserFunction ? static_cast<int>(t) : -1;
}

enum TModelKind : uint8_t { mkFlow, mkTrain, mkUnknown };
enum TConnectKind : uint8_t { cFrom, cTo, cAll };
enum TDragKind : uint8_t { dUnknown, dFrom, dTo, dHelpFrom, dHelpTo, dValve };
enum TOutsideRange : uint8_t { tsNoCycle, tsCycle, tsFloor, tsCycleFloor };

struct TCompData {
  std::string TypeStr;
  std::string DefaultText;
};

using TComponentDataArray = std::array<TCompData, CompTypeCount>;

const TComponentDataArray& DefaultCompData();
