// skizza-cli export: every example in every picture format.
#include "cli_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Export : public ::testing::Test {
protected:
  void SetUp() override {
    // FindCommand does not find "export" in builds without it, and GTEST_SKIP then ends the test
    // before its body runs, so the test counts as skipped rather than failed.
    if (!cli::FindCommand("export"))
      GTEST_SKIP() << "built without the GUI";
  }

  int Run(const std::vector<std::string>& args) {
    // Both streams are emptied before each call, so a test that runs several exports sees only the
    // last command's messages.
    out.str("");
    err.str("");
    // The command name comes first and the caller's arguments follow, e.g. {model, target} becomes
    // {"export", model, target}.
    std::vector<std::string> all{"export"};
    all.insert(all.end(), args.begin(), args.end());
    return cli::RunCli(all, out, err);
  }

  TTempFolder Temp;
  // Initialised from Temp, which is declared above it and so is constructed first; swapping the
  // two declarations would read a folder not yet built.
  const fs::path dir = Temp.Path;
  std::ostringstream out, err;
};

// Start and end tags pair up, and the document is one svg element after the declaration.
bool WellFormedSvg(const std::string& xml) {
  // Names of the elements still open; a closing tag must match the last one pushed.
  std::vector<std::string> open;
  size_t p = 0;
  bool root = false;
  while ((p = xml.find('<', p)) != std::string::npos) {
    size_t e = xml.find('>', p);
    if (e == std::string::npos)
      return false;
    // The text between the angle brackets, e.g. "g/" for "<g/>" or "/svg" for "</svg>".
    std::string tag = xml.substr(p + 1, e - p - 1);
    p = e + 1;
    // The XML declaration, comments and doctype hold no element, so they neither open nor close
    // anything.
    if (tag.starts_with('?') || tag.starts_with('!'))
      continue;
    if (tag.starts_with('/')) {
      std::string name = tag.substr(1);
      if (open.empty() || open.back() != name)
        return false;
      open.pop_back();
      continue;
    }
    // The name ends at the first blank or slash; when there is none, find_first_of returns npos
    // and the whole tag is the name.
    std::string name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    // An element that opens while nothing is open is top-level: only one may appear, and it must
    // be svg.
    if (open.empty()) {
      if (root || name != "svg")
        return false;
      root = true;
    }
    // Self-closing tags close themselves. Trace: "<?xml?><svg><g/></svg>" skips the declaration,
    // pushes svg, ignores g, pops svg and returns true.
    if (!tag.ends_with('/'))
      open.push_back(name);
  }
  // An empty text returns false because no root was seen.
  return root && open.empty();
}

TEST_F(Export, WritesEveryFormatForEveryExample) {
  // Each row pairs an extension with the bytes that the written file must start with.
  const char* magic[][2] = {{"png", "\x89PNG"},    {"bmp", "BM"},         {"pdf", "%PDF"},
                            {"emf", "\x01\0\0\0"}, {"wmf", "\x01\0\0\0"}, {"svg", "<?xml"}};
  for (const auto& entry : fs::directory_iterator(SKIZZA_EXAMPLES)) {
    if (entry.path().extension() != ".ini")
      continue;
    for (const auto& m : magic) {
      fs::path target = dir / (entry.path().stem().string() + "." + m[0]);
      ASSERT_EQ(Run({entry.path().string(), target.string()}), cli::exOK)
          << target << ": " << err.str();
      std::string bytes = ReadFile(target);
      // The emf and wmf signatures contain zero bytes, so strlen would stop after the first byte;
      // their length is fixed at 4 instead.
      std::string head(
          m[1], std::string(m[0]) == "emf" || std::string(m[0]) == "wmf" ? 4 : std::strlen(m[1]));
      EXPECT_EQ(bytes.substr(0, head.size()), head) << target;
      if (std::string(m[0]) == "svg") {
        EXPECT_TRUE(WellFormedSvg(bytes)) << target;
      }
    }
  }
}

TEST_F(Export, ZoomScalesThePicture) {
  ASSERT_EQ(Run({Example("logistic.ini"), (dir / "a.bmp").string()}), cli::exOK) << err.str();
  ASSERT_EQ(Run({Example("logistic.ini"), (dir / "b.bmp").string(), "--zoom", "2"}), cli::exOK);
  auto width = [](const std::string& bmp) {
    // Reads the low 16 bits of the bitmap width, stored little-endian at byte offset 18; e.g.
    // bytes 0x20, 0x03 give 800.
    return static_cast<unsigned char>(bmp[18]) | static_cast<unsigned char>(bmp[19]) << 8;
  };
  int w1 = width(ReadFile(dir / "a.bmp"));
  int w2 = width(ReadFile(dir / "b.bmp"));
  EXPECT_GT(w1, 0);
  // The one-pixel tolerance allows for rounding of the scaled width, e.g. 401 may become 801, 802
  // or 803.
  EXPECT_NEAR(w2, 2 * w1, 1);
}

TEST_F(Export, UnknownExtensionIsAUsageError) {
  EXPECT_EQ(Run({Example("logistic.ini"), (dir / "x.gif").string()}), cli::exUsage);
  EXPECT_NE(err.str().find("Unknown picture format"), std::string::npos);
  // The format is rejected before anything is written.
  EXPECT_FALSE(fs::exists(dir / "x.gif"));
}

TEST_F(Export, BadArgumentsAndMissingFiles) {
  // An export with no target is a usage error, as are a --zoom with no value, a zero zoom and one
  // that is not a number.
  EXPECT_EQ(Run({Example("logistic.ini")}), cli::exUsage);
  EXPECT_EQ(Run({Example("logistic.ini"), (dir / "x.png").string(), "--zoom"}), cli::exUsage);
  EXPECT_EQ(Run({Example("logistic.ini"), (dir / "x.png").string(), "--zoom", "0"}), cli::exUsage);
  EXPECT_EQ(Run({Example("logistic.ini"), (dir / "x.png").string(), "--zoom", "abc"}),
            cli::exUsage);
  // An input that does not exist and a target inside folders that do not exist both fail while
  // running, not while the arguments are read.
  EXPECT_EQ(Run({(dir / "missing.ini").string(), (dir / "x.png").string()}), cli::exFailed);
  EXPECT_EQ(Run({Example("logistic.ini"), (dir / "no" / "such" / "x.png").string()}),
            cli::exFailed);
}

} // namespace
