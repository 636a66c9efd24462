#pragma once
// The scheme as a picture: the whole scheme at a fixed zoom with the top-left corner of its
// extent at the canvas origin, without the selection marks. The extent is the canvas rectangle
// (GetCanvasRect) widened to whatever reaches beyond it: connector curves, valves, long labels.
#include "scheme/draw/canvas.h"

class TTovalModel;

// The picture's extent in scheme units; (99999, 99999, 0, 0) for an empty scheme.
TRect SchemePictureRect(TTovalModel& model);

// The picture's width and height in pixels; 0 by 0 for an empty scheme.
TSize SchemePictureSize(TTovalModel& model, double Zoom = 1);

// The model's zoom, origin and selection are as before afterwards, also when drawing throws.
void DrawSchemePicture(TTovalModel& model, TCanvas& Canvas, double Zoom = 1);
