/*
 * Keeps one process-wide map from a key of kind and number or upper-case name to the registered
 * bytes, guarded by a single mutex. The public functions only build a key with KeyOf and then put,
 * erase or look up that key. Names of the form "#n" become number keys, so "#12" and 12 find the
 * same entry. A lookup returns a view into the map's own string, so no bytes are copied after
 * registration.
 */
#include "framework/rtl/Resources.h"

#include <map>
#include <mutex>
#include <tuple>

#include "platform/core/Ascii.h"

namespace {

// A resource identifier: a number, or a name kept in upper case.
struct ResourceKey {
  // Named keys keep number 0 and number keys keep an empty name; the named flag keeps the two
  // sorts from ever comparing equal.
  ResourceKind kind;
  bool named;
  int number;
  std::string name;

  bool operator<(const ResourceKey& other) const {
    return std::tie(kind, named, number, name) < std::tie(other.kind, other.named, other.number, other.name);
  }
};

struct Registry {
  std::mutex lock;
  std::map<ResourceKey, std::string> entries;
};

// Made on first use, so that registrations from static initialisers in any order find it.
Registry& Resources() {
  // The registry is never deleted, so it outlives static destruction and can still serve
  // destructors that run late.
  static Registry* registry = new Registry;
  return *registry;
}

// "#123" names the number 123.
bool NumberOfName(std::string_view name, int& number) {
  // Accepts "#" followed by 1 to 9 digits, which keeps value far inside long long. Anything above
  // 0xFFFF, or with a non-digit, stays a name: "#65535" is a number, while "#65536" and "#-1" are
  // names.
  if (name.size() < 2 || name.size() > 10 || name.front() != '#') {
    return false;
  }
  long long value = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  if (value > 0xFFFF) {
    return false;
  }
  number = static_cast<int>(value);
  return true;
}

ResourceKey KeyOf(ResourceKind kind, int number) {
  return ResourceKey{kind, false, number, {}};
}

ResourceKey KeyOf(ResourceKind kind, std::string_view name) {
  int number = 0;
  if (NumberOfName(name, number)) {
    return KeyOf(kind, number);
  }
  // Upper-casing ASCII only makes "Tile" and "TILE" the same key.
  return ResourceKey{kind, true, 0, plat::AsciiUpperCase(std::string(name))};
}

void Put(ResourceKey key, std::string_view data) {
  Registry& r = Resources();
  std::lock_guard guard(r.lock);
  // Assigning replaces the bytes of an existing entry.
  r.entries[std::move(key)] = std::string(data);
}

bool Erase(const ResourceKey& key) {
  Registry& r = Resources();
  std::lock_guard guard(r.lock);
  return r.entries.erase(key) != 0;
}

std::optional<std::string_view> Get(const ResourceKey& key) {
  Registry& r = Resources();
  std::lock_guard guard(r.lock);
  auto it = r.entries.find(key);
  if (it == r.entries.end()) {
    return std::nullopt;
  }
  // The view is used after the lock is released. It points into the map's string, so it stays
  // valid only until that entry is replaced or erased.
  return std::string_view(it->second);
}

}  // namespace

void RegisterResource(ResourceKind kind, int number, std::string_view data) {
  Put(KeyOf(kind, number), data);
}

void RegisterResource(ResourceKind kind, std::string_view name, std::string_view data) {
  Put(KeyOf(kind, name), data);
}

bool UnregisterResource(ResourceKind kind, int number) {
  return Erase(KeyOf(kind, number));
}

bool UnregisterResource(ResourceKind kind, std::string_view name) {
  return Erase(KeyOf(kind, name));
}

std::optional<std::string_view> FindResource(ResourceKind kind, int number) {
  return Get(KeyOf(kind, number));
}

std::optional<std::string_view> FindResource(ResourceKind kind, std::string_view name) {
  return Get(KeyOf(kind, name));
}

std::string LoadStr(int ident) {
  std::optional<std::string_view> text = FindResource(ResourceKind::String, ident);
  // A missing string resource gives empty text, the same as one registered with empty data.
  return text ? std::string(*text) : std::string();
}
