#pragma once
// Moving a model between its file and the document: the model equations, the command lines and
// the scheme lines, with the scheme read into the model and the observation data into the table.
#include <functional>
#include <string>
#include <vector>

class TModelDocument;

// What loading and saving ask of the user, given per call by whoever loads or saves (the window,
// the command line, the simulator); the model's questions to its document go through
// TDocumentLink instead. Every hook may be empty.
struct TModelFileHooks {
  // Adds a file to the recent-files list; model files have file type 1.
  std::function<void(const std::string& fileName, int fileType)> AddFile;
  // Tells the user something that does not stop the operation, such as a missing file.
  std::function<void(const std::string& message)> ShowMessage;
  // Asks for a name to save under; an empty answer cancels.
  std::function<std::string()> AskFileName;
};

// Reads the model file into the document, starting from a cleared model. A missing file is
// reported through ShowMessage and leaves the model empty; the result is true in every case. A
// file without section markers whose lines read as equations opens as those equations; a file
// that ends inside a component block opens with a warning through ShowMessage.
// Throws ETextFileError when the file, or the data file it names, cannot be read, and when the
// file is no model file; the model is then left as it was.
bool LoadInifile(TModelDocument& doc, const std::string& name, const TModelFileHooks& hooks = {});

// Writes the document's three texts to the named file (".ini" and the model folder added where
// the name lacks them), the old file moved to its backup unless it is a ".tmp" hand-over file.
// Sets OKstr to "OK", or to "Cancel" when there is no name. Throws ETextFileError when the file
// cannot be written; the old file and OKstr then stay as they were.
void saveinifile(TModelDocument& doc, const std::string& name, const TModelFileHooks& hooks = {});

// Takes the document as it stands for what is on disk: after loading, and after saving (which
// does it itself).
void MarkSaved(TModelDocument& doc);
// Whether a save would write another file name, other command lines or another scheme section
// (drawing, description, data) than the last load or save, or a new document holds.
bool HasUnsavedChanges(const TModelDocument& doc);

// Turns the model equations into one free model-equations block, for a file without a scheme.
void MakeEquationsBlock(TModelDocument& doc);

// The scheme section of the document as the editor writes it: description, matrix switch, data
// source, the component blocks and, without a data file, the data block. Data paths are marked.
std::vector<std::string> SchemeSectionLines(const TModelDocument& doc);
