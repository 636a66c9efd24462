// Saving replaces a file in one step. A save killed at any moment leaves the complete old or the
// complete new file, and the backup a complete earlier one; a full disk or a read-only folder is
// a clear error that leaves the old file and its backup as they were.
#include "editor/config_file.h"
#include "modelfile/data_block.h"
#include "modelfile/document.h"
#include "modelfile/grid_text.h"
#include "modelfile/model_file.h"
#include "editor/recent_files.h"
#include "modelfile/text_file.h"
#include "scheme/model/model.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes version 0 or 1 of the file; each case's two versions differ throughout.
using TSave = std::function<void(const fs::path& file, int version)>;

struct TSaveCase {
  const char* Name;
  const char* FileName;
  bool KeepsBackup;
  int Kills;
  TSave Save;
};

// A model of many thousand equations, so that a save takes long enough to be cut short.
TModelDocument& ModelVersion(int version) {
  static TModelDocument docs[2];
  TModelDocument& doc = docs[version];
  if (doc.ModelLines.empty())
    for (int i = 0; i < 2000 + 300 * version; ++i)
      doc.ModelLines.push_back("x" + std::to_string(i) + "' = -k" + std::to_string(version) + "*x" +
                               std::to_string(i) + "; % a state variable of the large model");
  return doc;
}

void SaveModel(const fs::path& file, int version) {
  saveinifile(ModelVersion(version), file.string());
}

void SaveData(const fs::path& file, int version) {
  static TTextGrid tables[2];
  TTextGrid& table = tables[version];
  if (table.RowCount() == 0) {
    table.Clear(5, 1000 + 200 * version);
    for (int row = 0; row < table.RowCount(); ++row)
      for (int col = 0; col < 5; ++col)
        table.SetCell(col, row, std::to_string(row * 7 + col * 3 + version) + ".25");
  }
  SaveDatafile(table, file);
}

void SaveConfig(const fs::path& file, int version) {
  TTovalModel model;
  TFileList files(nullptr, 5, {});
  files.SetFileExists([](const std::string&) { return true; });
  for (int i = 0; i < 5; ++i)
    files.AddFile("/models/v" + std::to_string(version) + "/model" + std::to_string(i) + ".ini", 1);
  WriteConfigFile(file, AllStyleSchemes(model), version, files);
}

const TSaveCase SaveCases[] = {
    {"ModelFile", "big.ini", true, 500, SaveModel},
    {"DataFile", "big.txt", true, 250, SaveData},
    {"ConfigFile", ConfigFileName, false, 250, SaveConfig},
};

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Temporary files a killed save left behind; the next save does not need them gone.
int RemoveLeftovers(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".part") {
      fs::remove(entry.path());
      ++count;
    }
  return count;
}

// Runs the body in a child process and gives its wait status.
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0)
    _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

class SafeSave : public ::testing::TestWithParam<TSaveCase> {
public:
  TTempFolder folder;
  fs::path file;
  std::string versions[2];

  // Saves version 1 and then version 0, so that the file and its backup both exist.
  void SetUp() override {
    file = folder.Path / GetParam().FileName;
    for (int version : {1, 0}) {
      GetParam().Save(file, version);
      versions[version] = Bytes(file);
    }
    ASSERT_NE(versions[0], versions[1]);
  }

  // 0 when saving version 1 fails with a message naming the file, 1 for an unclear message, 2
  // when the save succeeds.
  int SaveOutcome(const TSaveCase& c) const {
    try {
      c.Save(file, 1);
    } catch (const ETextFileError& e) {
      return std::string(e.what()).starts_with("Cannot save \"" + file.string() + "\": ") ? 0 : 1;
    }
    return 2;
  }

  bool IsAVersion(const std::string& bytes) const {
    return bytes == versions[0] || bytes == versions[1];
  }
};

