#include "scheme/model/model.h"
#include "expr/text_trim.h"

#include "expr/matlab_parser.h"
#include "scheme/components/components.h"
#include "scheme/model/document_link.h"

#include <algorithm>
#include <cstdio>

namespace {

// Whether sub occurs at the 0-based position p of s as a whole word.
bool IsWordAt(const std::string& sub, const std::string& s, size_t p) {
  if (s.compare(p, sub.size(), sub) != 0)
    return false;
  if (p > 0 && IsWordChar(s[p - 1]))
    return false;
  size_t after = p + sub.size();
  return after >= s.size() || !IsWordChar(s[after]);
}

} // namespace

int PosWord(const std::string& sub, const std::string& s, int from) {
  if (sub.empty() || sub.size() > s.size())
    return 0;
  size_t p = from < 1 ? 0 : static_cast<size_t>(from - 1);
  for (p = s.find(sub, p); p != std::string::npos; p = s.find(sub, p + 1))
    if (IsWordAt(sub, s, p))
      return static_cast<int>(p + 1);
  return 0;
}

void TTovalModel::IndexSymbol(TTovalComponent* comp) {
  FSymbolIndex[comp->Symbol()].push_back(comp);
}

void TTovalModel::UnindexSymbol(TTovalComponent* comp, const std::string& symbol) {
  auto it = FSymbolIndex.find(symbol);
  if (it == FSymbolIndex.end())
    return;
  auto& bucket = it->second;
  std::erase(bucket, comp);
  if (!bucket.empty())
    return;
  FSymbolIndex.erase(it);
  LowerUniqueFloor(symbol);
}

// Below a prefix's floor every automatic symbol is taken. A freed automatic symbol may be the
// lowest free one again, so only its own prefix's floor drops, and only to it; clearing every
// floor would make each later automatic symbol a scan from 1.
void TTovalModel::LowerUniqueFloor(const std::string& symbol) {
  const size_t digits = symbol.find_last_not_of("0123456789") + 1;
  if (digits == 0 || digits == symbol.size() || symbol.size() - digits > 9)
    return;
  auto floor = FUniqueFloor.find(symbol.substr(0, digits));
  if (floor == FUniqueFloor.end())
    return;
  const int n = std::stoi(symbol.substr(digits));
  floor->second = std::min(floor->second, std::max(n, 1));
}

void TTovalModel::SymbolStored(TTovalComponent* comp, const std::string& oldSymbol) {
  UnindexSymbol(comp, oldSymbol);
  IndexSymbol(comp);
}

int TTovalModel::IndexOf(const std::string& ASymbol) const {
  auto it = FSymbolIndex.find(ASymbol);
  if (it == FSymbolIndex.end())
    return -1;
  size_t last = 0;
  for (const TTovalComponent* c : it->second)
    last = std::max(last, c->FListIndex);
  return static_cast<int>(last);
}

TTovalComponent* TTovalModel::FindComponent(const std::string& ASymbol) const {
  int i = IndexOf(ASymbol);
  return i < 0 ? nullptr : Components(i);
}

bool TTovalModel::IsFunctionName(const std::string& name) const {
  // A fresh parser knows the same words as any other, so the names outlive ClearParser.
  if (!FFunctionNamesRead) {
    std::vector<TNamedWord> words;
    FParser->GetFunctionNames(words);
    for (const auto& w : words)
      FFunctionNames.insert(w.Name.substr(0, w.Name.find('(')));
    FFunctionNamesRead = true;
  }
  return FFunctionNames.contains(name);
}

bool TTovalModel::IsUnique(const std::string& ASymbol, const TTovalComponent* AComp) const {
  auto it = FSymbolIndex.find(ASymbol);
  if (it != FSymbolIndex.end())
    for (const TTovalComponent* c : it->second)
      if (c != AComp)
        return false;
  return !IsFunctionName(ASymbol);
}

std::string
TTovalModel::FirstFreeSymbol(const std::string& prefix, int& n,
                             const std::function<bool(const std::string&)>& alsoTaken) const {
  for (n = std::max(n, 1);; ++n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", n);
    std::string text = prefix + digits;
    if (IsUnique(text, nullptr) && !(alsoTaken && alsoTaken(text)))
      return text;
  }
}

std::string TTovalModel::UniqueSymbol(const std::string& prefix) const {
  return FirstFreeSymbol(prefix, FUniqueFloor[prefix], {});
}

// A number passed over for the caller's reasons may still be free in the model, so the model's
// floor does not move.
std::string
TTovalModel::UniqueSymbol(const std::string& prefix, int& from,
                          const std::function<bool(const std::string&)>& alsoTaken) const {
  from = std::max(from, FUniqueFloor[prefix]);
  return FirstFreeSymbol(prefix, from, alsoTaken);
}

std::string RenameWord(std::string s, const std::string& oldWord, const std::string& newWord) {
  if (oldWord.empty())
    return s;
  for (int p = PosWord(oldWord, s, 1); p > 0;
       p = PosWord(oldWord, s, p + static_cast<int>(newWord.size())))
    s.replace(static_cast<size_t>(p - 1), oldWord.size(), newWord);
  return s;
}

void TTovalModel::RenameSymbol(const std::string& oldSymbol, const std::string& newSymbol) {
  // An empty name would erase the references instead of renaming them.
  if (oldSymbol == newSymbol || oldSymbol.empty() || newSymbol.empty())
    return;
  for (const auto& c : FComponents) {
    if (c->Expression().empty())
      continue;
    std::string s = RenameWord(c->Expression(), oldSymbol, newSymbol);
    if (s != c->Expression())
      c->SetExpression(s);
  }
  FDocumentLink->RenameSymbolData(oldSymbol, newSymbol);
}

std::string TTovalModel::removet(const std::string& eq, bool doadd) const {
  std::string s = eq;
  for (const auto& c : FComponents) {
    if (c->TheType() != ctStatevar || c->Symbol().empty())
      continue;
    const std::string withT = c->Symbol() + "(t)";
    // A deletion can complete an occurrence that starts just before it.
    for (size_t p = s.find(withT); p != std::string::npos;
         p = s.find(withT, p > withT.size() ? p - withT.size() : 0))
      s.erase(p + c->Symbol().size(), 3);
  }
  if (!doadd)
    return s;
  for (const auto& c : FComponents) {
    const std::string& sym = c->Symbol();
    if (c->TheType() != ctStatevar || sym.empty() || sym.size() > s.size())
      continue;
    for (size_t p = s.size() - sym.size() + 1; p-- > 0;)
      if (IsWordAt(sym, s, p))
        s.insert(p + sym.size(), "(t)");
  }
  return s;
}
