#include "modelfile/text_file.h"

#include "expr/utf8_text.h"
#include "modelfile/grid_text.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Code points of the bytes 0x80 to 0x9F; the five bytes Windows leaves undefined map to the
// control characters of the same value, as Windows itself converts them.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return;
  }
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

std::string Quoted(const fs::path& fileName) {
  std::string quoted(1, '"');
  quoted += fileName.string();
  quoted += '"';
  return quoted;
}

std::string SystemReason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// A name in the target's folder that no file has yet; the leading dot keeps it out of listings.
fs::path TemporarySibling(const fs::path& target, int attempt) {
  static unsigned counter = 0;
  auto stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  stamp ^= static_cast<unsigned long long>(++counter) << 40;
  stamp += static_cast<unsigned long long>(attempt);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%012llx.part", stamp & 0xFFFFFFFFFFFFull);
  std::string name(1, '.');
  name += target.filename().string();
  name += suffix;
  return target.parent_path() / name;
}

// The folder a file name stands in, "." for a bare name.
fs::path FolderOfFile(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// True for the temporary names TemporarySibling gives for a file called base.
bool IsTemporaryOf(const std::string& name, const std::string& base) {
  constexpr std::size_t HexDigits = 12;
  const std::string tail = ".part";
  if (name.size() != 1 + base.size() + 1 + HexDigits + tail.size() || name[0] != '.' ||
      name.compare(1, base.size(), base) != 0 || name[1 + base.size()] != '.' ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  for (std::size_t i = base.size() + 2; i < base.size() + 2 + HexDigits; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

// A save cut short by a crash or a kill leaves its temporary file behind. The next save of the
// same file removes those old enough that no other save can still be writing them.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string bases[] = {target.filename().string(),
                               BackupFileName(target).filename().string()};
  const auto staleBefore = fs::file_time_type::clock::now() - StaleTemporaryAge;
  std::error_code ec;
  for (fs::directory_iterator it(FolderOfFile(target), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryOf(name, bases[0]) && !IsTemporaryOf(name, bases[1]))
      continue;
    std::error_code fileError;
    if (!it->is_regular_file(fileError) || it->last_write_time(fileError) >= staleBefore ||
        fileError)
      continue;
    fs::remove(it->path(), fileError);
  }
}

// Creates a new file exclusively, so that no other file is ever overwritten by accident.
TFilePtr CreateTemporary(const fs::path& target, fs::path& tempName) {
  int lastError = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = TemporarySibling(target, attempt);
    errno = 0;
    if (std::FILE* f = std::fopen(tempName.c_str(), "wbx"))
      return TFilePtr(f);
    lastError = errno;
    if (lastError != EEXIST)
      break;
  }
  throw ETextFileError("Cannot save " + Quoted(target) + ": " + SystemReason(lastError));
}

// The bytes reach the disk before the file takes the old one's place, so that a crash of the
// machine cannot leave the new name on an empty file.
void WriteAll(std::FILE* f, std::string_view text, const fs::path& target) {
  errno = 0;
  bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = ok && std::fflush(f) == 0;
  ok = ok && ::fsync(::fileno(f)) == 0;
  if (!ok)
    throw ETextFileError("Cannot save " + Quoted(target) + ": " + SystemReason(errno));
}

// Makes the renames in the folder durable; a folder that cannot be opened is left to the system.
void SyncFolder(const fs::path& file) {
  const int fd = ::open(FolderOfFile(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

// The old file is copied to the backup name under a temporary name first and then renamed over
// the backup: the model file never leaves its name, and both names hold a complete file at
// every moment. A copy, not a second link, so that a program writing the model file in place
// cannot change its backup too. A failure only means no new backup.
void KeepBackup(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_regular_file(target, ec))
    return;
  const fs::path backupName = BackupFileName(target);
  if (fs::is_directory(backupName, ec))
    return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path staged = TemporarySibling(backupName, attempt);
    fs::copy_file(target, staged, fs::copy_options::none, ec);
    if (ec == std::errc::file_exists)
      continue;
    if (!ec)
      fs::rename(staged, backupName, ec);
    if (ec) {
      std::error_code ignored;
      fs::remove(staged, ignored);
    }
    return;
  }
}

// The file a save replaces: a link is followed so that the link itself survives.
fs::path SaveTarget(const fs::path& fileName) {
  std::error_code ec;
  if (!fs::is_symlink(fileName, ec))
    return fileName;
  fs::path resolved = fs::canonical(fileName, ec);
  return ec ? fileName : resolved;
}

void CheckReplaceable(const fs::path& target) {
  std::error_code ec;
  fs::file_status status = fs::status(target, ec);
  if (ec || !fs::exists(status))
    return;
  if (fs::is_directory(status))
    throw ETextFileError("Cannot save " + Quoted(target) + ": a folder has that name");
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
    throw ETextFileError("Cannot save " + Quoted(target) + ": the file is read-only");
}

void CopyPermissions(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::file_status status = fs::status(from, ec);
  if (ec || !fs::exists(status))
    return;
  fs::permissions(to, status.permissions(), ec);
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned char min2 = 0x80, max2 = 0xBF; // bounds of the second byte rule out overlong forms
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0)
        min2 = 0xA0;
      if (c == 0xED) // surrogates
        max2 = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0)
        min2 = 0x90;
      if (c == 0xF4) // beyond U+10FFFF
        max2 = 0x8F;
    } else {
      return false;
    }
    if (n - i < length)
      return false;
    auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < min2 || second > max2)
      return false;
    for (size_t k = 2; k < length; ++k)
      if (!IsUtf8Continuation(bytes[i + k]))
        return false;
    i += length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c <= 0x9F)
      AppendUtf8(out, Cp1252High[c - 0x80]);
    else
      AppendUtf8(out, c);
  }
  return out;
}

