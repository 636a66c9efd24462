#pragma once
// The area the editor lets the user scroll over, in scheme units: the classic 2000 by 2000,
// grown to hold every component, so that none lies beyond the scroll bars or outside "Fit".
#include "scheme/draw/canvas.h"

class TTovalModel;

inline constexpr int MinDrawingArea = 2000;
// Room beyond the farthest component for its labels, curves and the next one to be placed.
inline constexpr int DrawingAreaMargin = 200;
// A scroll area this large still fits a window system's widget at the largest zoom.
inline constexpr int MaxDrawingArea = 1'000'000;

// Width and height of the drawing area for the model's present components.
TSize DrawingAreaSize(const TTovalModel& model);
