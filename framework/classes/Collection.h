// Collections: owned lists of items of one class, streamed as "<item ... end>" in form resources.
#pragma once

#include <string>
#include <vector>

#include "framework/classes/Persistent.h"

class TCollection;

class TCollectionItem : public TPersistent {
  OSTWICK_CLASS(TCollectionItem, TPersistent)

 public:
  // Adds the new item to collection (when not null).
  explicit TCollectionItem(TCollection* collection);
  // Leaves the collection.
  ~TCollectionItem() override;

  TCollection* Collection() const { return fCollection; }
  // Moves the item to another collection (null: to none).
  void SetCollection(TCollection* collection);
  int Index() const;
  virtual void SetIndex(int index);
  // A number unique in the collection, never reused.
  int ID() const { return fID; }
  virtual std::string DisplayName() const;
  std::string GetNamePath() const override;

 protected:
  TPersistent* GetOwner() const override;
  // Tells the collection that this item (allItems false) or everything (true) changed.
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* fCollection = nullptr;
  int fID = 0;
};

class TCollection : public TPersistent {
  OSTWICK_CLASS(TCollection, TPersistent)

 public:
  // The items are of itemClass, which must be a TCollectionItem class that can be created by class.
  explicit TCollection(const ClassInfo& itemClass);
  ~TCollection() override;

  const ClassInfo& ItemClass() const { return *fItemClass; }
  int Count() const { return static_cast<int>(fItems.size()); }
  // EListError("List index out of bounds (i)") outside 0..Count-1.
  TCollectionItem* Items(int index) const;
  // Assigns source into the item at index.
  void SetItem(int index, const TCollectionItem* source);
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  TCollectionItem* FindItemID(int id) const;

  // Changes between BeginUpdate and the matching EndUpdate are reported once, by EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return fUpdateCount; }

  // From another collection: the same number of items, each assigned from its counterpart.
  void Assign(const TPersistent* source) override;
  std::string GetNamePath() const override;
  // The object the collection belongs to (TOwnedCollection), else null.
  TPersistent* Owner() const { return GetOwner(); }
  // The name of the property that holds this collection, for GetNamePath ("Items").
  void SetPropName(std::string name) { fPropName = std::move(name); }

 protected:
  // Called after changes when not updating; item is null when everything may have changed.
  virtual void Update(TCollectionItem* /*item*/) {}
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);

  const ClassInfo* fItemClass;
  std::vector<TCollectionItem*> fItems;
  int fNextID = 0;
  int fUpdateCount = 0;
  std::string fPropName;
};

// A collection that belongs to a persistent object (its owner, for name paths).
class TOwnedCollection : public TCollection {
  OSTWICK_CLASS(TOwnedCollection, TCollection)

 public:
  TOwnedCollection(TPersistent* owner, const ClassInfo& itemClass) : TCollection(itemClass), fOwner(owner) {}

 protected:
  TPersistent* GetOwner() const override { return fOwner; }

 private:
  TPersistent* fOwner;
};
