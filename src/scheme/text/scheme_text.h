#pragma once
// The scheme as lines of text. Each component writes a block: a header "%[kind;X;Y]" and one line
// per attribute that differs from its default. Reading creates every component first and then
// lets each read its block, so references between components resolve by symbol in any order.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TTovalComponent;
class TTovalModel;

// Appends the component's block.
void SaveToString(const TTovalComponent& comp, std::vector<std::string>& AList);

// Appends the blocks of every component: first those that connect nothing, then the connectors,
// flows and trains, each group in list order.
void SaveComponentsToString(const TTovalModel& model, std::vector<std::string>& AList);

// Where the scheme text ends: at the "%[data]" line, whose block of table rows runs to the end.
// Nothing in the block is scheme text, whatever it looks like.
size_t SchemeTextEnd(const std::vector<std::string>& AList);

// Reads the component's attributes from the first block carrying its symbol; references name
// components of the component's model.
void ReadList(TTovalComponent& comp, const std::vector<std::string>& AList);

// What the scheme lines say about the model beside its components.
struct TSchemeSettings {
  std::vector<std::string> Description; // the "%com=" lines, in order
  bool DataLine = false;                // some "%dat=" line was seen
  bool DataIntern = false;              // some "%dat=-intern" line was seen
  std::string DataFile;                 // as stored; emptied by a later "%dat=-intern"
};

// The settings line of the model's time unit; older readers skip it as a line they do not know.
inline constexpr std::string_view TimeUnitKey = "%tim=";
// The line for the model's time unit, or "" when it has none.
std::string TimeUnitLine(const TTovalModel& model);

// Builds the scheme from the lines into a freshly cleared model and reports the settings lines.
// It never fails: what it cannot use it ignores.
TSchemeSettings ReadScheme(TTovalModel& model, const std::vector<std::string>& AList);

// Adds the components of the lines to a model that may hold others, without recording them for
// undo, and returns them in the order of their blocks. A reference resolves to the last component
// of the model bearing the symbol, so the added symbols must be unique in the model. Settings lines
// are ignored.
std::vector<TTovalComponent*> AddSchemeComponents(TTovalModel& model,
                                                  const std::vector<std::string>& AList);
