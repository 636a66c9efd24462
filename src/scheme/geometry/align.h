#pragma once
// Lining up and spacing out the selected components by their boxes.
class TTovalModel;

enum TAlignKind {
  akLeft,
  akCenter,
  akRight,
  akTop,
  akMiddle,
  akBottom,
  akDistributeHorizontally,
  akDistributeVertically
};

// Moves the selected components (distributing needs three or more), lets the attached
// connectors, flows and trains follow, and repaints. Records no undo step.
void AlignSelection(TTovalModel& model, TAlignKind kind);
