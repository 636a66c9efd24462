#pragma once
// The program's run: the windows created in order, the model named on the command line loaded,
// and the hand-back file written however the run ends.
#include "modelfile/command_line.h"

#include <memory>
#include <string>
#include <vector>

class TMainForm;

class TProgramStart {
public:
  // args are the arguments after the program's own name.
  TProgramStart(const std::vector<std::string>& args, const std::string& programFolder);
  // Writes the hand-back file unless that was done already.
  ~TProgramStart();
  TProgramStart(const TProgramStart&) = delete;
  TProgramStart& operator=(const TProgramStart&) = delete;

  TMainForm& MainForm() const { return *FMainForm; }
  const TCommandLine& CommandLine() const { return FCommandLine; }
  // The toolbox or the system asked the program to end: it ends as the hand-over does, without
  // the save question that nobody would be there to answer, and the hand-back file is written.
  void EndOnRequest();
  // The outcome, the model folder and the model file's name, once only; a file that cannot be
  // written is reported to the user.
  void WriteHandbackFile();

private:
  void LoadModel();

  TCommandLine FCommandLine;
  std::string FProgramFolder;
  std::unique_ptr<TMainForm> FMainForm;
  bool FHandedBack = false;
};
