#pragma once
// The walk of the check command over every finding of a scheme.
#include "scheme/checks/checks.h"
#include "scheme/model/model.h"

inline int CountFindings(TTovalModel& model) {
  int findings = 0;
  for (TTovalError e = model.FirstError(); e.Founderr; e = model.NextError(0))
    ++findings;
  return findings;
}
