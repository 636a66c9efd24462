/*
 * The input is written to a scratch file and read into the default schemes of a fresh model and an
 * empty recent-file list. A complete read is written to a second file and read into fresh state of
 * the same kind. That state must then equal the first in schemes, chosen scheme and recent file
 * names.
 */
#pragma once
// The configuration file reader: it never throws, and what it reads completely is written and
// read back to the same schemes, choice and recent files.
#include "fuzz_common.h"

#include "editor/config_file.h"
#include "editor/recent_files.h"
#include "scheme/model/model.h"

#include <string>
#include <string_view>
#include <vector>

inline void FuzzConfigFile(std::string_view data) {
  const auto name = WriteScratchFile("fuzzed.cfg", data);
  TTovalModel model;
  TStyleSchemes schemes = AllStyleSchemes(model);
  int selected = 0;
  TFileList files(nullptr, 5, {});
  // Every file counts as existing, so no recent entry is dropped for a missing file and the lists
  // stay comparable.
  files.SetFileExists([](const std::string&) { return true; });
  const TConfigReadResult result = ReadConfigFile(name, schemes, selected, files);
  Require(selected >= 0 && selected < StyleSchemeCount, "the chosen scheme is out of range");
  Require(result.Status != crMissing, "an existing file is reported missing");
  // Only a complete read promises a round trip; other statuses end here.
  if (result.Status != crRead)
    return;
  const auto copy = FuzzFolder() / "saved.cfg";
  WriteConfigFile(copy, schemes, selected, files);
  // The read-back starts from the same defaults as the first read, so anything the file does not
  // set matches on both sides.
  TStyleSchemes schemesAgain = AllStyleSchemes(model);
  int selectedAgain = 0;
  TFileList filesAgain(nullptr, 5, {});
  filesAgain.SetFileExists([](const std::string&) { return true; });
  Require(ReadConfigFile(copy, schemesAgain, selectedAgain, filesAgain).Status == crRead,
          "a written configuration does not read completely");
  Require(schemesAgain == schemes, "a written configuration reads back other schemes");
  Require(selectedAgain == selected, "a written configuration reads back another choice");
  std::vector<std::string> names, namesAgain;
  files.SaveFileNames(names);
  filesAgain.SaveFileNames(namesAgain);
  Require(namesAgain == names, "a written configuration reads back other recent files");
}
