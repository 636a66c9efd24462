// skizza-cli save and dump: a model file read into the document, written back or listed.
#include "cli/commands.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/components.h"
#include "scheme/model.h"

#include <exception>
#include <filesystem>
#include <ostream>

namespace {

// Loading changes the current folder, so names given relative to the caller's folder are fixed
// first.
std::string Absolute(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.string();
}

// Loads the model; false, with the message on err, when the file does not exist.
bool Load(TModelDocument& doc, const std::string& name, std::ostream& err) {
  bool missing = false;
  TModelFileHooks hooks;
  hooks.ShowMessage = [&](const std::string& message) {
    err << message << '\n';
    missing = true;
  };
  LoadInifile(doc, Absolute(name), hooks);
  return !missing;
}

int RunSave(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  const cli::TCliCommand* command = cli::FindCommand("save");
  std::string model, out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size())
        return cli::UsageError(err, "missing file name after -o", command);
      out = args[++i];
    } else if (model.empty()) {
      model = args[i];
    } else {
      return cli::UsageError(err, "too many arguments", command);
    }
  }
  if (model.empty())
    return cli::UsageError(err, "missing model file", command);
  try {
    TModelDocument doc;
    const std::string target = out.empty() ? std::string() : Absolute(out);
    if (!Load(doc, model, err))
      return cli::exFailed;
    saveinifile(doc, target.empty() ? doc.ModelFileName : target);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return cli::exFailed;
  }
  return cli::exOK;
}

const char* SymbolOf(const TTovalComponent* c) {
  return c ? c->Symbol().c_str() : "";
}

int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1)
    return cli::UsageError(err, args.empty() ? "missing model file" : "too many arguments",
                           cli::FindCommand("dump"));
  try {
    TModelDocument doc;
    if (!Load(doc, args[0], err))
      return cli::exFailed;
    const TTovalModel& model = doc.Model();
    out << "components: " << model.Count() << '\n';
    out << "matrix: " << (model.IsMatrix() ? 1 : 0) << '\n';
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
