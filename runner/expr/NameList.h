// A sorted list of names, each with an object, searched by binary search with ASCII case ignored. It
// holds the expression parser's variables (object: the variable's storage) and functions (object: the
// routine). Adding a name already present is ignored or refused, as the list's Duplicates says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/rtl/Classes.h"
#include "framework/rtl/Exception.h"

// Compares two names ignoring ASCII case: < 0, 0, > 0.
int CompareNames(std::string_view a, std::string_view b);
// A letter or "_", then letters, digits or "_".
bool IsIdentifierName(std::string_view name);

template <class T>
class NameList {
 public:
  explicit NameList(TDuplicates duplicates) : fDuplicates(duplicates) {}

  int Count() const { return static_cast<int>(fItems.size()); }
  const std::string& Name(int index) const { return fItems.at(static_cast<std::size_t>(index)).name; }
  T Object(int index) const { return fItems.at(static_cast<std::size_t>(index)).object; }

  // True and the index of `name`, or false and the index where it would go.
  bool Find(std::string_view name, int& index) const {
    std::size_t low = 0, high = fItems.size();
    while (low < high) {
      std::size_t middle = (low + high) / 2;
      int c = CompareNames(fItems[middle].name, name);
      if (c < 0) {
        low = middle + 1;
      } else if (c > 0) {
        high = middle;
      } else {
        index = static_cast<int>(middle);
        return true;
      }
    }
    index = static_cast<int>(low);
    return false;
  }

  // The object of `name`, or `missing` when the name is not in the list.
  T Lookup(std::string_view name, T missing) const {
    int index = 0;
    return Find(name, index) ? fItems[static_cast<std::size_t>(index)].object : missing;
  }

  // Adds `name` in its sorted place and returns its index. A name already present is left as it is
  // (dupIgnore, returning its index) or refused with EStringListError (dupError).
  int Add(const std::string& name, T object) {
    int index = 0;
    if (Find(name, index)) {
      if (fDuplicates == dupError) {
        throw EStringListError("String list does not allow duplicates");
      }
      if (fDuplicates == dupIgnore) {
        return index;
      }
    }
    fItems.insert(fItems.begin() + index, Item{name, object});
    fOtherNames += IsIdentifierName(name) ? 0 : 1;
    return index;
  }

  void Clear() {
    fItems.clear();
    fOtherNames = 0;
  }

  // Whether every name is an identifier.
  bool AllIdentifiers() const { return fOtherNames == 0; }

 private:
  struct Item {
    std::string name;
    T object;
  };
  std::vector<Item> fItems;
  TDuplicates fDuplicates;
  int fOtherNames = 0;  // names that are not identifiers
};
