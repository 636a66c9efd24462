/*
 * Builds unit-check test models inside one host-backed TTovalModel. Each helper adds a component,
 * reads its symbol and expression and sets its unit, and Flow then wires the flow's two ends.
 * Components sit at x positions that grow with the model's count, and a blank flow end becomes a
 * newly added cloud with a generated symbol. Ends are found by symbol, so a state variable must
 * exist before a flow that reaches it. Callers run UpdateConnections themselves before checking.
 */
#pragma once
// Small drawings for the unit check: stocks, flows from and to clouds, parameters and
// auxiliaries, wired as the user draws them.
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/model/null_host.h"

#include <string>

class TUnitModel {
public:
  // Host must stay declared before Model, because Model is built with its address and members
  // initialize in declaration order.
  TNullHost Host;
  TTovalModel Model{&Host};

  TTovalComponent* Add(TComptype kind, const std::string& symbol, const std::string& expression,
                       const std::string& unit) {
    // x grows by 60 for each component already present. For example, the third component (count 2)
    // sits at x 220.
    TTovalComponent* c = Model.AddComponent(100 + 60 * Model.Count(), 100, kind);
    c->ReadSymbol(symbol);
    c->ReadExpression(expression);
    c->SetTheUnit(unit);
    return c;
  }
  TTovalComponent* State(const std::string& s, const std::string& unit, const std::string& x) {
    return Add(ctStatevar, s, x, unit);
  }
  TTovalComponent* Param(const std::string& s, const std::string& unit, const std::string& x) {
    return Add(ctParameter, s, x, unit);
  }
  TTovalComponent* Aux(const std::string& s, const std::string& unit, const std::string& x) {
    return Add(ctAuxilvar, s, x, unit);
  }
  // A flow from "from" to "to"; a blank end is a cloud.
  TTovalComponent* Flow(const std::string& s, const std::string& from, const std::string& to,
                        const std::string& x, const std::string& unit = "",
                        TComptype kind = ctFlow) {
    TTovalComponent* f = Add(kind, s, x, unit);
    // The source end is connected with true and the target end with false.
    Model.Connect(f, End(from), true);
    Model.Connect(f, End(to), false);
    return f;
  }
  // Returns the builder so calls can be chained.
  TUnitModel& Time(const std::string& unit) {
    Model.SetTimeUnit(unit);
    return *this;
  }

private:
  TTovalComponent* End(const std::string& symbol) {
    if (!symbol.empty())
      return Model.FindComponent(symbol);
    // The symbol is "W" plus the count after the cloud is added. In Population the cloud follows
    // N, r and growth, so it becomes "W4".
    TTovalComponent* cloud = Model.AddComponent(10, 10 + 30 * Model.Count(), ctCloud);
    cloud->ReadSymbol("W" + std::to_string(Model.Count()));
    return cloud;
  }
};
