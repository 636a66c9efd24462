#pragma once
// Definitions put in an order in which each comes after the ones it reads, moving as few as
// possible: definitions already in such an order keep it.
#include <string>
#include <string_view>
#include <vector>

struct TDefinition {
  std::string Name;               // the name it gives a value; empty when it gives none
  std::vector<std::string> Reads; // the names it reads
};

struct TDefinitionOrder {
  // Indices of the definitions: each after the ones it reads, otherwise as given. Definitions
  // caught in a cycle, and those reading them, come last in their given order.
  std::vector<size_t> Order;
  // The names of one cycle, each read by the next and the last by the first; empty without one.
  std::vector<std::string> Cycle;
};

TDefinitionOrder OrderDefinitions(const std::vector<TDefinition>& definitions);

// The names an expression of the dialect reads: words beginning with a letter, outside string
// literals and not after a "." (a field or a number's exponent).
std::vector<std::string> NamesRead(std::string_view expression);
