// skizza-cli check, compile and extend: the model checks, the compilation into the model file's
// texts and "Extend scheme", on a model file.
#include "cli/commands.h"
#include "cli/model_args.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "scheme/checks/checks.h"
#include "scheme/components/components.h"
#include "scheme/equations/extend_scheme.h"
#include "scheme/model/model.h"

#include <filesystem>
#include <ostream>

namespace {

// Replaces each newline with a backslash and an 'n', so a multi-line message stays on its one
// tab-separated output line. "a", newline, "b" becomes a\nb.
std::string OneLine(const std::string& s) {
  std::string line;
  for (char c : s) {
    if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  return line;
}

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1)
    return cli::UsageError(err, args.empty() ? "missing model file" : "too many arguments",
                           cli::FindCommand("check"));
  TModelDocument doc;
  if (!cli::LoadModel(doc, args[0], err))
    return cli::exFailed;
  TTovalModel& model = doc.Model();
  bool any = false;
  // Walks the model's errors from FirstError through NextError(0) until Founderr is false. Each
  // error prints its kind, its component's symbol (empty when there is no component) and its
  // message.
  for (TTovalError e = model.FirstError(); e.Founderr; e = model.NextError(0)) {
    any = true;
    out << ErrKindName(e.errKind) << '\t' << (e.errComp ? e.errComp->Symbol() : "") << '\t'
        << OneLine(e.errString) << '\n';
  }
  // Any finding makes the command exit with failure, and the consistency sentence is printed only
  // when there are none.
  if (any)
    return cli::exFailed;
  out << "The diagram is consistent, no errors found\n";
  return cli::exOK;
}

// Compiles as showing the model dialog does, and writes the model file; definitions that cannot
// be ordered are named on err.
void CompileAndSave(TModelDocument& doc, const cli::TModelArgs& parsed, std::ostream& err) {
  // A model with no components is not compiled but is still written.
  if (doc.Model().Count() > 0)
    if (const std::string problems = CompileModel(doc); !problems.empty())
      err << problems << '\n';
  // Without -o the model is written back over the file it was loaded from. The callers pass Out
  // already absolute, and absolute() leaves an absolute path as it is.
  const std::string target = parsed.Out.empty() ? doc.ModelFileName : cli::Absolute(parsed.Out);
  saveinifile(doc, target);
}

int RunCompile(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  cli::TModelArgs parsed;
  if (const int code = cli::ParseModelArgs(args, "compile", parsed, err); code != cli::exOK)
    return code;
  // The output name is resolved before LoadModel, against the folder the command was started in.
  const std::string out = parsed.Out.empty() ? "" : cli::Absolute(parsed.Out);
  TModelDocument doc;
  if (!cli::LoadModel(doc, parsed.Model, err))
    return cli::exFailed;
  // The resolved name replaces the raw one only after loading, ready for CompileAndSave.
  parsed.Out = out;
  CompileAndSave(doc, parsed, err);
  return cli::exOK;
}

int RunExtend(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  cli::TModelArgs parsed;
  if (const int code = cli::ParseModelArgs(args, "extend", parsed, err); code != cli::exOK)
    return code;
  const std::string target = parsed.Out.empty() ? "" : cli::Absolute(parsed.Out);
  TModelDocument doc;
  if (!cli::LoadModel(doc, parsed.Model, err))
    return cli::exFailed;
  parsed.Out = target;
  // What ExtendScheme reports goes to stdout before the model is compiled and saved.
  out << ExtendScheme(doc.Model()) << '\n';
  CompileAndSave(doc, parsed, err);
  return cli::exOK;
}

// The names registered here are the same strings passed to FindCommand and ParseModelArgs above,
// so usage errors show this command's usage line.
const cli::TCommandRegistrar
    Check({"check", "MODEL", "lists the findings of the model checks, one per line", RunCheck});
const cli::TCommandRegistrar Compile({"compile", "MODEL [-o OUT]",
                                      "compiles the scheme into the model file, or into OUT",
                                      RunCompile});
const cli::TCommandRegistrar Extend({"extend", "MODEL [-o OUT]",
                                     "adds what the expressions mention, compiles and writes",
                                     RunExtend});

} // namespace
