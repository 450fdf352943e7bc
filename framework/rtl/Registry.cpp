/*
 * Implements TRegistry and TRegIniFile as thin layers over plat::SettingsStore, with nothing
 * cached between calls. TRegistry keeps only the root key, an open flag, a read-only flag and the
 * open key's path, and passes these with a value name to the store on each call. Relative key
 * names are joined onto the open path by ResolvePath. Typed reads go through GetData, which raises
 * on a missing value or a wrong type, and writes go through PutData. TRegIniFile maps each section
 * to a subkey path below the key opened in its constructor and calls the store directly; with no
 * key open, CurrentKey() is zero and its reads fall back to defaults.
 */
#include "framework/rtl/Registry.h"

#include <cstring>
#include <vector>

#include "framework/rtl/SysUtils.h"

namespace {

// Strips leading and trailing backslashes and keeps inner ones, so "\Software\Tool\" gives
// "Software\Tool". An empty path, or one made only of backslashes, gives empty text, which names
// the root.
std::string TrimDelimiters(const std::string& path) {
  std::size_t first = path.find_first_not_of('\\');
  if (first == std::string::npos) {
    return {};
  }
  // At least one non-delimiter exists here, so last >= first and the length is positive.
  std::size_t last = path.find_last_not_of('\\');
  return path.substr(first, last - first + 1);
}

// An empty side adds no separator, so joining at the root ("" and "A") gives "A", not "\A".
std::string JoinPath(const std::string& base, const std::string& tail) {
  if (base.empty()) {
    return tail;
  }
  if (tail.empty()) {
    return base;
  }
  return base + "\\" + tail;
}

// [[noreturn]] lets callers such as TRegIniFile::ReadString end a switch branch with one of these
// calls.
[[noreturn]] void GetDataFailed(const std::string& name) {
  throw ERegistryException(Format("Failed to get data for '%s'", {name}));
}

[[noreturn]] void SetDataFailed(const std::string& name) {
  throw ERegistryException(Format("Failed to set data for '%s'", {name}));
}

[[noreturn]] void InvalidType(const std::string& name) {
  throw ERegistryException(Format("Invalid data type for '%s'", {name}));
}

// rdExpandString is never produced, because WriteExpandString stores a plain string. None and any
// other value give rdUnknown.
TRegDataType DataTypeOf(plat::SettingsType type) {
  switch (type) {
    case plat::SettingsType::String:
      return rdString;
    case plat::SettingsType::Integer:
      return rdInteger;
    case plat::SettingsType::Binary:
      return rdBinary;
    case plat::SettingsType::None:
      break;
  }
  return rdUnknown;
}

// The clear and the adds sit inside one BeginUpdate/EndUpdate pair. An empty names list leaves
// strings empty.
void FillStrings(TStrings& strings, const std::vector<std::string>& names) {
  strings.BeginUpdate();
  strings.Clear();
  for (const std::string& name : names) {
    strings.Add(name);
  }
  strings.EndUpdate();
}

}  // namespace

// ---- TRegistry ------------------------------------------------------------------------------------------

TRegistry::TRegistry() = default;

// Only the store differs; the root stays HKEY_CURRENT_USER and no key is open.
TRegistry::TRegistry(const std::string& storeFolder) : fStore(storeFolder) {}

TRegistry::~TRegistry() {
  CloseKey();
}

// Closing first keeps a path opened under the old root from being used under the new one.
void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  fRootKey = root;
}

// With "Software\Tool" open, "Sub" gives "Software\Tool\Sub" and "\Other" gives "Other". With no
// key open, a relative key is taken from the root.
std::string TRegistry::ResolvePath(const std::string& key) const {
  if (!key.empty() && key.front() == '\\') {
    return TrimDelimiters(key);
  }
  return JoinPath(fOpen ? fCurrentPath : std::string(), TrimDelimiters(key));
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  // The path is resolved before CloseKey because closing clears fCurrentPath, and a relative key
  // must still be joined onto the key that is open now. On failure the previous key stays closed.
  std::string path = ResolvePath(key);
  CloseKey();
  if (fStore.OpenKey(fRootKey, path, canCreate) != plat::SettingsResult::Ok) {
    return false;
  }
  // A successful open always clears read-only; OpenKeyReadOnly sets it again after this returns.
  fOpen = true;
  fReadOnly = false;
  fCurrentPath = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  // canCreate is false, so a missing key fails instead of being made.
  if (!OpenKey(key, false)) {
    return false;
  }
  fReadOnly = true;
  return true;
}

bool TRegistry::CreateKey(const std::string& key) {
  // The open key and path are left as they are, so a relative key is made below the open key and
  // that key stays open. The method either returns true or raises.
  std::string path = ResolvePath(key);
  if (fStore.OpenKey(fRootKey, path, true) != plat::SettingsResult::Ok) {
    throw ERegistryException(Format("Failed to create key %s", {key}));
  }
  return true;
}