std::string DecodeFileText(std::string_view bytes) {
  constexpr std::string_view Bom = "\xEF\xBB\xBF";
  if (bytes.substr(0, Bom.size()) == Bom)
    bytes.remove_prefix(Bom.size());
  if (IsValidUtf8(bytes))
    return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const auto& line : lines)
    size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string ReadTextFile(const fs::path& fileName) {
  // A device or pipe could deliver bytes without end.
  std::error_code ec;
  const fs::file_status status = fs::status(fileName, ec);
  if (fs::is_directory(status))
    throw ETextFileError("Cannot read " + Quoted(fileName) + ": it is a folder");
  if (fs::exists(status) && !fs::is_regular_file(status))
    throw ETextFileError("Cannot read " + Quoted(fileName) + ": it is not a file");
  errno = 0;
  TFilePtr f(std::fopen(fileName.c_str(), "rb"));
  if (!f)
    throw ETextFileError("Cannot read " + Quoted(fileName) + ": " + SystemReason(errno));
  const std::string tooLarge = "Cannot read " + Quoted(fileName) + ": the file is larger than " +
                               std::to_string(MaxTextFileBytes >> 20) + " MB";
  if (fs::file_size(fileName, ec) > MaxTextFileBytes && !ec)
    throw ETextFileError(tooLarge);
  std::string bytes;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
    if (bytes.size() + got > MaxTextFileBytes)
      throw ETextFileError(tooLarge);
    bytes.append(buffer, got);
  }
  if (std::ferror(f.get()))
    throw ETextFileError("Cannot read " + Quoted(fileName) + ": " + SystemReason(errno));
  return DecodeFileText(bytes);
}

std::vector<std::string> ReadTextFileLines(const fs::path& fileName) {
  return SplitTextLines(ReadTextFile(fileName));
}

void SaveTextFile(const fs::path& fileName, std::string_view text, TSaveBackup backup) {
  if (fileName.empty())
    throw ETextFileError("Cannot save a file without a name");
  const fs::path target = SaveTarget(fileName);
  CheckReplaceable(target);

  fs::path tempName;
  {
    TFilePtr f = CreateTemporary(target, tempName);
    try {
      WriteAll(f.get(), text, target);
    } catch (...) {
      f.reset();
      std::error_code ignored;
      fs::remove(tempName, ignored);
      throw;
    }
    std::FILE* raw = f.release();
    if (std::fclose(raw) != 0) {
      int error = errno;
      std::error_code ignored;
      fs::remove(tempName, ignored);
      throw ETextFileError("Cannot save " + Quoted(target) + ": " + SystemReason(error));
    }
  }
  CopyPermissions(target, tempName);

  if (backup == sbBackup)
    KeepBackup(target);
  std::error_code ec;
  fs::rename(tempName, target, ec);
  if (!ec) {
    SyncFolder(target);
    RemoveStaleTemporaries(target);
    return;
  }
  std::error_code ignored;
  fs::remove(tempName, ignored);
  throw ETextFileError("Cannot save " + Quoted(target) + ": " + ec.message());
}

void SaveTextFileLines(const fs::path& fileName, const std::vector<std::string>& lines,
                       TSaveBackup backup) {
  SaveTextFile(fileName, JoinTextLines(lines), backup);
}
