#include "sim/table_budget.h"

#include <algorithm>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace {

// Where the memory cannot be asked for, a table may take what a modest computer has to spare.
constexpr std::int64_t FallbackBudget = std::int64_t{2} << 30;

std::int64_t PhysicalMemory() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  if (pages > 0 && size > 0)
    return static_cast<std::int64_t>(pages) * size;
#endif
  return 2 * FallbackBudget;
}

} // namespace

std::int64_t TableBudgetBytes(std::int64_t limit) {
  return limit > 0 ? limit : PhysicalMemory() / 2;
}

std::int64_t TableRowsWithin(std::int64_t budgetBytes, std::int64_t columns) {
  const std::int64_t rowBytes =
      static_cast<std::int64_t>(sizeof(double)) * std::max<std::int64_t>(columns, 1);
  return budgetBytes / rowBytes;
}
