#pragma once
// A model document made of equation and command lines, for the analyses' tests.
#include "modelfile/document.h"

#include <memory>
#include <string>
#include <vector>

inline std::unique_ptr<TModelDocument> MakeDocument(const std::vector<std::string>& model,
                                                    const std::vector<std::string>& commands) {
  auto doc = std::make_unique<TModelDocument>();
  doc->ModelLines = model;
  doc->CommandLines = commands;
  return doc;
}

// X' = -k X from X = 1: X = exp(-k t) and dX/dk = -t X.
inline std::unique_ptr<TModelDocument> DecayDocument(const std::string& k = "0.5") {
  return MakeDocument({"X' = -k*X;"},
                      {"k = " + k + ";", "X = 1;", "simtime 0 4 8", "solver ode45 1e-10 1e-12"});
}
