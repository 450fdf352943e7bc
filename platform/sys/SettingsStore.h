// The settings store that stands in for the registry: one text file per root key under
// $XDG_CONFIG_HOME/vantorel/registry/, keys as sections, typed values (string, integer, binary).
//
// Key paths use "\" between names (a leading, trailing or doubled "\" is ignored); key and value names
// compare case-insensitively in ASCII and keep the case they were created with. The empty value name is
// the key's default value. Every call reads the file anew and every change rewrites it whole (under a
// lock, through a temporary file and a rename), so several programs may share the store.
//
// The store starts empty except for the shell folders: values under HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" that were never written read as the
// XDG defaults (see ShellFolders.h); a written value overrides its default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006;

namespace plat {

// Value types, numbered as the registry numbers them.
enum class SettingsType : std::uint32_t { None = 0, String = 1, Binary = 3, Integer = 4 };

struct SettingsValue {
  SettingsType type = SettingsType::None;
  std::string data;          // String: the text; Binary: the bytes
  std::int32_t integer = 0;  // Integer
};

enum class SettingsResult {
  Ok,
  NotFound,   // the key or value does not exist
  BadName,    // an unknown root key, an empty key path where one is needed, or a name beyond the limits
  WrongType,  // the value exists with another type
  IoError,    // the store's file could not be read or written, or holds more than the limits allow
};

// Limits on what the store accepts and reads back.
inline constexpr std::size_t kMaxSettingsNameLength = 255;      // one key name or value name
inline constexpr std::size_t kMaxSettingsDataLength = 1 << 20;  // one value's data
inline constexpr std::size_t kMaxSettingsFileSize = 16 << 20;   // one root key's file

class SettingsStore {
 public:
  // A store in `folder`; the default constructor uses DefaultFolder() as the environment is now.
  SettingsStore();
  explicit SettingsStore(std::string folder);

  // $XDG_CONFIG_HOME/vantorel/registry (without a trailing "/").
  static std::string DefaultFolder();
  // "HKEY_CURRENT_USER" and so on; empty for an unknown root.
  static std::string RootName(HKEY root);
  const std::string& Folder() const { return fFolder; }

  // Opens a key: Ok when it exists (or was made, with canCreate, together with missing parents).
  // An empty path is the root key itself, which always exists.
  SettingsResult OpenKey(HKEY root, const std::string& path, bool canCreate);
  bool KeyExists(HKEY root, const std::string& path) const;
  // Deletes the key with its values and subkeys. The root key itself cannot be deleted (BadName).
  SettingsResult DeleteKey(HKEY root, const std::string& path);

  bool ValueExists(HKEY root, const std::string& path, const std::string& name) const;
  SettingsResult ReadValue(HKEY root, const std::string& path, const std::string& name,
                           SettingsValue& out) const;
  // Writes into an existing key (NotFound when the key is missing: open it with canCreate first).
  SettingsResult WriteValue(HKEY root, const std::string& path, const std::string& name,
                            const SettingsValue& value);
  SettingsResult DeleteValue(HKEY root, const std::string& path, const std::string& name);

  // Typed shortcuts: reading another type gives WrongType.
  SettingsResult ReadString(HKEY root, const std::string& path, const std::string& name,
                            std::string& out) const;
  SettingsResult ReadInteger(HKEY root, const std::string& path, const std::string& name,
                             std::int32_t& out) const;
  SettingsResult ReadBinary(HKEY root, const std::string& path, const std::string& name,
                            std::string& out) const;
  SettingsResult WriteString(HKEY root, const std::string& path, const std::string& name,
                             const std::string& value);
  SettingsResult WriteInteger(HKEY root, const std::string& path, const std::string& name,
                              std::int32_t value);
  SettingsResult WriteBinary(HKEY root, const std::string& path, const std::string& name,
                             const std::string& bytes);

  // Names of the direct subkeys and of the values of a key, in the order they were created.
  SettingsResult SubKeyNames(HKEY root, const std::string& path, std::vector<std::string>& out) const;
  SettingsResult ValueNames(HKEY root, const std::string& path, std::vector<std::string>& out) const;

 private:
  std::string FileOf(HKEY root) const;
  std::string fFolder;
};

}  // namespace plat
