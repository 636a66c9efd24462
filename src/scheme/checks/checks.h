#pragma once
// What a component's check reports, and the index of connections the checks and the equations
// look things up in. What they need of the document comes through TDocumentLink.
#include "scheme/components/comptypes.h"
#include "scheme/model/document_link.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TTovalComponent;
class TTovalModel;

enum TErrKind : uint8_t { ekOther, ekSymbol, ekExpression, ekDelete, ekData };

// The name of the kind as written in the code, such as "ekSymbol".
const char* ErrKindName(TErrKind kind);

// A check's finding.
struct TTovalError {
  bool Founderr = false;
  std::string errString;
  TErrKind errKind = ekOther;
  TTovalComponent* errComp = nullptr;
};

// The cached result of a check without finding.
inline const std::string NoError = "No Error";

// Kinds whose value other components can use by name.
bool IsVarLike(TComptype kind);

// Who is attached to whom, by list position. Both lists keep list order.
class TConnectionIndex {
public:
  static const std::vector<TTovalComponent*> None;

  // The components whose aTo is comp.
  const std::vector<TTovalComponent*>& Incoming(const TTovalModel& model,
                                                const TTovalComponent* comp) const;
  // The components whose From is comp.
  const std::vector<TTovalComponent*>& Outgoing(const TTovalModel& model,
                                                const TTovalComponent* comp) const;
  const std::vector<TTovalComponent*>& Statevars() const { return FStatevars; }
  // The first state variable in list order with that symbol, or null.
  TTovalComponent* StatevarNamed(const std::string& symbol) const;
  size_t LongestStatevar() const { return FLongestStatevar; }

  bool Matches(const TTovalModel& model) const;
  void Build(const TTovalModel& model);

private:
  struct TSlot {
    const TTovalComponent* Comp;
    const TTovalComponent* From;
    const TTovalComponent* aTo;
    TComptype Kind;
  };
  std::vector<TSlot> FSlots;
  std::vector<std::vector<TTovalComponent*>> FIncoming;
  std::vector<std::vector<TTovalComponent*>> FOutgoing;
  std::vector<TTovalComponent*> FStatevars;
  std::vector<std::string> FStatevarSymbols;
  std::unordered_map<std::string, TTovalComponent*> FStatevarBySymbol;
  size_t FLongestStatevar = 0;
};

// Trusts the model's connection index while it lives: a walk over many components checks once
// that the index is current instead of once per look-up.
class TIndexedWalk {
public:
  explicit TIndexedWalk(TTovalModel& model);
  ~TIndexedWalk();
  TIndexedWalk(const TIndexedWalk&) = delete;
  TIndexedWalk& operator=(const TIndexedWalk&) = delete;

private:
  TTovalModel& FModel;
};