TEST_P(SafeSave, AKilledSaveLeavesTheOldOrTheNewFile) {
  const TSaveCase& c = GetParam();
  // The kills are spread over two saves' time; that time is only measured, never tested.
  const auto start = std::chrono::steady_clock::now();
  c.Save(file, 0);
  const auto saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
  std::mt19937 random(20261216);
  std::uniform_int_distribution<long> delay(0, 2 * saveMicros + 200);
  int midSave = 0;
  for (int kill = 0; kill < c.Kills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (int version = 1;; version ^= 1)
          c.Save(file, version);
      } catch (...) {
      }
      _exit(3);
    }
    usleep(static_cast<useconds_t>(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself";
    ASSERT_TRUE(IsAVersion(Bytes(file))) << "kill " << kill << " left a damaged file";
    if (c.KeepsBackup) {
      ASSERT_TRUE(IsAVersion(Bytes(BackupFileName(file))))
          << "kill " << kill << " left a damaged backup";
    }
    midSave += RemoveLeftovers(folder.Path) > 0;
  }
  EXPECT_GT(midSave, 0) << "no kill came during a save";
}

TEST_P(SafeSave, AFullDiskIsAnErrorThatKeepsTheOldFile) {
  const TSaveCase& c = GetParam();
  const std::string backup = Bytes(BackupFileName(file));
  const int status = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    return SaveOutcome(c);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: an unclear message, 2: no error";
  EXPECT_EQ(Bytes(file), versions[0]);
  EXPECT_EQ(Bytes(BackupFileName(file)), backup);
  EXPECT_EQ(RemoveLeftovers(folder.Path), 0);
}

TEST_P(SafeSave, AReadOnlyFolderIsAnErrorThatKeepsTheOldFile) {
  const TSaveCase& c = GetParam();
  const std::string backup = Bytes(BackupFileName(file));
  fs::permissions(folder.Path,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const int status = InChild([&] {
    // Root writes anywhere: the save runs as an ordinary user instead.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      return 3;
    return SaveOutcome(c);
  });
  fs::permissions(folder.Path, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: an unclear message, 2: no error, 3: no user to be";
  EXPECT_EQ(Bytes(file), versions[0]);
  EXPECT_EQ(Bytes(BackupFileName(file)), backup);
  EXPECT_EQ(RemoveLeftovers(folder.Path), 0);
}

// Only this file's own temporary names are removed, and only once no save can still be writing them.
TEST(SafeSaveLeftovers, AStaleTemporaryFileIsRemovedByTheNextSave) {
  TTempFolder folder;
  const fs::path file = folder.Path / "m.ini";
  SaveTextFile(file, "old\r\n", sbBackup);
  const auto old = fs::file_time_type::clock::now() - StaleTemporaryAge - std::chrono::minutes(1);
  struct TLeftover {
    const char* Name;
    bool Old;
    bool Removed;
  };
  const TLeftover leftovers[] = {
      {".m.ini.0123456789ab.part", true, true},     // a killed save of the model
      {".m.~ini.00000000cafe.part", true, true},    // a killed copy to the backup
      {".m.ini.ffffffffffff.part", false, false},   // a save that may still be writing
      {".other.ini.0123456789ab.part", true, false}, // another model's
      {".m.ini.notes.part", true, false},           // not a name a save gives
      {"m.ini.0123456789ab.part", true, false},     // not hidden, so not ours
  };
  for (const TLeftover& l : leftovers) {
    std::ofstream(folder.Path / l.Name) << "partial";
    if (l.Old)
      fs::last_write_time(folder.Path / l.Name, old);
  }
  SaveTextFile(file, "new\r\n", sbBackup);
  for (const TLeftover& l : leftovers)
    EXPECT_EQ(fs::exists(folder.Path / l.Name), !l.Removed) << l.Name;
  EXPECT_EQ(Bytes(file), "new\r\n");
  EXPECT_EQ(Bytes(BackupFileName(file)), "old\r\n");
}

INSTANTIATE_TEST_SUITE_P(Files, SafeSave, ::testing::ValuesIn(SaveCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
