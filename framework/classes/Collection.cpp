/*
 * Keeps an ordered list of items that the collection owns: an item joins through InsertItem, which
 * appends it and gives it the next ID, and leaves through RemoveItem, which its destructor calls.
 * Deleting an item is therefore enough to take it out of the list, and Clear, Delete and the
 * collection's destructor rely on that. Changes are reported through the virtual Update, but only
 * while fUpdateCount is zero; BeginUpdate and EndUpdate pairs hold them back and EndUpdate reports
 * once with a null item.
 */
#include "framework/classes/Collection.h"

#include <algorithm>

#include "platform/core/Check.h"

TCollectionItem::TCollectionItem(TCollection* collection) {
  SetCollection(collection);
}

TCollectionItem::~TCollectionItem() {
  if (fCollection != nullptr) {
    fCollection->RemoveItem(this);
  }
}

void TCollectionItem::SetCollection(TCollection* collection) {
  // Re-adding to the same collection does nothing, so the item keeps its place and ID.
  if (fCollection == collection) {
    return;
  }
  if (fCollection != nullptr) {
    fCollection->RemoveItem(this);
  }
  if (collection != nullptr) {
    collection->InsertItem(this);
  }
}

int TCollectionItem::Index() const {
  if (fCollection == nullptr) {
    return -1;
  }
  const auto& items = fCollection->fItems;
  // A member item is always in fItems, so the search never runs off the end.
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  const int current = Index();
  // A negative index is ignored and one past the end is clamped: with five items, SetIndex(9)
  // moves the item to position 4.
  if (current < 0 || index < 0 || current == index) {
    return;
  }
  auto& items = fCollection->fItems;
  index = std::min(index, static_cast<int>(items.size()) - 1);
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  // Every item after the old or new position has moved, so the whole collection is reported.
  Changed(true);
}

std::string TCollectionItem::DisplayName() const {
  return ClassName();
}

std::string TCollectionItem::GetNamePath() const {
  if (fCollection == nullptr) {
    return ClassName();
  }
  // For example, an owner path of "Form1" and a property name of "Items" give "Form1.Items[2]".
  return fCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TPersistent* TCollectionItem::GetOwner() const {
  return fCollection;
}

void TCollectionItem::Changed(bool allItems) {
  // Nothing is queued while updating: the item's change is covered by the single report from
  // EndUpdate.
  if (fCollection != nullptr && fCollection->fUpdateCount == 0) {
    fCollection->Update(allItems ? nullptr : this);
  }
}

TCollection::TCollection(const ClassInfo& itemClass) : fItemClass(&itemClass) {
  OSTWICK_CHECK(itemClass.InheritsFrom(TCollectionItem::StaticClass()) && itemClass.CreateItemFn() != nullptr,
                "a collection's item class is a TCollectionItem that can be created by class");
}

TCollection::~TCollection() {
  // With the count held above zero, neither the item destructors' RemoveItem nor Clear's EndUpdate
  // (2 back to 1) ever reaches Update.
  fUpdateCount = 1;  // no Update calls into a half-destroyed collection
  Clear();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return fItems[static_cast<std::size_t>(index)];
}

void TCollection::SetItem(int index, const TCollectionItem* source) {
  Items(index)->Assign(source);
}

TCollectionItem* TCollection::Add() {
  // The item's constructor adds it to this collection through SetCollection; Add itself only
  // reports the change.
  TCollectionItem* item = fItemClass->CreateItemFn()(this);
  Changed();
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = Add();
  // Appended first and then moved, so an index past the end leaves the item last; that is up to
  // two reports, Add's and SetIndex's.
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) {
  // Items throws EListError before anything is deleted; the destructor takes the item out of the
  // list.
  delete Items(index);
}

void TCollection::Clear() {
  if (fItems.empty()) {
    return;
  }
  BeginUpdate();
  while (!fItems.empty()) {
    // Each destructor removes the item from fItems, so the loop shrinks the list itself.
    delete fItems.back();
  }
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : fItems) {
    if (item->fID == id) {
      return item;
    }
  }
  return nullptr;
}

void TCollection::BeginUpdate() {
  ++fUpdateCount;
}

void TCollection::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate leaves the count at zero and reports nothing.
  if (fUpdateCount > 0 && --fUpdateCount == 0) {
    Changed();
  }
}

void TCollection::Changed() {
  if (fUpdateCount == 0) {
    Update(nullptr);
  }
}

void TCollection::Assign(const TPersistent* source) {
  const auto* other = ClassCast<TCollection>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    // Not a collection: the base class decides what to do with the source.
    TPersistent::Assign(source);
    return;
  }
  if (other == this) {
    // Assigning to itself would clear the very items it copies from.
    return;
  }
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* item : other->fItems) {
      Add()->Assign(item);
    }
  } catch (...) {
    // The count is restored when Clear or an item's Assign throws; items added so far stay.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (owner == nullptr) {
    return ClassName();
  }
  const std::string path = owner->GetNamePath();
  // Without an owner path or a property name, the class name is used instead.
  if (path.empty() || fPropName.empty()) {
    return ClassName();
  }
  return path + "." + fPropName;
}

void TCollection::InsertItem(TCollectionItem* item) {
  fItems.push_back(item);
  item->fCollection = this;
  // fNextID only grows, so an ID is never handed out twice, even after deletions; an item moved to
  // another collection gets a new ID there.
  item->fID = fNextID++;
}

void TCollection::RemoveItem(TCollectionItem* item) {
  auto it = std::find(fItems.begin(), fItems.end(), item);
  if (it != fItems.end()) {
    fItems.erase(it);
  }
  // The link is cleared even when the item was not in the list.
  item->fCollection = nullptr;
  Changed();
}
