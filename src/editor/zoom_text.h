#pragma once
// Reading the zoom box: "Fit", or a percentage with or without the "%" sign; and the range and
// steps the box keeps to.
#include <optional>
#include <string>

inline constexpr const char* FitText = "Fit";

// The zoom factor a text other than "Fit" asks for (150 and "150 %" give 1.5); nothing when the
// text before the first "%" is not a number.
std::optional<double> ZoomFactorOfText(const std::string& text);

// The editor zooms between 10 % and 1000 %: below, labels turn to specks; above, a component
// fills the window.
inline constexpr double MinEditorZoom = 0.1;
inline constexpr double MaxEditorZoom = 10;
double ClampEditorZoom(double factor);

// The box's text for a factor, rounded to a whole percentage: "150%".
std::string ZoomText(double factor);

// The next zoom in (or out) from a factor, on the steps 10 % ... 1000 % that Ctrl+wheel and
// Ctrl++ / Ctrl+- take; held at the ends of the range.
double ZoomStep(double factor, bool in);
