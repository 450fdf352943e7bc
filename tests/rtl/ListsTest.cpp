// TList and TBits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/rtl/Lists.h"

namespace {

// A list that records what it is told of its items.
class RecordingList : public TList {
 public:
  // One entry per notification, as the action's name and the item's text, in the order received.
  std::vector<std::string> log;

 protected:
  void Notify(void* item, TListNotification action) override {
    // Indexed by the action, so the names must follow the order of TListNotification's values.
    static const char* const kNames[] = {"added", "extracted", "deleted"};
    // The item is read as a std::string, so only string pointers may go into this list.
    log.push_back(std::string(kNames[action]) + " " + *static_cast<std::string*>(item));
  }
};

TEST(List, ItemsEnterAndLeaveWithNotifications) {
  std::string a = "a", b = "b", c = "c";
  RecordingList list;
  list.Add(&a);
  list.Add(nullptr);  // null items are kept but not announced
  list.Insert(0, &b);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.First(), &b);
  EXPECT_EQ(list.IndexOf(&a), 1);
  // Put announces the old item as deleted and the new one as added. Pack then drops the null entry
  // with no notification.
  list.Put(1, &c);
  list.Pack();
  EXPECT_EQ(list.Count(), 2);
  // Extract returns the item without announcing "deleted", and null when the item is absent.
  // Remove returns the former index, or -1.
  EXPECT_EQ(list.Extract(&c), &c);
  EXPECT_EQ(list.Extract(&c), nullptr);
  EXPECT_EQ(list.Remove(&b), 0);
  EXPECT_EQ(list.Remove(&b), -1);
  EXPECT_EQ(list.log, (std::vector<std::string>{"added a", "added b", "deleted a", "added c", "extracted c",
                                                "deleted b"}));
}

TEST(List, BadIndexesRaiseWithTheirValue) {
  TList list;
  int x = 0;
  list.Add(&x);
  struct Case {
    std::function<void()> action;
    std::string message;
  };
  // Each bad call raises EListError with the offending value in its message. A capacity of 0 is
  // refused while one item is held.
  const std::vector<Case> cases = {
      {[&] { list.Get(1); }, "List index out of bounds (1)"},
      {[&] { list.Delete(-1); }, "List index out of bounds (-1)"},
      {[&] { list.Insert(2, &x); }, "List index out of bounds (2)"},
      {[&] { list.Move(0, 3); }, "List index out of bounds (3)"},
      {[&] { list.SetCount(-2); }, "List count out of bounds (-2)"},
      {[&] { list.SetCapacity(0); }, "List capacity out of bounds (0)"},
      {[] { TList().Last(); }, "List index out of bounds (-1)"},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << c.message;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // None of the failed calls changed the list.
  EXPECT_EQ(list.Count(), 1);
}

TEST(List, MoveExchangeSortAndCount) {
  int v[4] = {3, 1, 2, 1};
  TList list;
  for (int& i : v) {
    list.Add(&i);
  }
  // The comparer returns a negative, zero or positive number as the first int is smaller than,
  // equal to or larger than the second.
  list.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
  // Stable: the two ones keep their order.
  EXPECT_EQ(list[0], &v[1]);
  EXPECT_EQ(list[1], &v[3]);
  EXPECT_EQ(list[3], &v[0]);
  // The largest item, v[0], moves from the end to the front.
  list.Move(3, 0);
  EXPECT_EQ(list[0], &v[0]);
  list.Exchange(0, 3);
  EXPECT_EQ(list[3], &v[0]);
  // Growing the count fills the new slots with null, and shrinking drops items from the end.
  list.SetCount(6);
  EXPECT_EQ(list[5], nullptr);
  list.SetCount(1);
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(Bits, GrowOnWriteAndFindTheFirstClearBit) {
  TBits bits;
  // An empty TBits reports 0 as its first clear bit.
  EXPECT_EQ(bits.OpenBit(), 0);
  for (int i = 0; i < 70; ++i) {
    // Each write past the end grows the size to the index plus one.
    bits.SetBits(i, true);
  }
  EXPECT_EQ(bits.Size(), 70);
  EXPECT_EQ(bits.OpenBit(), 70);  // all set: the size
  bits.SetBits(65, false);
  EXPECT_EQ(bits.OpenBit(), 65);
  bits.SetBits(3, false);
  EXPECT_EQ(bits.OpenBit(), 3);
  EXPECT_FALSE(bits[3]);
  EXPECT_TRUE(bits[4]);

  // Shrinking forgets the bits that left: growing again finds them clear.
  bits.SetSize(10);
  bits.SetSize(70);
  EXPECT_FALSE(bits[20]);
  EXPECT_FALSE(bits[69]);
  EXPECT_TRUE(bits[9]);
  // Writing bit 200 grows the size to 201, and the bits in between read clear.
  bits.SetBits(200, true);
  EXPECT_EQ(bits.Size(), 201);
  EXPECT_FALSE(bits[199]);
}

TEST(Bits, OutOfRangeRaises) {
  TBits bits;
  bits.SetSize(4);
  for (int index : {-1, 4, 100}) {
    // Reading at or past Size raises EBitsError rather than growing the set, unlike writing.
    EXPECT_THROW(bits.Bits(index), EBitsError) << index;
  }
  EXPECT_THROW(bits.SetBits(-1, true), EBitsError);
  EXPECT_THROW(bits.SetSize(-1), EBitsError);
  // kMaxBits itself is out of range.
  EXPECT_THROW(bits.SetBits(TBits::kMaxBits, true), EBitsError);
  // None of the failed calls changed the size.
  EXPECT_EQ(bits.Size(), 4);
}

}  // namespace
