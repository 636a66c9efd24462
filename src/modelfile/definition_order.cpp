/*
 * Orders definitions so that each follows the ones it reads. NamesRead finds the names an
 * expression reads, ReadDefinitions turns names into index edges, and OrderDefinitions runs a
 * topological sort that always takes the lowest ready index, so an order that already works is
 * kept unchanged. Definitions the sort cannot place lie on a cycle or read one; FindCycle walks
 * from the first of them to report one loop.
 */
#include "modelfile/definition_order.h"

#include "expr/text_trim.h"

#include <functional>
#include <queue>
#include <unordered_map>

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// For every definition, the definitions it reads (itself left out).
std::vector<std::vector<size_t>> ReadDefinitions(const std::vector<TDefinition>& definitions) {
  // Only the first definition of a name is kept, since emplace ignores duplicates, so a read of
  // that name always points at the first definition.
  std::unordered_map<std::string_view, size_t> byName;
  for (size_t i = 0; i < definitions.size(); ++i)
    if (!definitions[i].Name.empty())
      byName.emplace(definitions[i].Name, i);
  std::vector<std::vector<size_t>> reads(definitions.size());
  for (size_t i = 0; i < definitions.size(); ++i)
    for (const std::string& name : definitions[i].Reads)
      if (const auto found = byName.find(name); found != byName.end() && found->second != i)
        reads[i].push_back(found->second);
  return reads;
}

// Among definitions each of which reads one that is left: follow the first such read until a
// definition comes round again.
std::vector<std::string> FindCycle(const std::vector<TDefinition>& definitions,
                                   const std::vector<std::vector<size_t>>& reads,
                                   const std::vector<char>& left, size_t start) {
  // Every definition on the path records its position, so when the walk reaches one again the
  // cycle is the tail of the path from there. The walk always advances: a definition left by the
  // sort still waits on a read that is also left. Example: a reads b, b reads c, c reads b gives
  // the path a, b, c, then b again, so the cycle is b, c.
  std::vector<size_t> seenAt(definitions.size(), SIZE_MAX);
  std::vector<size_t> path;
  size_t at = start;
  while (seenAt[at] == SIZE_MAX) {
    seenAt[at] = path.size();
    path.push_back(at);
    for (size_t next : reads[at])
      if (left[next]) {
        at = next;
        break;
      }
  }
  std::vector<std::string> cycle;
  for (size_t k = seenAt[at]; k < path.size(); ++k)
    cycle.push_back(definitions[path[k]].Name);
  return cycle;
}

} // namespace

TDefinitionOrder OrderDefinitions(const std::vector<TDefinition>& definitions) {
  const std::vector<std::vector<size_t>> reads = ReadDefinitions(definitions);
  // waiting counts each definition's unplaced reads, a repeated read once per occurrence; readers
  // is the reverse list, so placing a definition releases each reader by as many counts as it
  // added.
  std::vector<size_t> waiting(definitions.size(), 0);
  std::vector<std::vector<size_t>> readers(definitions.size());
  for (size_t i = 0; i < definitions.size(); ++i)
    for (size_t used : reads[i]) {
      ++waiting[i];
      readers[used].push_back(i);
    }
  // Always the first definition in the given order whose reads are all placed.
  std::priority_queue<size_t, std::vector<size_t>, std::greater<>> ready;
  for (size_t i = 0; i < definitions.size(); ++i)
    if (waiting[i] == 0)
      ready.push(i);
  TDefinitionOrder result;
  std::vector<char> left(definitions.size(), 1);
  while (!ready.empty()) {
    const size_t i = ready.top();
    ready.pop();
    result.Order.push_back(i);
    left[i] = 0;
    for (size_t reader : readers[i])
      if (--waiting[reader] == 0)
        ready.push(reader);
  }
  // What the sort never placed is appended in given order; only the first such definition starts
  // the cycle search.
  for (size_t i = 0; i < definitions.size(); ++i)
    if (left[i]) {
      if (result.Cycle.empty())
        result.Cycle = FindCycle(definitions, reads, left, i);
      result.Order.push_back(i);
    }
  return result;
}

// The last non-blank character decides what a quote is: after a word, a closing bracket, a quote
// or a dot, ' transposes; otherwise it opens a string. Example: in a' + 'b' the first quote
// follows a and transposes, the second follows + and opens 'b', so only a is read.
std::vector<std::string> NamesRead(std::string_view expression) {
  std::vector<std::string> names;
  char before = ' '; // the last character that is not a blank
  size_t p = 0;
  while (p < expression.size()) {
    const char c = expression[p];
    const bool transpose = IsWordChar(before) || before == ')' || before == ']' || before == '}' ||
                           before == '\'' || before == '.';
    if (c == '"' || (c == '\'' && !transpose)) {
      const size_t close = expression.find(c, p + 1);
      p = close == std::string_view::npos ? expression.size() : close + 1;
      before = c == '\'' ? '"' : c; // a string ends like an operand
      continue;
    }
    if (!IsWordChar(c)) {
      // Blanks and control characters leave before unchanged, so in "a '" the quote still follows
      // a and transposes.
      if (static_cast<unsigned char>(c) > ' ')
        before = c;
      ++p;
      continue;
    }
    const size_t start = p;
    while (p < expression.size() && IsWordChar(expression[p]))
      ++p;
    // Words starting with a digit are numbers, so 2e3 gives no name; a word after a dot is a
    // field, so s.f reads only s.
    if (IsLetter(expression[start]) && before != '.')
      names.emplace_back(expression.substr(start, p - start));
    before = expression[p - 1];
  }
  return names;
}
