/*
 * Tests for the observation-data helpers and for how a model document keeps its data grid in step
 * with edits to the model. In the grid, row 0 holds symbol headers and column 0 holds time.
 * HasData, deletedata, RenameSymbolData and HasAnyData look up, remove, rename and test columns by
 * header. Through TModelDocument, deleting a component can remove its column after asking the
 * host. Renaming a symbol renames its column, and clearing the model clears the document's file
 * and text fields. TNullHost returns the preset Answer and collects the questions it was asked.
 */
#include "modelfile/document.h"

#include "modelfile/observation_data.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"
#include "scheme/model/null_host.h"

#include <gtest/gtest.h>

namespace {

// A table with the headers t, a, b, a and two time points.
TTextGrid SampleGrid() {
  // Four columns and three rows: SetCell takes the column first, then the row.
  TTextGrid g(4, 3);
  const char* const rows[3][4] = {{"t", "a", "b", "a"}, {"0", "1", "NaN", ""}, {"1", "2", "", ""}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      g.SetCell(c, r, rows[r][c]);
  return g;
}

// Headers match case-sensitively, and the last matching column wins: "a" heads columns 1 and 3, so
// the result is 3. The time column is found too, and no match gives -1.
TEST(ObservationData, HasDataFindsTheLastColumn) {
  TTextGrid g = SampleGrid();
  EXPECT_EQ(HasData(g, "a"), 3);
  EXPECT_EQ(HasData(g, "b"), 2);
  EXPECT_EQ(HasData(g, "t"), 0);
  EXPECT_EQ(HasData(g, "A"), -1);
}

TEST(ObservationData, DeleteDataMovesTheColumnsLeft) {
  TTextGrid g = SampleGrid();
  // Removing column 2 shifts the second "a" column from index 3 to index 2, so the column count
  // drops from 4 to 3; an unknown name changes nothing.
  deletedata(g, "b");
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.Cell(2, 0), "a");
  EXPECT_EQ(g.Cell(3, 0), "");
  deletedata(g, "missing");
  EXPECT_EQ(g.ColCount(), 3);
}

TEST(ObservationData, RenameLeavesTheTimeColumn) {
  TTextGrid g = SampleGrid();
  // The time header in column 0 is never renamed, while both "a" columns become "z".
  RenameSymbolData(g, "a", "z");
  RenameSymbolData(g, "t", "z");
  EXPECT_EQ(g.Cell(0, 0), "t");
  EXPECT_EQ(g.Cell(1, 0), "z");
  EXPECT_EQ(g.Cell(3, 0), "z");
}

TEST(ObservationData, HasAnyData) {
  TTextGrid g(3, 3);
  g.SetCell(0, 0, "t");
  g.SetCell(1, 0, "x");
  g.SetCell(0, 1, "5");
  // "NaN" in any letter case with surrounding blanks, whitespace-only cells, the header row and
  // the time column all count as no data. Once "0" appears in column 2, the grid has data even
  // though that column has no header.
  g.SetCell(1, 1, " nAn ");
  g.SetCell(2, 2, "  ");
  EXPECT_FALSE(HasAnyData(g));
  g.SetCell(2, 2, "0");
  EXPECT_TRUE(HasAnyData(g));
}

TEST(Document, DeletingAComponentCanDeleteItsData) {
  TNullHost host;
  TModelDocument doc(&host);
  doc.TotalDataGrid = SampleGrid();
  TTovalModel& model = doc.Model();
  TTovalComponent* x = model.AddComponent(0, 0, ctStatevar);
  x->SetHasData(true);
  x->SetSymbol("b");
  // With Answer false the column survives the deletion; the undo then restores the component "b"
  // for the second try.
  host.Answer = false;
  model.DeleteComp(x);
  EXPECT_EQ(doc.HasData("b"), 2);
  model.Undo(false);
  // With Answer true the column goes as well, and the recorded question names the symbol.
  host.Answer = true;
  model.DeleteComp(model.FindComponent("b"));
  EXPECT_EQ(doc.HasData("b"), -1);
  EXPECT_EQ(host.Questions.back(), "Do you want to delete the data of \"b\" also?");
}

TEST(Document, RenamingASymbolRenamesItsColumn) {
  TModelDocument doc;
  doc.TotalDataGrid = SampleGrid();
  TTovalComponent* x = doc.Model().AddComponent(0, 0, ctStatevar);
  // Both "a" columns are renamed: afterwards "a" finds nothing and "c" finds column 3.
  x->SetSymbol("a");
  x->SetSymbol("c");
  EXPECT_EQ(doc.HasData("c"), 3);
  EXPECT_EQ(doc.HasData("a"), -1);
}

TEST(Document, ClearingTheModelClearsTheDocument) {
  TModelDocument doc;
  doc.TotalDataGrid = SampleGrid();
  doc.ExternDatafile = "data.txt";
  doc.ModelFileName = "m.ini";
  doc.ModelLines = {"x"};
  doc.CommandLines = {"y"};
  doc.SchemeLines = {"z"};
  doc.ModelDescription = {"d"};
  doc.ThePath = "/models";
  doc.Model().AddComponent(0, 0, ctStatevar);
  // Clearing empties the components, data grid and all text fields, but ThePath stays.
  doc.Model().Clear();
  EXPECT_EQ(doc.Model().Count(), 0);
  EXPECT_EQ(doc.TotalDataGrid.ColCount(), 0);
  EXPECT_FALSE(doc.HasAnyData());
  EXPECT_EQ(doc.ExternDatafile, "");
  EXPECT_EQ(doc.ModelFileName, "");
  EXPECT_TRUE(doc.ModelLines.empty());
  EXPECT_TRUE(doc.CommandLines.empty());
  EXPECT_TRUE(doc.SchemeLines.empty());
  EXPECT_TRUE(doc.ModelDescription.empty());
  EXPECT_EQ(doc.ThePath, "/models");
}

} // namespace
