/*
 * Tests the model's style tables. Styles gives the active set, StyleSchemes stores the numbered
 * schemes, and CompData gives each kind's name and default text. Scheme 0 is the active set and
 * scheme 3 equals it. Scheme 1 has values of its own, and scheme 2 is scheme 0 with texts hidden
 * in slots 0 to 7. SetStyles restyles existing components and raises the host's repaint count,
 * while SetStyleSchemes only stores a scheme.
 */
#include "scheme_fixture.h"

namespace {

using Styles = SchemeTest;

TEST_F(Styles, ActiveSetIsSchemeZeroAndSchemeThreeEqualsIt) {
  EXPECT_EQ(model.Styles(), model.StyleSchemes(0));
  EXPECT_EQ(model.StyleSchemes(3), model.StyleSchemes(0));
  EXPECT_NE(model.StyleSchemes(1), model.StyleSchemes(0));
}

TEST_F(Styles, ForresterKeepsThePermanentVariableGreen) {
  TComponentStyles f = model.StyleSchemes(1);
  // Slot 8 is the permanent variable's slot, the same index the kind has in the CompData table
  // below.
  EXPECT_EQ(f[8].pencolor, clGreen);
  EXPECT_EQ(f[8].penwidth, 3);
  EXPECT_EQ(f[1].pencolor, clBlack);
  EXPECT_EQ(f[1].penwidth, 2);
  EXPECT_EQ(f[2].Shape, skHbar);
  EXPECT_EQ(f[2].width, 40);
  EXPECT_EQ(f[2].height, 15);
  EXPECT_EQ(f[1].Shape, skEllipse);
  EXPECT_EQ(f[8].width, 40);
  EXPECT_EQ(f[4].penwidth, 0);
  EXPECT_EQ(f[7].penwidth, 0);
  EXPECT_FALSE(f[0].ShowText);
  EXPECT_FALSE(f[8].ShowText);
  EXPECT_TRUE(f[9].ShowSymbol);
}

TEST_F(Styles, SecondPenColourIsRedOnlyForTheTrainOutsideForrester) {
  for (int No = 0; No < StyleSchemeCount; ++No) {
    TComponentStyles s = model.StyleSchemes(No);
    for (int slot = 0; slot < StyleSlotCount; ++slot) {
      // The second pen is red only in slot 6, the train's slot, and in every scheme but 1.
      bool red = slot == 6 && No != 1;
      EXPECT_EQ(s[slot].pencolor2, red ? clRed : clBlack) << No << " " << slot;
    }
  }
}

TEST_F(Styles, UserOneHidesTextsOfTheFirstEightSlots) {
  TComponentStyles u = model.StyleSchemes(2);
  TComponentStyles d = model.StyleSchemes(0);
  for (int slot = 0; slot < StyleSlotCount; ++slot) {
    TCompStyle expected = d[slot];
    // Slots 0 to 7 lose their text, while slots 8 and 9 stay as in scheme 0.
    if (slot <= 7)
      expected.ShowText = false;
    EXPECT_EQ(u[slot], expected) << slot;
  }
}

TEST_F(Styles, DefaultTableValues) {
  const TComponentStyles& s = model.Styles();
  struct Row {
    int slot, width, height;
    TColor pen;
    int penwidth;
    TPenStyle penstyle;
    TShapeKind shape;
    bool symbol, text;
  };
  // Each row gives one slot's size, pen, shape and whether its symbol and text show. Every slot
  // must also have a solid white brush and no swapping of text and symbol.
  const Row rows[] = {
      {0, 50, 45, clBlue, 3, psSolid, skRectangle, true, true},
      {1, 50, 45, clGreen, 3, psSolid, skRoundRect, true, true},
      {2, 30, 30, clRed, 2, psSolid, skEllipse, true, false},
      {3, 30, 30, clBlue, 2, psSolid, skEllipse, true, false},
      {4, 5, 5, clRed, 0, psDot, skConnector, false, false},
      {5, 30, 35, clBlack, 2, psSolid, skValve, false, true},
      {6, 30, 50, clBlack, 2, psSolid, skTrain, false, true},
      {7, 19, 14, clBlack, 1, psSolid, skCloud, false, false},
      {8, 50, 45, clGreen, 3, psSolid, skRoundRect, true, true},
      {9, 45, 25, clBlack, 1, psSolid, skRectangle, true, false},
  };
  for (const Row& r : rows) {
    const TCompStyle& st = s[r.slot];
    EXPECT_EQ(st.width, r.width) << r.slot;
    EXPECT_EQ(st.height, r.height) << r.slot;
    EXPECT_EQ(st.pencolor, r.pen) << r.slot;
    EXPECT_EQ(st.penwidth, r.penwidth) << r.slot;
    EXPECT_EQ(st.penstyle, r.penstyle) << r.slot;
    EXPECT_EQ(st.Shape, r.shape) << r.slot;
    EXPECT_EQ(st.ShowSymbol, r.symbol) << r.slot;
    EXPECT_EQ(st.ShowText, r.text) << r.slot;
    EXPECT_EQ(st.brushcolor, clWhite) << r.slot;
    EXPECT_EQ(st.brushstyle, bsSolid) << r.slot;
    EXPECT_FALSE(st.SwapTextSymbol) << r.slot;
  }
}

TEST_F(Styles, SetDefaultStylesLeavesUnlistedFieldsAlone) {
  TComponentStyles s{};
  s[0].pencolor2 = 0x123456;
  s[0].width = 999;
  // SetDefaultStyles resets the width to the default 50 but leaves the second pen colour alone.
  model.SetDefaultStyles(s, 0);
  EXPECT_EQ(s[0].pencolor2, 0x123456u);
  EXPECT_EQ(s[0].width, 50);
}

TEST_F(Styles, StoringASchemeDoesNotTouchTheActiveSet) {
  TComponentStyles s = model.StyleSchemes(2);
  s[0].width = 77;
  model.SetStyleSchemes(2, s);
  EXPECT_EQ(model.StyleSchemes(2)[0].width, 77);
  // Storing scheme 2 leaves the active set at the default width of 50.
  EXPECT_EQ(model.Styles()[0].width, 50);
}

TEST_F(Styles, WritingStylesRestylesComponentsAndRepaints) {
  TTovalComponent* x = Add(ctStatevar);
  TTovalComponent* q = Add(ctTextOnly);
  TComponentStyles s = model.Styles();
  s[0].width = 80;
  // The count is taken first, so the check shows that SetStyles itself caused a repaint.
  int repaints = host.Repaints;
  model.SetStyles(s);
  EXPECT_EQ(x->width(), 80);
  // The text-only component keeps its width of 150 and does not follow slot 0.
  EXPECT_EQ(q->width(), 150);
  EXPECT_GT(host.Repaints, repaints);
}

TEST_F(Styles, CompDataTable) {
  const char* const types[] = {"State variable",
                               "Auxiliary variable",
                               "Parameter",
                               "External variable",
                               "Connector",
                               "Flow",
                               "Train",
                               "Cloud",
                               "Permanent variable",
                               "User function",
                               "Model equations",
                               "Text Only"};
  // The connector and the cloud have empty default texts.
  const char* const texts[] = {"State var",
                               "Auxiliary var",
                               "Parameter",
                               "Externvar",
                               "",
                               "Flow",
                               "Discrete flow",
                               "",
                               "Permanent var",
                               "User function",
                               "Model equations",
                               "Text"};
  for (int k = 0; k < CompTypeCount; ++k) {
    EXPECT_EQ(model.CompData(TComptype(k)).TypeStr, types[k]);
    EXPECT_EQ(model.CompData(TComptype(k)).DefaultText, texts[k]);
  }
}

} // namespace
