// Every example's model equations are what skizza compiles from its scheme.
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/model/model.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Examples, EachSchemeCompilesToTheModelEquationsOfItsFile) {
  int examples = 0;
  // Each ".ini" example is loaded, its stored model lines are kept, the equations are recompiled
  // from the scheme, and the two sets of lines must match exactly.
  for (const auto& entry : std::filesystem::directory_iterator(SKIZZA_EXAMPLES)) {
    if (entry.path().extension() != ".ini")
      continue;
    ++examples;
    TModelDocument doc;
    LoadInifile(doc, entry.path().string());
    ASSERT_GT(doc.Model().Count(), 0) << entry.path();
    const std::vector<std::string> written = doc.ModelLines;
    CompileModel(doc);
    EXPECT_EQ(doc.ModelLines, written) << entry.path();
  }
  // Requiring at least five examples keeps an empty or wrong folder from passing without checking
  // anything.
  EXPECT_GE(examples, 5);
}

} // namespace
