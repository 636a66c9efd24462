// skizza-cli save and dump: a model file read into the document, written back or listed.
#include "cli/commands.h"
#include "cli/model_args.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/components/components.h"
#include "scheme/model/model.h"

#include <exception>
#include <filesystem>
#include <ostream>

namespace {

int RunSave(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  cli::TModelArgs parsed;
  if (int code = cli::ParseModelArgs(args, "save", parsed, err); code != cli::exOK)
    return code;
  try {
    TModelDocument doc;
    // The output path is made absolute before LoadModel runs.
    const std::string target = parsed.Out.empty() ? std::string() : cli::Absolute(parsed.Out);
    if (!cli::LoadModel(doc, parsed.Model, err))
      return cli::exFailed;
    // Without -o, the model is written to the document's ModelFileName.
    saveinifile(doc, target.empty() ? doc.ModelFileName : target);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
  return cli::exOK;
}

const char* SymbolOf(const TTovalComponent* c) {
  // A missing component gives an empty string, so the dump line keeps its tab-separated column.
  return c ? c->Symbol().c_str() : "";
}

int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1)
    return cli::UsageError(err, args.empty() ? "missing model file" : "too many arguments",
                           cli::FindCommand("dump"));
  try {
    TModelDocument doc;
    if (!cli::LoadModel(doc, args[0], err))
      return cli::exFailed;
    const TTovalModel& model = doc.Model();
    // Two header lines come first: the component count and a 0 or 1 for whether the model is a
    // matrix model.
    out << "components: " << model.Count() << '\n';
    out << "matrix: " << (model.IsMatrix() ? 1 : 0) << '\n';
    // One tab-separated line per component: ID, type, symbol, X, Y, the From symbol, the aTo
    // symbol and the expression.
    for (const auto& c : model.ComponentList())
      out << c->ID() << '\t' << c->TypeStr() << '\t' << c->Symbol() << '\t' << c->X() << '\t'
          << c->Y() << '\t' << SymbolOf(c->From()) << '\t' << SymbolOf(c->aTo()) << '\t'
          << c->Expression() << '\n';
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
  return cli::exOK;
}

const cli::TCommandRegistrar Save({"save", "MODEL [-o OUT]",
                                   "reads a model file and writes it again, to OUT when given",
                                   RunSave});
const cli::TCommandRegistrar Dump({"dump", "MODEL", "lists the components of a model file",
                                   RunDump});

} // namespace
