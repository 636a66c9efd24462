// skizza-cli export-xmile: a model file written as an XMILE model, with what XMILE cannot say
// listed on stderr.
#include "cli/commands.h"
#include "cli/model_args.h"
#include "cli/xmile_notes.h"
#include "exchange/xmile.h"
#include "modelfile/document.h"
#include "modelfile/text_file.h"

#include <exception>
#include <filesystem>
#include <ostream>

namespace {

// Reads MODEL, loads it, converts it, saves the text without a backup, then lists the notes on
// what XMILE cannot express.
int RunExportXmile(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  cli::TModelArgs parsed;
  if (const int code = cli::ParseModelArgs(args, "export-xmile", parsed, err); code != cli::exOK)
    return code;
  try {
    // Both paths are made absolute before LoadModel.
    const std::filesystem::path model = cli::Absolute(parsed.Model);
    const std::filesystem::path target =
        parsed.Out.empty() ? std::filesystem::path(model).replace_extension(".xmile")
                           : std::filesystem::path(cli::Absolute(parsed.Out));
    TModelDocument doc;
    if (!cli::LoadModel(doc, model.string(), err))
      return cli::exFailed;
    const TXmileExport exported = ExportXmile(doc);
    // When conversion fails, nothing is written and only the error is shown.
    if (!exported.Ok) {
      err << exported.Error << '\n';
      return cli::exFailed;
    }
    SaveTextFile(target, exported.Text, sbNoBackup);
    // The notes are printed only after SaveTextFile returned, so a save that throws shows none.
    PrintXmileNotes(err, exported.Notes);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
  return cli::exOK;
}

const cli::TCommandRegistrar ExportXmileCommand(
    {"export-xmile", "MODEL [-o OUT]",
     "writes the model as an XMILE model to OUT (MODEL with .xmile when not given)",
     RunExportXmile});

} // namespace
