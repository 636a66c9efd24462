/*
 * Hands each libFuzzer input, as a character view, to FuzzXmile.
 */
#include "xmile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzXmile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
