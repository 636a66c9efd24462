#pragma once
// The unit check: any drawing, unit texts and equations give findings that name a component of
// the drawing (or none), and a unit for every component the check reads.
#include "fuzz_common.h"

#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/model/null_host.h"
#include "units/unit_check.h"

#include <string>
#include <string_view>

// The first line is the time unit; each further line is a component: a letter for its kind
// (s state variable, p parameter, a auxiliary, f flow, t train, else an external variable), then
// symbol, unit and expression separated by "|". Flows run from a cloud into the last state
// variable, or from the state variable before it when there is one.
inline void FuzzUnitCheck(std::string_view data) {
  TNullHost host;
  TTovalModel model(&host);
  auto nextLine = [&data]() {
    const size_t end = data.find('\n');
    const std::string line(data.substr(0, end));
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    return line;
  };
  const std::string timeUnit = nextLine();
  TTovalComponent* last = nullptr;
  TTovalComponent* before = nullptr;
  int checked = 0;
  for (int n = 0; !data.empty() && n < 200; ++n) {
    std::string line = nextLine();
    if (line.empty())
      continue;
    const char kindLetter = line[0];
    std::string parts[3];
    size_t at = 1;
    for (std::string& part : parts) {
      const size_t bar = line.find('|', at);
      part = line.substr(std::min(at, line.size()), bar == std::string::npos ? bar : bar - at);
      at = bar == std::string::npos ? line.size() : bar + 1;
    }
    TComptype kind = ctExternvar;
    switch (kindLetter) {
    case 's':
      kind = ctStatevar;
      break;
    case 'p':
      kind = ctParameter;
      break;
    case 'a':
      kind = ctAuxilvar;
      break;
    case 'f':
      kind = ctFlow;
      break;
    case 't':
      kind = ctTrain;
      break;
    default:
      break;
    }
    TTovalComponent* c = model.AddComponent(100 + 20 * n, 100, kind);
    c->ReadSymbol(parts[0]);
    c->SetTheUnit(parts[1]);
    c->ReadExpression(parts[2]);
    ++checked;
    if (IsFlowKind(kind)) {
      TTovalComponent* cloud = model.AddComponent(10, 10 + 20 * n, ctCloud);
      model.Connect(c, before ? before : cloud, true);
      if (last)
        model.Connect(c, last, false);
    }
    if (kind == ctStatevar) {
      before = last;
      last = c;
    }
  }
  model.UpdateConnections();
  const TUnitCheck check = CheckUnits(model, timeUnit);
  Require(check.Inferred.size() == static_cast<size_t>(checked), "a component without a unit");
  for (const TUnitFinding& f : check.Findings) {
    Require(!f.Message.empty(), "a finding without a message");
    Require(f.ComponentId == -1 || model.FindComponentByID(f.ComponentId),
            "a finding about no component of the drawing");
  }
}
