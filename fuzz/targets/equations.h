#pragma once
// The equations-only model path: equations become a model-equations block, the scheme is
// extended from them and the model compiled; the result is a scheme that reads back as itself.
// With the first bit of the first byte set the input is a whole model file instead.
#include "fuzz_common.h"
#include "scheme_text.h"

#include "expr/expr_error.h"
#include "modelfile/compile.h"
#include "modelfile/document.h"
#include "modelfile/model_file.h"
#include "modelfile/text_file.h"
#include "scheme/equations/extend_scheme.h"
#include "scheme/model/model.h"
#include "scheme/text/scheme_text.h"

#include <string>
#include <string_view>
#include <vector>

inline void FuzzEquations(std::string_view data) {
  TKeepCurrentFolder keep;
  const unsigned options = TakeByte(data);
  TModelDocument doc;
  TTovalModel& model = doc.Model();
  try {
    if (options & 1) {
      LoadInifile(doc, WriteScratchFile("equations.ini", data).string());
    } else {
      doc.ModelLines = SplitTextLines(DecodeFileText(data));
      MakeEquationsBlock(doc);
    }
    (void)ExtendScheme(model);
    CompileModel(doc);
  } catch (const EParserException&) {
    return;
  } catch (const ETextFileError&) {
    return;
  }
  RequireSchemeRoundTrip(model);
}
