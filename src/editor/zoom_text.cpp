#include "editor/zoom_text.h"

#include "expr/text_trim.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// The box's own items and the usual steps between them.
constexpr std::array<double, 12> ZoomSteps{0.1, 0.25, 0.5, 0.7, 1.0, 1.2,
                                           1.5, 2.0,  3.0, 5.0, 7.0, 10.0};

// A factor typed as a percentage need not hit a step exactly.
constexpr double StepTolerance = 1e-9;

} // namespace

std::optional<double> ZoomFactorOfText(const std::string& text) {
  std::string number = TrimBlanks(text.substr(0, text.find('%')));
  if (!number.empty() && number.front() == '+')
    number.erase(0, 1);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // "nan" and "inf" read as numbers but zoom to nothing a user could mean.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value / 100;
}

double ClampEditorZoom(double factor) {
  if (std::isnan(factor))
    return 1.0;
  return std::clamp(factor, MinEditorZoom, MaxEditorZoom);
}

std::string ZoomText(double factor) {
  return std::to_string(std::lround(ClampEditorZoom(factor) * 100)) + "%";
}

double ZoomStep(double factor, bool in) {
  const double from = ClampEditorZoom(factor);
  if (in) {
    const auto next = std::find_if(ZoomSteps.begin(), ZoomSteps.end(), [from](double step) {
      return step > from * (1 + StepTolerance);
    });
    return next == ZoomSteps.end() ? MaxEditorZoom : *next;
  }
  const auto next = std::find_if(ZoomSteps.rbegin(), ZoomSteps.rend(),
                                 [from](double step) { return step < from * (1 - StepTolerance); });
  return next == ZoomSteps.rend() ? MinEditorZoom : *next;
}
