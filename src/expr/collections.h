#pragma once
// Pointer lists that either own their items or not, and a sorted list searched by bisection.
#include <algorithm>
#include <string_view>
#include <type_traits>
#include <vector>

template <class T> class TOCollection {
public:
  explicit TOCollection(int ACapacity = 0) { FItems.reserve(ACapacity > 0 ? ACapacity : 0); }
  TOCollection(const TOCollection&) = delete;
  TOCollection& operator=(const TOCollection&) = delete;
  // A release that fails cannot escape a destructor; the pointers are dropped regardless.
  virtual ~TOCollection() {
    try {
      FreeAll();
    } catch (...) {
    }
  }

  int Count() const { return static_cast<int>(FItems.size()); }
  int Capacity() const { return static_cast<int>(FItems.capacity()); }
  T* Items(int Index) const { return FItems.at(Index); }
  T* operator[](int Index) const { return FItems[Index]; }
  void Put(int Index, T* Item) { FItems.at(Index) = Item; }
  void Insert(int Index, T* Item) { FItems.insert(FItems.begin() + Index, Item); }
  // Removes the pointer without freeing the item.
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
  void Clear() { FItems.clear(); }
  virtual void Add(T* Item) { FItems.push_back(Item); }
  virtual int IndexOf(T* Item) { return IdentityIndexOf(Item); }
  int IdentityIndexOf(const T* Item) const {
    for (int i = 0; i < Count(); ++i)
      if (FItems[i] == Item)
        return i;
    return -1;
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  virtual void FreeItem(T* Item) { delete Item; }

  void AtFree(int Index) {
    T* item = FItems.at(Index);
    Delete(Index);
    FreeItem(item);
  }

  // The count is reset even when freeing an item fails part way.
  void FreeAll() {
    struct TResetCount {
      std::vector<T*>& Items;
      ~TResetCount() { Items.clear(); }
    } reset{FItems};
    for (T* item : FItems)
      FreeItem(item);
  }

  void DoFree(T* Item) {
    int i = IdentityIndexOf(Item);
    if (i >= 0)
      AtFree(i);
  }

protected:
  std::vector<T*> FItems;
};

template <class T> class TNoOwnerCollection : public TOCollection<T> {
public:
  using TOCollection<T>::TOCollection;
  // The base destructor cannot reach the override below, so the pointers go first.
  ~TNoOwnerCollection() override { this->Clear(); }
  void FreeItem(T*) override {}
};

template <class T, class TKey = const void*> class TSortedCollection : public TOCollection<T> {
public:
  explicit TSortedCollection(int ACapacity = 0) : TOCollection<T>(ACapacity) {}

  bool Duplicates = false;

  virtual int Compare(const TKey& Key1, const TKey& Key2) const = 0;

  virtual TKey KeyOf(T* Item) const {
    if constexpr (std::is_convertible_v<T*, TKey>)
      return Item;
    else
      return TKey{};
  }

  // Bisection; with duplicates it narrows to the leftmost equal item.
  virtual bool Search(const TKey& Key, int& Index) const {
    int lo = 0;
    int hi = this->Count() - 1;
    bool found = false;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      int c = Compare(KeyOf(this->FItems[mid]), Key);
      if (c < 0) {
        lo = mid + 1;
        continue;
      }
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (!Duplicates)
          lo = mid;
      }
    }
    Index = lo;
    return found;
  }

  int IndexOf(T* Item) override {
    int index = 0;
    if (!Search(KeyOf(Item), index))
      return -1;
    if (Duplicates)
      while (index < this->Count() && this->FItems[index] != Item)
        ++index;
    return index < this->Count() ? index : -1;
  }

  // A rejected duplicate is neither inserted nor freed: the caller keeps it.
  void Add(T* Item) override {
    int index = 0;
    if (!Search(KeyOf(Item), index) || Duplicates)
      this->Insert(index, Item);
  }

  // Adds items whose keys are in neither the list nor each other: one merge rather than one
  // shift of the list per item.
  void AddNew(const std::vector<T*>& Items) {
    const auto less = [this](T* a, T* b) { return Compare(KeyOf(a), KeyOf(b)) < 0; };
    const auto first = this->FItems.insert(this->FItems.end(), Items.begin(), Items.end());
    std::sort(first, this->FItems.end(), less);
    std::inplace_merge(this->FItems.begin(), first, this->FItems.end(), less);
  }

  // The displaced item is not freed.
  virtual void AddReplace(T* Item) {
    int index = 0;
    if (Search(KeyOf(Item), index))
      this->Delete(index);
    Add(Item);
  }
};
