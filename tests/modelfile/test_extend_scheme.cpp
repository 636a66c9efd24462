/*
 * Tests that extending and compiling a scheme keeps its equations as they were written. Lagged
 * equations typed as model lines compile back unchanged, and a matrix example keeps its 3-row
 * dimension when a scalar equations block is added. The fixture declares doc before model, so the
 * document exists when Model() is called to bind the reference.
 */
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/components/components.h"
#include "scheme/equations/extend_scheme.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TLines = std::vector<std::string>;

// True when any line begins with the prefix, so the check ignores where the line sits among the
// others.
bool AnyLineStartsWith(const TLines& lines, const std::string& start) {
  return std::ranges::any_of(lines, [&](const std::string& l) { return l.starts_with(start); });
}

class ExtendDocument : public ::testing::Test {
public:
  TModelDocument doc;
  TTovalModel& model = doc.Model();
};

TEST_F(ExtendDocument, LaggedEquationsAreWrittenBackAsTheyCame) {
  doc.ModelLines = {"x(t) = x(t-1) + a;"};
  // The hand-written model lines are first turned into an equations block, which ExtendScheme must
  // accept without reporting a problem.
  MakeEquationsBlock(doc);
  EXPECT_EQ(ExtendScheme(model), "No problems found");
  CompileModel(doc);
  EXPECT_TRUE(AnyLineStartsWith(doc.ModelLines, "x(t) = x(t-1) + a;"));
}

TEST_F(ExtendDocument, MatrixModelKeepsItsDimensions) {
  LoadInifile(doc, SKIZZA_EXAMPLES "/matrix.ini");
  // A scalar equation is added to the matrix model; afterwards the five matrix symbols must still
  // have 3 rows, the equations must use the "N(1:3)'" form, and the scheme must carry "%vec=1".
  model.AddComponent(10, 500, ctModelEquations)->SetExpression("z' = -z");
  ExtendScheme(model);
  CompileModel(doc);
  EXPECT_TRUE(model.IsMatrix());
  for (const char* symbol : {"N", "r", "m", "births", "deaths"})
    EXPECT_EQ(model.FindComponent(symbol)->NRows(), 3) << symbol;
  EXPECT_TRUE(AnyLineStartsWith(doc.ModelLines, "N(1:3)' = ")) << doc.ModelLines.front();
  EXPECT_TRUE(AnyLineStartsWith(doc.SchemeLines, "%vec=1"));
}

} // namespace
