#pragma once
// Copying components from one scheme and pasting them into the same or another one. The copy is
// text in the scheme format, between a first line that marks it and a last line that counts its
// blocks, so that text from elsewhere or cut short is recognised and refused:
//   %cpy=skizza components
//   %vec=1                      (when the sizes of vectors and matrices travel along)
//   %[State variable;100;100]   (the blocks, as the model file holds them)
//   ...
//   %end=<number of blocks>
#include <string>
#include <string_view>
#include <vector>

class TTovalComponent;
class TTovalModel;

// The clipboard format the copy travels under.
inline constexpr const char* SchemeFragmentMime = "application/x-skizza-scheme";

// The copy of the components, with the connectors, flows and trains whose both ends are among
// them and the clouds of the flows and trains copied. A connector with an end outside the copy
// stays behind; a flow or train keeps such an end as a cloud at the same place. Empty when there
// is nothing to copy.
std::string CopySchemeFragment(const TTovalModel& model,
                               const std::vector<TTovalComponent*>& components);

struct TPasteResult {
  // In the order of the copy; selected in the model. Empty when the paste was refused.
  std::vector<TTovalComponent*> Pasted;
  // Why nothing was pasted.
  std::string Error;
};

// Adds the copied components to the model as one undo step and selects them. A symbol the model
// holds already is numbered afresh, and the copied expressions follow the new name; names that
// are not among the copied components keep referring to the model's own. Where copies would lie
// on components of the model, all of them move down and to the right by a step until none does.
TPasteResult PasteSchemeFragment(TTovalModel& model, std::string_view text);
