#pragma once
// How large a table of results may grow before a run starts to fill it.
#include <cstdint>

// The bytes a table may take: the given limit, or without one (0) half of the computer's memory.
std::int64_t TableBudgetBytes(std::int64_t limit);

// The rows of that many columns of numbers the budget holds.
std::int64_t TableRowsWithin(std::int64_t budgetBytes, std::int64_t columns);
