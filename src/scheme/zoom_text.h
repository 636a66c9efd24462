#pragma once
// Reading the zoom box: "Fit", or a percentage with or without the "%" sign.
#include <optional>
#include <string>

inline constexpr const char* FitText = "Fit";

// The zoom factor a text other than "Fit" asks for (150 and "150 %" give 1.5); nothing when the
// text before the first "%" is not a number.
std::optional<double> ZoomFactorOfText(const std::string& text);
