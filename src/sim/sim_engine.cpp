// Choosing the engine for a model: the scalar plan when it can run the model, else the array plan.
#include "sim/sim_engine.h"

#include "sim/array/array_plan.h"
#include "sim/sim_parser.h"
#include "sim/sim_plan.h"
#include "sim/sim_reader.h"

#include <cassert>
#include <new>

void TSimEngine::Fail(TSimErrorCode code, const std::string& message) {
  assert(code != TSimErrorCode::None && "an error has a code");
  if (Error.empty()) {
    Error = message;
    ErrorCode = code;
  }
}

void TSimEngine::TakeSettings(const TSimDescription& model) {
  Discrete = model.Discrete;
  Settings = model.Settings;
  Parameters = model.Parameters;
  Groups = model.Groups;
  Plots = model.Plots;
  Axes = model.Axes;
  Skipped = model.Skipped;
  Data = model.Data;
}

namespace {

// Whatever escapes reading or building becomes the model's error.
template <class TFail> void Guarded(const std::function<void()>& step, const TFail& fail) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    fail(TSimErrorCode::OutOfMemory, "The model needs more memory than there is");
  } catch (const std::exception& e) {
    fail(TSimErrorCode::Unexpected, std::string("The model cannot be read: ") + e.what());
  }
}

} // namespace

void GuardedBuild(TSimEngine& engine, const std::function<void()>& step) {
  Guarded(step,
          [&](TSimErrorCode code, const std::string& message) { engine.Fail(code, message); });
}

std::unique_ptr<TSimEngine> BuildSimEngine(const TSimTexts& texts) {
  auto parser = std::make_unique<TSimParser>();
  TSimDescription model;
  Guarded([&] { ReadSimModel(texts, *parser, model); },
          [&](TSimErrorCode code, const std::string& message) { model.Fail(code, message); });
  if (model.Failed())
    return std::make_unique<TSimPlan>(std::move(model), std::move(parser));
  TSimDescription copy = model;
  auto plan = std::make_unique<TSimPlan>(std::move(model), std::move(parser));
  if (plan->ErrorCode != TSimErrorCode::Unsupported &&
      plan->ErrorCode != TSimErrorCode::NotCompilable)
    return plan;
  // the scalar plan runs models of numbers fastest; the array plan runs the rest
  return std::make_unique<TArrayPlan>(std::move(copy), std::make_unique<TSimParser>());
}
