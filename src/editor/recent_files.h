#pragma once
// The most recently used model files: a ring of slots, newest first, shown numbered at the end of
// a menu and kept in the configuration file.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One recent file; an empty name marks a free slot.
struct TFileTypes {
  std::string FileName;
  int FileType = 0;
  bool operator==(const TFileTypes&) const = default;
};

inline constexpr int MaxFileSlots = 10;
using TFileTypesAr = std::array<TFileTypes, MaxFileSlots>;

// The menu whose end lists the files. The items it holds when the list is created stay; the list
// owns everything after them.
class TFileListMenu {
public:
  virtual ~TFileListMenu();
  virtual int ItemCount() const = 0;
  // Removes the items from index on; an index at or past the end removes nothing.
  virtual void DeleteItemsFrom(int index) = 0;
  virtual void AddSeparator() = 0;
  // The caption's "&" marks the access key of the number in front.
  virtual void AddItem(const std::string& caption) = 0;
};

using TFileListEvent = std::function<void(const std::string& FileName, int FileType)>;

class TFileList {
public:
  // The menu may be null (no menu to keep up to date); it must outlive the list.
  TFileList(TFileListMenu* aMenu, int aMaxListedFiles, TFileListEvent AOnClick);

  // Makes the file the newest entry; a name already listed, in any case, moves to the top and
  // takes the new spelling. A name with a line break cannot be stored and is left out.
  void AddFile(const std::string& aFileName, int aFileType);

  int MaxListedFiles() const { return FMaxListedFiles; }
  // Changes the number of slots (at most 10), keeping the newest entries.
  void SetMaxListedFiles(int Value);

  // Appends the block that follows "[files]" in the configuration file: the entry count, First,
  // and the type and name of every slot.
  void SaveFileNames(std::vector<std::string>& lines) const;
  // Reads that block from lines at pos, dropping files that no longer exist, and rebuilds the
  // menu. At the end of the lines nothing is read. Returns false at a line that is not a number
  // where one is expected, with pos on that line and what was read before kept.
  bool LoadFileNames(const std::vector<std::string>& lines, size_t& pos);

  // Removes the file items from the menu and lists the present entries again.
  void UpdateMenu();
  // A file item was chosen: its caption's number leads to the slot, whose file goes to OnClick.
  void MenuItemClick(const std::string& caption) const;

  TFileListMenu* Menu() const { return FMenu; }
  void SetOnClick(TFileListEvent Value) { FOnClick = std::move(Value); }
  // How reading tells whether a listed file still exists; the file system by default.
  void SetFileExists(std::function<bool(const std::string&)> Value);

  int First() const { return FFirst; }
  // The number of fixed menu items, counted when the list was created.
  int ItemsCount() const { return FItemsCount; }
  const TFileTypesAr& Files() const { return FFiles; }
  // The listed names, newest first, as the menu shows them.
  std::vector<std::string> ListedFiles() const;

private:
  int NextSlot(int slot) const { return slot + 1 == FMaxListedFiles ? 0 : slot + 1; }
  // Entries in listing order into slots 0 onward, free slots and repeated names left out.
  void Compact();

  int FMaxListedFiles = 0;
  TFileListMenu* FMenu = nullptr;
  int FFirst = 0;
  TFileListEvent FOnClick;
  int FItemsCount = 0;
  TFileTypesAr FFiles{};
  std::function<bool(const std::string&)> FFileExists;
};

// The name for a menu: longer than 50 characters, the folders between the first and the last
// separator ("/" or "\") become "..."; still too long, the first 50 characters and "...".
std::string ShortenPath(const std::string& FileName);

// Whether two file names are the same apart from the case of ASCII letters.
bool SameFileName(const std::string& a, const std::string& b);
