/*
 * Tests the sorted, non-owning and owning collections using TItem, whose destructor bumps a shared
 * counter so each test can tell which objects a list deleted and which it only dropped. TItemList
 * orders items by key with plain byte comparison. The owning cases check where freeing runs,
 * including when a release throws partway through.
 */
#include "expr/collections.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Counts its own destruction so tests can tell freed items from dropped ones.
struct TItem {
  TItem(std::string k, int* deaths) : Key(std::move(k)), Deaths(deaths) {}
  ~TItem() { ++*Deaths; }
  std::string Key;
  int* Deaths;
};

class TItemList : public TSortedCollection<TItem, std::string_view> {
public:
  using TSortedCollection::TSortedCollection;
  // std::string_view::compare orders by bytes, so upper case letters come before lower case ones.
  int Compare(const std::string_view& a, const std::string_view& b) const override {
    return a.compare(b);
  }
  std::string_view KeyOf(TItem* Item) const override { return Item->Key; }
};

TEST(SortedCollection, SearchOnEmptyGivesInsertionPointZero) {
  TItemList list;
  // The index starts at -5 to prove that Search writes the insertion point even when nothing is
  // found.
  int index = -5;
  EXPECT_FALSE(list.Search("a", index));
  EXPECT_EQ(index, 0);
}

TEST(SortedCollection, KeepsItemsSortedAndFindsThem) {
  int deaths = 0;
  TItemList list;
  for (const char* k : {"m", "b", "x", "B", "a"})
    list.Add(new TItem(k, &deaths));
  std::string order;
  for (TItem* item : list)
    order += item->Key;
  EXPECT_EQ(order, "Babmx"); // upper case sorts before lower case
  int index = -1;
  EXPECT_TRUE(list.Search("m", index));
  // Sorted as B,a,b,m,x, "m" sits at index 3; "c" is missing and would go between b and m, which
  // is also index 3.
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.Search("c", index));
  EXPECT_EQ(index, 3);
}

TEST(SortedCollection, RejectedDuplicateIsNeitherInsertedNorFreed) {
  int deaths = 0;
  TItemList list;
  auto* first = new TItem("k", &deaths);
  list.Add(first);
  // The second item lives on the stack, so a count of 1 and no deaths show the duplicate was
  // neither stored nor deleted.
  TItem second("k", &deaths);
  list.Add(&second);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], first);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(list.IndexOf(&second), 0); // equal key, different object
}

TEST(SortedCollection, AddReplaceLeavesDisplacedItemAlive) {
  int deaths = 0;
  TItem old("k", &deaths);
  {
    TItemList list;
    list.Add(&old);
    // AddReplace puts the new item in the slot with the same key; deaths staying 0 shows the
    // displaced item was not deleted.
    list.AddReplace(new TItem("k", &deaths));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_NE(list[0], &old);
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1); // only the replacement died with the list
}

TEST(SortedCollection, DuplicatesGoInFrontAndIndexOfFindsTheObject) {
  int deaths = 0;
  TItemList list;
  // With Duplicates on, a new equal key goes before the existing ones, so b lands ahead of a, and
  // Search reports the first "k" at index 1.
  list.Duplicates = true;
  auto* a = new TItem("k", &deaths);
  auto* b = new TItem("k", &deaths);
  list.Add(new TItem("a", &deaths));
  list.Add(a);
  list.Add(b);
  EXPECT_EQ(list[1], b);
  EXPECT_EQ(list[2], a);
  EXPECT_EQ(list.IndexOf(a), 2);
  EXPECT_EQ(list.IndexOf(b), 1);
  int index = 0;
  EXPECT_TRUE(list.Search("k", index));
  EXPECT_EQ(index, 1);
}

TEST(NoOwnerCollection, AtFreeAndDestructionLeaveObjectsAlive) {
  int deaths = 0;
  TItem a("a", &deaths), b("b", &deaths);
  {
    TNoOwnerCollection<TItem> list;
    list.Add(&a);
    list.Add(&b);
    list.AtFree(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], &b);
  }
  EXPECT_EQ(deaths, 0);
}

TEST(OCollection, OwnsItsItems) {
  int deaths = 0;
  {
    TOCollection<TItem> list(4);
    EXPECT_GE(list.Capacity(), 4);
    auto* a = new TItem("a", &deaths);
    list.Add(a);
    list.Add(new TItem("b", &deaths));
    list.Add(new TItem("c", &deaths));
    // DoFree takes the object rather than an index, removes it and deletes it, leaving b and c;
    // AtFree(0) then deletes b.
    list.DoFree(a);
    EXPECT_EQ(deaths, 1);
    list.AtFree(0);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.Count(), 1);
  }
  EXPECT_EQ(deaths, 3);
}

// A list whose release of one item fails.
class TFailingList : public TOCollection<TItem> {
public:
  void FreeItem(TItem* Item) override {
    if (Item->Key == "bad")
      throw std::runtime_error("cannot free");
    delete Item;
  }
};

TEST(OCollection, FreeAllResetsCountWhenReleaseFails) {
  int deaths = 0;
  TItem bad("bad", &deaths);
  TFailingList list;
  list.Add(new TItem("a", &deaths));
  list.Add(&bad);
  auto* after = new TItem("c", &deaths);
  list.Add(after);
  // FreeAll goes in order: it deletes a, the throw at "bad" ends the walk, and the count is still
  // reset to 0.
  EXPECT_THROW(list.FreeAll(), std::runtime_error);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(deaths, 1);
  delete after; // the failure stopped the release before it
}

} // namespace
