// The settings store's file of one root key on arbitrary bytes (damaged lines, doubled sections and
// names, names in any case, deep key paths, values of every type). The store reads every key and value of
// it within its limits, and a change to the store loses nothing: after one value is written, every value
// that read before reads the same, and the written one reads back as written.
//
// Input: the bytes of the file HKEY_CURRENT_USER.settings.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sys/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

using plat::SettingsResult;
using plat::SettingsStore;
using plat::SettingsValue;

constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxValues = 2000;

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

using Snapshot = std::map<std::pair<std::string, std::string>, std::tuple<int, std::string, std::int32_t>>;

// Every value the store reads, by key path and name, within the bounds above.
void Walk(const SettingsStore& store, const std::string& path, int depth, Snapshot& out) {
  std::vector<std::string> names;
  if (store.ValueNames(HKEY_CURRENT_USER, path, names) == SettingsResult::Ok) {
    for (const std::string& name : names) {
      SettingsValue value;
      if (out.size() < kMaxValues &&
          store.ReadValue(HKEY_CURRENT_USER, path, name, value) == SettingsResult::Ok) {
        out[{path, name}] = {static_cast<int>(value.type), value.data, value.integer};
      }
    }
  }
  std::vector<std::string> keys;
  if (depth >= kMaxDepth || store.SubKeyNames(HKEY_CURRENT_USER, path, keys) != SettingsResult::Ok) {
    return;
  }
  for (const std::string& key : keys) {
    Walk(store, path.empty() ? key : path + "\\" + key, depth + 1, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testsupport::TempDir dir;
  dir.Write("HKEY_CURRENT_USER.settings", std::string(reinterpret_cast<const char*>(data), size));
  SettingsStore store(dir.Path());
  Snapshot before;
  Walk(store, "", 0, before);
  if (store.OpenKey(HKEY_CURRENT_USER, "Fuzz\\Probe", true) != SettingsResult::Ok) {
    return 0;  // a file the store will not change (beyond its limits) is left as it is
  }
  Check(store.WriteString(HKEY_CURRENT_USER, "Fuzz\\Probe", "Written", "value") == SettingsResult::Ok);
  std::string written;
  Check(store.ReadString(HKEY_CURRENT_USER, "Fuzz\\Probe", "Written", written) == SettingsResult::Ok);
  Check(written == "value");
  for (const auto& [where, value] : before) {
    if (where.first == "Fuzz\\Probe") {
      continue;
    }
    SettingsValue now;
    Check(store.ReadValue(HKEY_CURRENT_USER, where.first, where.second, now) == SettingsResult::Ok);
    Check(std::tuple<int, std::string, std::int32_t>{static_cast<int>(now.type), now.data, now.integer} ==
          value);
  }
  return 0;
}
