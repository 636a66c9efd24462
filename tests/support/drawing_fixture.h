#pragma once
// A drawing whose definitions are drawn in another order than the one they read each other in:
// a permanent variable reading an auxiliary, an auxiliary reading a flow, and an auxiliary drawn
// before the one it reads. X' = -F with F = k*X, lossrate = F/X, half = X/2, total = half*2.
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <string>

inline TTovalComponent* AddNamed(TTovalModel& model, TComptype kind, const std::string& symbol,
                                 const std::string& expression) {
  TTovalComponent* c = model.AddComponent(100, 100, kind);
  c->SetSymbol(symbol);
  c->SetExpression(expression);
  return c;
}

// A connector, flow or train between the two; a missing end becomes a cloud.
inline TTovalComponent* AddLink(TTovalModel& model, TComptype kind, TTovalComponent* from,
                                TTovalComponent* to) {
  TTovalComponent* c = model.AddComponent(100, 100, kind);
  model.Connect(c, from ? from : model.AddComponent(0, 0, ctCloud), true);
  model.Connect(c, to ? to : model.AddComponent(0, 0, ctCloud), false);
  return c;
}

inline void DrawOutOfOrder(TTovalModel& model) {
  TTovalComponent* x = AddNamed(model, ctStatevar, "X", "1");
  TTovalComponent* top = AddNamed(model, ctPermanentVar, "top", "max(top, lossrate)");
  top->SetExpression2("0");
  TTovalComponent* loss = AddNamed(model, ctAuxilvar, "lossrate", "F/X");
  TTovalComponent* total = AddNamed(model, ctAuxilvar, "total", "half*2");
  TTovalComponent* half = AddNamed(model, ctAuxilvar, "half", "X/2");
  AddNamed(model, ctParameter, "k", "0.5");
  TTovalComponent* f = AddLink(model, ctFlow, x, nullptr);
  f->SetSymbol("F");
  f->SetExpression("k*X");
  AddLink(model, ctConnector, f, loss);
  AddLink(model, ctConnector, x, loss);
  AddLink(model, ctConnector, loss, top);
  AddLink(model, ctConnector, half, total);
  AddLink(model, ctConnector, x, half);
}
