/*
 * Helpers for the fitting tests: build paths from the test-data and examples directory macros,
 * load a model file into a fresh TModelDocument, and read a whitespace-separated reference table
 * into per-name estimates.
 */
#pragma once
// Models for the fitting tests, loaded into a document, and the SciPy reference numbers.
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

inline std::string FitData(const std::string& name) {
  return std::string(SKIZZA_TEST_DATA) + "/fit/" + name;
}

inline std::string FitExample(const std::string& name) {
  return std::string(SKIZZA_EXAMPLES) + "/" + name;
}

inline std::unique_ptr<TModelDocument> LoadFitModel(const std::string& path) {
  auto doc = std::make_unique<TModelDocument>();
  LoadInifile(*doc, path);
  return doc;
}

struct TReferenceEstimate {
  double Truth = 0, Estimate = 0, StandardError = 0;
};

// tests/data/fit/predator_prey_scipy.txt: name, truth, estimate, standard error; then "RSS".
inline std::map<std::string, TReferenceEstimate> ScipyReference(double& rss) {
  std::map<std::string, TReferenceEstimate> reference;
  std::ifstream in(FitData("predator_prey_scipy.txt"));
  // Blank lines and lines starting with '#' are skipped. A name seen twice keeps its last row, rss
  // is left as passed when no "RSS" line appears, and a file that cannot be opened gives an empty
  // map.
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (name == "RSS") {
      fields >> rss;
      continue;
    }
    TReferenceEstimate& r = reference[name];
    fields >> r.Truth >> r.Estimate >> r.StandardError;
  }
  return reference;
}