void TRegistry::CloseKey() {
  fOpen = false;
  fReadOnly = false;
  fCurrentPath.clear();
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::string path = ResolvePath(key);
  // An empty resolved path is the root (for example "\", or "" with nothing open); it is refused
  // rather than deleted.
  if (path.empty()) {
    return false;
  }
  return fStore.DeleteKey(fRootKey, path) == plat::SettingsResult::Ok;
}

bool TRegistry::KeyExists(const std::string& key) const {
  // Works with no key open, resolving the key from the root.
  return fStore.KeyExists(fRootKey, ResolvePath(key));
}

bool TRegistry::HasSubKeys() const {
  std::vector<std::string> names;
  // Without an open key the store is not asked. A store error counts as having no subkeys.
  return fOpen && fStore.SubKeyNames(fRootKey, fCurrentPath, names) == plat::SettingsResult::Ok &&
         !names.empty();
}

void TRegistry::GetKeyNames(TStrings& strings) const {
  std::vector<std::string> names;
  // With no key open, strings still ends up cleared.
  if (fOpen) {
    fStore.SubKeyNames(fRootKey, fCurrentPath, names);
  }
  FillStrings(strings, names);
}

void TRegistry::GetValueNames(TStrings& strings) const {
  std::vector<std::string> names;
  if (fOpen) {
    fStore.ValueNames(fRootKey, fCurrentPath, names);
  }
  FillStrings(strings, names);
}

bool TRegistry::ValueExists(const std::string& name) const {
  // A closed registry reports every value as missing.
  return fOpen && fStore.ValueExists(fRootKey, fCurrentPath, name);
}

bool TRegistry::DeleteValue(const std::string& name) {
  // A closed or read-only registry refuses the delete with false instead of raising.
  if (!fOpen || fReadOnly) {
    return false;
  }
  return fStore.DeleteValue(fRootKey, fCurrentPath, name) == plat::SettingsResult::Ok;
}

bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info) const {
  // info is reset first, so each false return leaves rdUnknown and size 0.
  info = TRegDataInfo{};
  plat::SettingsValue value;
  if (!fOpen || fStore.ReadValue(fRootKey, fCurrentPath, name, value) != plat::SettingsResult::Ok) {
    return false;
  }
  info.RegData = DataTypeOf(value.type);
  switch (value.type) {
    case plat::SettingsType::String:
      // A string counts a terminating zero, so "abc" gives 4. Integers report 4 whatever the store
      // holds, and other types report their byte count.
      info.DataSize = static_cast<int>(value.data.size()) + 1;
      break;
    case plat::SettingsType::Integer:
      info.DataSize = 4;
      break;
    default:
      info.DataSize = static_cast<int>(value.data.size());
      break;
  }
  return true;
}

TRegDataType TRegistry::GetDataType(const std::string& name) const {
  TRegDataInfo info;
  // The result is ignored because a failed lookup already leaves RegData at rdUnknown.
  GetDataInfo(name, info);
  return info.RegData;
}

