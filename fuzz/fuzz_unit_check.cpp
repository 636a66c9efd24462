// libFuzzer entry of the unit check.
#include "unit_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzUnitCheck(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
