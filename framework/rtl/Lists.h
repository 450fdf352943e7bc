// TList, a list of untyped pointers, and TBits, a growable array of bits.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/rtl/Exception.h"

OSTWICK_EXCEPTION_CLASS(EBitsError, Exception);

// What happened to an item, as TList tells its Notify.
enum TListNotification { lnAdded, lnExtracted, lnDeleted };

using TListSortCompare = std::function<int(void* item1, void* item2)>;

// A list of pointers (not owned). Indices are 0-based; an index out of range raises
// EListError("List index out of bounds (i)"). Descendants learn of every item that enters or leaves the
// list through Notify (null items are not announced).
class TList {
 public:
  TList() = default;
  virtual ~TList();
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Growing fills with null; shrinking deletes the items past the new end (Notify lnDeleted).
  // EListError("List count out of bounds (n)") for a negative count.
  void SetCount(int count);
  int Capacity() const { return static_cast<int>(fItems.capacity()); }
  // EListError("List capacity out of bounds (n)") below Count.
  void SetCapacity(int capacity);

  void* Get(int index) const;
  void Put(int index, void* item);
  void* Items(int index) const { return Get(index); }
  void* operator[](int index) const { return Get(index); }
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }

  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  // Deletes the first occurrence of item; its former index, or -1 when absent.
  int Remove(void* item);
  // Takes item out without deleting it (Notify lnExtracted); item, or null when absent.
  void* Extract(void* item);
  virtual void Clear();
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  int IndexOf(const void* item) const;
  // Removes every null item.
  void Pack();
  // Sorts with compare (< 0, 0, > 0); equal items keep their order.
  void Sort(const TListSortCompare& compare);

 protected:
  virtual void Notify(void* /*item*/, TListNotification /*action*/) {}
  [[noreturn]] static void Error(const char* message, int value);

 private:
  void CheckIndex(int index) const;
  std::vector<void*> fItems;
};

// A growable array of bits, all clear when added. Reading a bit beyond Size or setting a bit at a
// negative index raises EBitsError("Bits index out of range"); setting a bit at or beyond Size grows
// the array to hold it.
class TBits {
 public:
  // The largest number of bits the array holds.
  static constexpr int kMaxBits = 1 << 28;

  int Size() const { return fSize; }
  // EBitsError("Bits index out of range") below 0 or above kMaxBits; new bits are clear.
  void SetSize(int size);
  bool Bits(int index) const;
  void SetBits(int index, bool value);
  bool operator[](int index) const { return Bits(index); }
  // The index of the first clear bit; Size when every bit is set.
  int OpenBit() const;

 private:
  [[noreturn]] static void Error();
  std::vector<std::uint64_t> fWords;
  int fSize = 0;
};
