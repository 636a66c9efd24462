#pragma once
// The labels of a component that the window edits in place, and where such an editor goes.

// The text label, the symbol label, and the expression, which has no label on the drawing but
// an editor of its own in the window.
enum TInlineEditor { ieText, ieSymbol, ieExpression };

// An editor over a label, in screen pixels at the present zoom.
struct TLabelPlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  // Below 0 when the editor keeps the height it has.
  int Height = -1;
  int FontSize = 0;
};
