#pragma once
// The observation data table in the files: the "%[data]" block at the end of a model file's scheme
// lines, and the external data file.
#include "modelfile/text_grid.h"

#include <filesystem>
#include <string>
#include <vector>

// Appends "%[data]" and the table's rows as TAB separated lines, leaving out blank rows; writes
// nothing when no row is left. Trailing blank scheme lines are dropped before the block.
void AddToScheme(const TTextGrid& table, std::vector<std::string>& schemeLines);

// Replaces the table by the rows after the first line that is exactly "%[data]", TAB separated
// when they hold a TAB, else blank separated. False, with the table untouched, without the marker.
bool ReadScheme(const std::vector<std::string>& schemeLines, TTextGrid& table);

// Replaces the table by the file's rows (TAB or comma separated); an empty file empties it. False,
// with the table untouched, when the file does not exist. Throws ETextFileError when it cannot be
// read.
bool OpenDataFile(const std::filesystem::path& fileName, TTextGrid& table);

// Writes the table TAB separated, without blank rows, the old file moved to its backup first. Nothing without a name.
// Throws ETextFileError.
void SaveDatafile(const TTextGrid& table, const std::filesystem::path& fileName);
