// Writing a document as an XMILE model.
#include "exchange/xmile.h"

TXmileExport ExportXmile(const TModelDocument&) {
  return {false, "XMILE export is not available", {}, {}};
}
