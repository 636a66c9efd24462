// The drawing area the editor scrolls over grows with the scheme.
#include "scheme/geometry/drawing_area.h"

#include "scheme_fixture.h"

namespace {

class DrawingArea : public SchemeTest {};

TEST_F(DrawingArea, HoldsEveryComponentWithRoomBeyond) {
  EXPECT_EQ(DrawingAreaSize(model), (TSize{2000, 2000}));
  TTovalComponent* near = Add(ctStatevar, 300, 200);
  EXPECT_EQ(DrawingAreaSize(model), (TSize{2000, 2000}));
  TTovalComponent* far = Add(ctStatevar, 3880, 2500);
  const TSize area = DrawingAreaSize(model);
  EXPECT_GE(area.cx, far->X() + far->width() + 100);
  EXPECT_GE(area.cy, far->Y() + far->height() + 100);
  // Moving it back shrinks the area again, never below the classic size.
  far->SetX(near->X());
  far->SetY(near->Y());
  EXPECT_EQ(DrawingAreaSize(model), (TSize{2000, 2000}));
}

TEST_F(DrawingArea, StopsAtASizeAWindowCanHave) {
  Add(ctParameter, 2'000'000'000, 2'000'000'000);
  EXPECT_EQ(DrawingAreaSize(model), (TSize{MaxDrawingArea, MaxDrawingArea}));
}

} // namespace
