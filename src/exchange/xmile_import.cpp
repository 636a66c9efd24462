// Reading XMILE models into a document.
#include "exchange/xmile.h"

TXmileImport ImportXmile(std::string_view, TModelDocument&) {
  return {false, "XMILE import is not available", {}};
}

TXmileImport ImportXmileFile(const std::string&, TModelDocument&) {
  return {false, "XMILE import is not available", {}};
}
