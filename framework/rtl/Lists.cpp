// TList and TBits.
#include "framework/rtl/Lists.h"

#include <algorithm>
#include <bit>
#include <string>

// ---- TList ----------------------------------------------------------------------------------------------

TList::~TList() {
  // Called from the destructor, where a descendant's Notify override is no longer reached, so
  // items removed here only reach TList's empty Notify.
  TList::Clear();
}

void TList::Error(const char* message, int value) {
  std::string text(message);
  // The message must contain "%d", which is replaced by the value.
  text.replace(text.find("%d"), 2, std::to_string(value));
  throw EListError(text);
}

void TList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    Error("List index out of bounds (%d)", index);
  }
}

void TList::SetCount(int count) {
  if (count < 0) {
    Error("List count out of bounds (%d)", count);
  }
  // Shrinking goes through Delete from the end, so each non-null item that leaves is announced
  // with lnDeleted; growing adds nulls without Notify.
  while (Count() > count) {
    Delete(Count() - 1);
  }
  fItems.resize(static_cast<std::size_t>(count), nullptr);
}

void TList::SetCapacity(int capacity) {
  if (capacity < Count()) {
    Error("List capacity out of bounds (%d)", capacity);
  }
  // A request at or below the current capacity only asks the vector to shrink to fit, which may go
  // down to Count rather than to the requested value.
  if (capacity > Capacity()) {
    fItems.reserve(static_cast<std::size_t>(capacity));
  } else {
    fItems.shrink_to_fit();
  }
}

void* TList::Get(int index) const {
  CheckIndex(index);
  return fItems[static_cast<std::size_t>(index)];
}

void TList::Put(int index, void* item) {
  CheckIndex(index);
  void* old = fItems[static_cast<std::size_t>(index)];
  // Storing the same pointer again announces nothing; otherwise the old item is announced as
  // deleted before the new one as added.
  if (old == item) {
    return;
  }
  fItems[static_cast<std::size_t>(index)] = item;
  if (old != nullptr) {
    Notify(old, lnDeleted);
  }
  if (item != nullptr) {
    Notify(item, lnAdded);
  }
}

int TList::Add(void* item) {
  fItems.push_back(item);
  if (item != nullptr) {
    Notify(item, lnAdded);
  }
  return Count() - 1;
}

void TList::Insert(int index, void* item) {
  // index == Count is accepted and appends at the end.
  if (index < 0 || index > Count()) {
    Error("List index out of bounds (%d)", index);
  }
  fItems.insert(fItems.begin() + index, item);
  if (item != nullptr) {
    Notify(item, lnAdded);
  }
}

void TList::Delete(int index) {
  CheckIndex(index);
  void* item = fItems[static_cast<std::size_t>(index)];
  // The item is erased before Notify, so a descendant already sees the list without it.
  fItems.erase(fItems.begin() + index);
  if (item != nullptr) {
    Notify(item, lnDeleted);
  }
}

int TList::Remove(void* item) {
  int index = IndexOf(item);
  if (index >= 0) {
    Delete(index);
  }
  return index;
}

void* TList::Extract(void* item) {
  int index = IndexOf(item);
  if (index < 0) {
    return nullptr;
  }
  fItems.erase(fItems.begin() + index);
  Notify(item, lnExtracted);
  return item;
}

void TList::Clear() {
  SetCount(0);
  // Also releases the vector's storage.
  fItems.shrink_to_fit();
}

void TList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  // Exchange and Move change only the order, so neither notifies.
  std::swap(fItems[static_cast<std::size_t>(index1)], fItems[static_cast<std::size_t>(index2)]);
}

void TList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) {
    return;
  }
  CheckIndex(newIndex);
  // Get checks curIndex; newIndex was checked against the full count, so it stays a valid insert
  // position after the item is erased.
  void* item = Get(curIndex);
  fItems.erase(fItems.begin() + curIndex);
  fItems.insert(fItems.begin() + newIndex, item);
}

int TList::IndexOf(const void* item) const {
  auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void TList::Pack() {
  // Removes nulls without any notification, since null items are never announced.
  std::erase(fItems, nullptr);
}

void TList::Sort(const TListSortCompare& compare) {
  // compare is turned into a less-than test; stable_sort keeps equal items in their order.
  std::stable_sort(fItems.begin(), fItems.end(), [&compare](void* a, void* b) { return compare(a, b) < 0; });
}

// ---- TBits ----------------------------------------------------------------------------------------------

void TBits::Error() {
  throw EBitsError("Bits index out of range");
}

void TBits::SetSize(int size) {
  if (size < 0 || size > kMaxBits) {
    Error();
  }
  if (size < fSize) {
    // Clear the bits that leave, so that growing again finds them clear.
    for (int i = size; i < fSize && i % 64 != 0; ++i) {
      fWords[static_cast<std::size_t>(i / 64)] &= ~(std::uint64_t{1} << (i % 64));
    }
  }
  // Words are rounded up, so 65 bits need (65 + 63) / 64 = 2; new words start at zero.
  fWords.resize(static_cast<std::size_t>((size + 63) / 64), 0);
  fSize = size;
}

bool TBits::Bits(int index) const {
  if (index < 0 || index >= fSize) {
    Error();
  }
  return (fWords[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1u;
}

void TBits::SetBits(int index, bool value) {
  // Setting may grow the array: index 70 on an empty array calls SetSize(71) and then sets bit 6
  // of word 1.
  if (index < 0 || index >= kMaxBits) {
    Error();
  }
  if (index >= fSize) {
    SetSize(index + 1);
  }
  std::uint64_t& word = fWords[static_cast<std::size_t>(index / 64)];
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  word = value ? word | bit : word & ~bit;
}

int TBits::OpenBit() const {
  for (std::size_t w = 0; w < fWords.size(); ++w) {
    if (fWords[w] != ~std::uint64_t{0}) {
      // countr_one gives the lowest clear bit in the first word that is not all ones; clear bits
      // past Size in the last word are capped by min, so 3 set bits return 3.
      int index = static_cast<int>(w * 64) + std::countr_one(fWords[w]);
      return std::min(index, fSize);
    }
  }
  return fSize;
}
