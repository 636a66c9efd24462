#pragma once
// Text files as lists of lines: read with any of CR, LF or CR LF as line end, written with CR LF.
// Text is UTF-8 inside the program; a file that is not valid UTF-8 is taken as Windows-1252.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A file that cannot be read or written; the message names the file.
class ETextFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Model, data and configuration files are far smaller: a larger file is refused before it is
// read, so that choosing a wrong file cannot exhaust memory.
inline constexpr std::uintmax_t MaxTextFileBytes = std::uintmax_t{256} << 20;

// A temporary file of a save that was cut short is removed by a later save of the same file once
// it is this old; a save still writing its own is always younger.
inline constexpr std::chrono::minutes StaleTemporaryAge{10};

// Whether an existing file is moved to its backup name before it is replaced.
enum TSaveBackup { sbNoBackup, sbBackup };

bool IsValidUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);

// The bytes of a file as UTF-8: a leading byte order mark is dropped, valid UTF-8 is kept as it is
// and anything else is converted from Windows-1252.
std::string DecodeFileText(std::string_view bytes);

// Splits at CR, LF or CR LF; a line end at the very end does not start another, empty line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Every line followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

// The whole file, decoded as DecodeFileText does. Throws ETextFileError.
std::string ReadTextFile(const std::filesystem::path& fileName);
std::vector<std::string> ReadTextFileLines(const std::filesystem::path& fileName);

// Replaces the file safely: the text goes to a new file in the same folder, which then takes the
// old file's place, so a failure leaves the old file (or, with sbBackup, its backup) as it was.
// Throws ETextFileError.
void SaveTextFile(const std::filesystem::path& fileName, std::string_view text, TSaveBackup backup);
void SaveTextFileLines(const std::filesystem::path& fileName, const std::vector<std::string>& lines,
                       TSaveBackup backup);
