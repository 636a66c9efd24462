#pragma once
// A large scheme laid out as a grid, for the drawing and painting benchmarks.
#include "scheme/components.h"
#include "scheme/model.h"

inline constexpr int Columns = 50;
inline constexpr int Spacing = 150;

// Cells of four: a state variable, the flow to the next one in its row, an auxiliary variable
// and a connector from it to the flow.
inline void FillGrid(TTovalModel& model, int n) {
  TTovalComponent* previous = nullptr;
  for (int cell = 0; cell * 4 < n; ++cell) {
    int x = (cell % Columns) * Spacing + 20;
    int y = (cell / Columns) * Spacing + 60;
    TTovalComponent* s = model.AddComponent(x, y, ctStatevar);
    if (cell % Columns == 0)
      previous = nullptr;
    TTovalComponent* f = model.AddComponent(x - 90, y + 20, ctFlow);
    if (previous)
      model.Connect(f, previous, true);
    model.Connect(f, s, false);
    TTovalComponent* v = model.AddComponent(x - 80, y - 50, ctAuxilvar);
    TTovalComponent* c = model.AddComponent(x - 60, y - 10, ctConnector);
    model.Connect(c, v, true);
    model.Connect(c, f, false);
    previous = s;
  }
  model.UpdateConnections();
}
