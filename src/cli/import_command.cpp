// skizza-cli import: an XMILE model read into a model file, with what did not come across.
#include "cli/commands.h"
#include "cli/model_args.h"
#include "cli/xmile_notes.h"
#include "exchange/xmile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"

#include <exception>
#include <filesystem>
#include <ostream>

namespace {

int RunImport(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  cli::TModelArgs parsed;
  if (int code = cli::ParseModelArgs(args, "import", parsed, err); code != cli::exOK)
    return code;
  try {
    // Both paths are made absolute before the import reads the source.
    const std::string source = cli::Absolute(parsed.Model);
    const std::string target =
        parsed.Out.empty() ? std::filesystem::path(source).replace_extension(".ini").string()
                           : cli::Absolute(parsed.Out);
    TModelDocument doc;
    const TXmileImport result = ImportXmileFile(source, doc);
    if (!result.Ok) {
      err << result.Error << '\n';
      return cli::exFailed;
    }
    // The notes are printed before saving, so they appear even when saveinifile then throws and
    // the command returns exFailed.
    PrintXmileNotes(err, result.Notes);
    saveinifile(doc, target);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
  return cli::exOK;
}

const cli::TCommandRegistrar Import(
    {"import", "MODEL.xmile [-o OUT.ini]",
     "reads an XMILE model (.xmile, .xml, .stmx) into a model file, OUT or the model's name with "
     "\".ini\"; lists what could not be translated",
     RunImport});

} // namespace