int TRegistry::GetDataSize(const std::string& name) const {
  TRegDataInfo info;
  // -1 keeps a missing value apart from an empty binary value of size 0.
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

plat::SettingsValue TRegistry::GetData(const std::string& name, plat::SettingsType type) const {
  plat::SettingsValue value;
  // A closed key, a missing value and a store failure all raise "Failed to get data". A stored
  // type other than the one asked for raises "Invalid data type", and no conversion is tried, so
  // TRegistry::ReadString raises on an integer value.
  if (!fOpen || fStore.ReadValue(fRootKey, fCurrentPath, name, value) != plat::SettingsResult::Ok) {
    GetDataFailed(name);
  }
  if (value.type != type) {
    InvalidType(name);
  }
  return value;
}

void TRegistry::PutData(const std::string& name, const plat::SettingsValue& value) {
  // A closed key, a read-only key and a refused write all raise the same "Failed to set data".
  if (!fOpen || fReadOnly ||
      fStore.WriteValue(fRootKey, fCurrentPath, name, value) != plat::SettingsResult::Ok) {
    SetDataFailed(name);
  }
}

std::string TRegistry::ReadString(const std::string& name) const {
  // The existence check makes a missing value read as empty text instead of raising; a value of
  // another type still raises through GetData.
  if (!ValueExists(name)) {
    return {};
  }
  return GetData(name, plat::SettingsType::String).data;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  PutData(name, plat::SettingsValue{plat::SettingsType::String, value, 0});
}

int TRegistry::ReadInteger(const std::string& name) const {
  // There is no existence check here, so a missing integer raises, unlike ReadString.
  return GetData(name, plat::SettingsType::Integer).integer;
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  PutData(name, plat::SettingsValue{plat::SettingsType::Integer, {}, value});
}

double TRegistry::ReadFloat(const std::string& name) const {
  // The double's bytes are stored raw in host order. A binary value of any other length is
  // rejected as the wrong type.
  std::string bytes = GetData(name, plat::SettingsType::Binary).data;
  double value = 0;
  if (bytes.size() != sizeof value) {
    InvalidType(name);
  }
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

void TRegistry::WriteFloat(const std::string& name, double value) {
  WriteBinaryData(name, &value, sizeof value);
}

int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufSize) const {
  std::string bytes = GetData(name, plat::SettingsType::Binary).data;
  // A value that exactly fills the buffer is accepted. A negative bufSize always fails.
  if (bufSize < 0 || bytes.size() > static_cast<std::size_t>(bufSize)) {
    GetDataFailed(name);
  }
  // An empty value copies nothing and returns 0, so buffer is not touched then.
  if (!bytes.empty()) {
    std::memcpy(buffer, bytes.data(), bytes.size());
  }
  return static_cast<int>(bytes.size());
}

std::string TRegistry::ReadBinaryData(const std::string& name) const {
  return GetData(name, plat::SettingsType::Binary).data;
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize) {
  std::string bytes;
  // A non-positive bufSize writes an empty binary value and never reads buffer.
  if (bufSize > 0) {
    bytes.assign(static_cast<const char*>(buffer), static_cast<std::size_t>(bufSize));
  }
  PutData(name, plat::SettingsValue{plat::SettingsType::Binary, std::move(bytes), 0});
}

// ---- TRegIniFile ----------------------------------------------------------------------------------------

TRegIniFile::TRegIniFile(const std::string& fileName, HKEY root) : TCustomIniFile(fileName) {
  SetRootKey(root);
  // No key is open yet, so fileName is taken from the root. The result is ignored: if the open
  // fails, CurrentKey() stays zero and every section read gives defaults or empty lists.
  OpenKey(fileName, true);
}

TRegIniFile::TRegIniFile(const std::string& fileName, HKEY root, const std::string& storeFolder)
    : TRegistry(storeFolder), TCustomIniFile(fileName) {
  SetRootKey(root);
  OpenKey(fileName, true);
}

std::string TRegIniFile::SectionPath(const std::string& section) const {
  // TrimDelimiters drops a leading backslash, so a section is always taken below the open key. The
  // empty section gives the open key's own path.
  return JoinPath(CurrentPath(), TrimDelimiters(section));
}

bool TRegIniFile::SectionExists(const std::string& section) const {
  // The CurrentKey() check keeps a closed file from resolving sections from the root, which an
  // empty CurrentPath() would otherwise do.
  return CurrentKey() != 0 && Store().KeyExists(RootKey(), SectionPath(section));
}

bool TRegIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  return CurrentKey() != 0 && Store().ValueExists(RootKey(), SectionPath(section), ident);
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) const {
  plat::SettingsValue value;
  // A missing section, a missing value and a store failure all give the default rather than
  // raising.
  if (CurrentKey() == 0 ||
      Store().ReadValue(RootKey(), SectionPath(section), ident, value) != plat::SettingsResult::Ok) {
    return defaultValue;
  }
  switch (value.type) {
    case plat::SettingsType::String:
      return value.data;
    // An integer written by TRegistry::WriteInteger reads back as decimal text, so 42 gives "42".
    // Binary values raise "Invalid data type" under the ident's name.
    case plat::SettingsType::Integer:
      return IntToStr(value.integer);
    default:
      InvalidType(ident);
  }
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident,
                              const std::string& value) {
  plat::SettingsStore& store = Store();
  std::string path = SectionPath(section);
  // The section's key is created before the write, so writing into a new section works. A failure
  // at either step raises under ident.
  if (CurrentKey() == 0 || store.OpenKey(RootKey(), path, true) != plat::SettingsResult::Ok ||
      store.WriteString(RootKey(), path, ident, value) != plat::SettingsResult::Ok) {
    SetDataFailed(ident);
  }
}

void TRegIniFile::ReadSection(const std::string& section, TStrings& strings) const {
  std::vector<std::string> names;
  if (CurrentKey() != 0) {
    // A missing section leaves names empty, so strings is cleared.
    Store().ValueNames(RootKey(), SectionPath(section), names);
  }
  FillStrings(strings, names);
}

void TRegIniFile::ReadSections(TStrings& strings) const {
  // Sections are the open key's subkeys, so GetKeyNames lists them. The empty section, the key
  // itself, is not among them.
  GetKeyNames(strings);
}

void TRegIniFile::EraseSection(const std::string& section) {
  std::string path = SectionPath(section);
  // The empty section is the open key itself and is never erased here. Only a section name that is
  // non-empty after trimming deletes its key and everything below it.
  if (CurrentKey() != 0 && !TrimDelimiters(section).empty()) {
    Store().DeleteKey(RootKey(), path);
  }
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  if (CurrentKey() != 0) {
    // The store's result is ignored, so a missing section or value is no change and no error.
    Store().DeleteValue(RootKey(), SectionPath(section), ident);
  }
}
