// Tried-out values written back into the parameters and the model file's texts.
#include "editor/parameter_writeback.h"

#include "modelfile/document.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Settings : public ::testing::Test {
public:
  TTovalModel model;

  TTovalComponent* Add(TComptype kind, const std::string& symbol) {
    TTovalComponent* c = model.AddComponent(100, 100, kind);
    c->ReadSymbol(symbol);
    return c;
  }
};

// The sliders' values go back into the parameters as one undo step; a name that is no
// parameter of the model is reported and written nowhere.
TEST_F(Settings, ParameterValuesAreWrittenBackAndMissingOnesReported) {
  TTovalComponent* r = Add(ctParameter, "r");
  TTovalComponent* k = Add(ctParameter, "K");
  Add(ctStatevar, "N")->SetExpression("5");
  r->SetExpression("0.1");
  k->SetExpression("100");
  const std::vector<std::string> missing =
      WriteParameterValues(model, {{"r", "0.25"}, {"N", "7"}, {"gone", "1"}, {"K", "100"}});
  EXPECT_EQ(missing, (std::vector<std::string>{"N", "gone"}));
  EXPECT_EQ(r->Expression(), "0.25");
  EXPECT_EQ(model.FindComponent("N")->Expression(), "5");
  model.Undo(false);
  EXPECT_EQ(r->Expression(), "0.1");
  EXPECT_EQ(k->Expression(), "100");
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The values reach the command lines the next run reads, and one undo takes back every value of
// the write-back and nothing before it.
TEST(ParameterWriteBack, RewritesTheTextsAsOneUndoStep) {
  TModelDocument doc;
  TTovalModel& model = doc.Model();
  TTovalComponent* r = model.AddComponent(100, 100, ctParameter);
  r->ReadSymbol("r");
  r->SetExpression("0.1");
  TTovalComponent* k = model.AddComponent(200, 100, ctParameter);
  k->ReadSymbol("K");
  k->SetExpression("100");
  model.SetSelected(nullptr);

  const TParameterWriteBack written = WriteBackParameters(doc, {{"r", "0.5"}, {"K", "80"}});
  EXPECT_TRUE(written.Missing.empty());
  EXPECT_EQ(written.CompileError, "");
  EXPECT_TRUE(HasLine(doc.CommandLines, "r = 0.5;"));
  EXPECT_TRUE(HasLine(doc.CommandLines, "K = 80;"));
  EXPECT_EQ(model.UndoName(), "Set parameters");

  model.Undo(false);
  EXPECT_EQ(r->Expression(), "0.1");
  EXPECT_EQ(k->Expression(), "100");
  EXPECT_EQ(model.UndoName(), "Add") << "the parameters' creation is the step before";
  EXPECT_EQ(model.RedoName(), "Set parameters");
  model.Undo(true);
  EXPECT_EQ(r->Expression(), "0.5");
  EXPECT_EQ(k->Expression(), "80");
}

// Values equal to the parameters' own leave no step to undo.
TEST(ParameterWriteBack, UnchangedValuesLeaveNoStep) {
  TTovalModel model;
  TTovalComponent* r = model.AddComponent(100, 100, ctParameter);
  r->ReadSymbol("r");
  r->SetExpression("0.1");
  EXPECT_TRUE(WriteParameterValues(model, {{"r", "0.1"}}).empty());
  EXPECT_EQ(model.UndoName(), "Add");
}

} // namespace
