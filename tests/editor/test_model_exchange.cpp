// Opening XMILE models into the window's document and the report of what did not come across.
#include "editor/model_exchange.h"

#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Extensions match regardless of case and only at the end of the name. ImportedModelName swaps the
// extension for .ini in the same folder.
TEST(ModelExchange, XmileFilesAreKnownByTheirExtension) {
  const std::pair<const char*, bool> cases[] = {
      {"teacup.xmile", true}, {"/m/SIR.XMILE", true},     {"a.b/model.xml", true},
      {"model.stmx", true},   {"model.Stmx", true},       {"model.ini", false},
      {"xmile", false},       {"model.xmile.ini", false}, {"", false},
  };
  for (const auto& [name, xmile] : cases)
    EXPECT_EQ(IsXmileFileName(name), xmile) << name;
  EXPECT_EQ(ImportedModelName("/models/teacup.xmile"), "/models/teacup.ini");
  EXPECT_EQ(ImportedModelName("sir.stmx"), "sir.ini");
}

TEST(ModelExchange, NotesBecomeOneLinePerVariable) {
  // Each note is a line of symbol, tab and message; a note without a symbol starts with the tab.
  EXPECT_EQ(XmileNotesText({}), "");
  EXPECT_EQ(XmileNotesText({{"stock", "arrays are not translated"}, {"", "macros dropped"}}),
            "stock\tarrays are not translated\n\tmacros dropped\n");
}

class OpenXmile : public ::testing::Test {
protected:
  // A saved document with one component, so ExpectUntouched can see that model, file name,
  // commands and saved state all survive a failed import.
  void SetUp() override {
    doc.Model().AddComponent(100, 100, ctStatevar)->SetSymbol("Old");
    doc.ModelFileName = "/models/old.ini";
    doc.ThePath = "/models";
    doc.CommandLines = {"simtime 0 10"};
    MarkSaved(doc);
  }
  void ExpectUntouched() const {
    ASSERT_EQ(doc.Model().Count(), 1);
    EXPECT_EQ(doc.Model().Components(0)->Symbol(), "Old");
    EXPECT_EQ(doc.ModelFileName, "/models/old.ini");
    EXPECT_EQ(doc.CommandLines, (std::vector<std::string>{"simtime 0 10"}));
    EXPECT_FALSE(HasUnsavedChanges(doc));
  }
  TModelDocument doc;
};

// A reader that fails, however it fails, leaves the model in hand as it was.
TEST_F(OpenXmile, AFailedImportKeepsTheModel) {
  // Called without a reader, the import reports failure with a message.
  const TXmileImport stub = OpenXmileModel(doc, "/in/teacup.xmile");
  EXPECT_FALSE(stub.Ok);
  EXPECT_FALSE(stub.Error.empty());
  ExpectUntouched();

  // One reader adds a component and reports failure with an empty message; the other throws.
  // OpenXmileModel still returns a non-empty error for each, and the document is unchanged.
  const TXmileReader failures[] = {
      [](const std::string&, TModelDocument& into) {
        into.Model().AddComponent(5, 5, ctParameter);
        return TXmileImport{false, "", {}};
      },
      [](const std::string&, TModelDocument&) -> TXmileImport {
        throw std::runtime_error("file too large");
      },
  };
  for (const TXmileReader& read : failures) {
    const TXmileImport result = OpenXmileModel(doc, "/in/teacup.xmile", read);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.empty());
    ExpectUntouched();
  }
}

// A model that came in replaces the one in hand as a new, unsaved model beside the XMILE file.
TEST_F(OpenXmile, AnImportedModelOpensUnsavedWithoutAName) {
  const auto read = [](const std::string&, TModelDocument& into) {
    TTovalModel& model = into.Model();
    TTovalComponent* tea = model.AddComponent(300, 200, ctStatevar);
    tea->SetSymbol("Teacup_Temperature");
    tea->SetTheUnit("degC");
    model.AddComponent(100, 100, ctParameter)->SetSymbol("Room");
    model.SetTimeUnit("minute");
    into.ModelDescription = {"cooling"};
    into.CommandLines = {"simtime 0 30"};
    return TXmileImport{true, "", {{"Teacup_Temperature", "non-negative flag dropped"}}};
  };
  // The imported model, description and commands replace the old ones. The file name is cleared,
  // and ThePath becomes the XMILE file's folder.
  const TXmileImport result = OpenXmileModel(doc, "/in/teacup.xmile", read);
  ASSERT_TRUE(result.Ok);
  ASSERT_EQ(result.Notes.size(), 1u);
  TTovalModel& model = doc.Model();
  ASSERT_EQ(model.Count(), 2);
  EXPECT_EQ(model.FindComponent("Teacup_Temperature")->TheUnit(), "degC");
  EXPECT_NE(model.FindComponent("Room"), nullptr);
  EXPECT_EQ(model.FindComponent("Old"), nullptr);
  EXPECT_EQ(model.TimeUnit(), "minute");
  EXPECT_EQ(doc.ModelDescription, (std::vector<std::string>{"cooling"}));
  EXPECT_EQ(doc.CommandLines, (std::vector<std::string>{"simtime 0 30"}));
  EXPECT_EQ(doc.ModelFileName, "");
  EXPECT_EQ(doc.ThePath, "/in");
  EXPECT_TRUE(HasUnsavedChanges(doc));
  // Loading the model was no edit the user could undo.
  EXPECT_FALSE(model.CanUndo());
}

} // namespace
