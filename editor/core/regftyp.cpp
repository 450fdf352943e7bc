/*
 * Writes a file type in two places: default values under HKEY_CLASSES_ROOT through TRegistry, then
 * one desktop record through plat::RegisterDesktopFileType. The icon key is written only when an
 * icon is given. The helpers derive the record's id and icon file, and write a single key's
 * default value.
 */
#include "editor/core/regftyp.h"

#include "framework/rtl/Registry.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/FileTypes.h"

namespace {

std::string RecordId(const std::string& typeName) {
  std::string id = "vantorel-";
  for (char c : LowerCase(typeName)) {
    // Tested after LowerCase, so only lower-case ASCII letters and digits survive: the type "FTP
    // Scripts" gives vantorel-ftp-scripts.
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    id += alnum ? c : '-';
  }
  return id;
}

std::string IconFile(const std::string& iconPath) {
  if (iconPath.empty() || SameText(ExtractFileExt(iconPath), ".png")) {
    return iconPath;
  }
  return iconPath + ".png";
}

void WriteDefault(TRegistry& registry, const std::string& key, const std::string& value) {
  // The leading backslash opens the key from the root key, and each write closes its key again, so
  // every call starts from the root.
  if (!registry.OpenKey("\\" + key, true)) {
    throw ERegistryException("Failed to create key " + key);
  }
  registry.WriteString("", value);
  registry.CloseKey();
}

}  // namespace

void RegisterFileType(const std::string& extension, const std::string& typeName,
                      const std::string& description, const std::string& command,
                      const std::string& iconPath) {
  std::string bare;
  // Both ".ftp" and "ftp" give ftp; dots in the middle go too, so "tar.gz" gives targz.
  for (char c : extension) {
    if (c != '.') {
      bare += c;
    }
  }
  if (bare.empty() || command.empty()) {
    return;
  }
  const std::string type = typeName.empty() ? bare + "_auto_file" : typeName;

  TRegistry registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  WriteDefault(registry, "." + bare, type);
  WriteDefault(registry, type, description);
  if (!iconPath.empty()) {
    WriteDefault(registry, type + "\\DefaultIcon", iconPath);
  }
  WriteDefault(registry, type + "\\shell\\open\\command", command + " \"%1\"");

  plat::DesktopFileType record;
  record.id = RecordId(type);
  record.mimeType = LowerCase(bare) == "ftp" ? kScriptMimeType : "application/x-vantorel-" + LowerCase(bare);
  record.glob = "*." + bare;
  record.comment = description;
  record.program = command;
  record.icon = IconFile(iconPath);
  std::string error;
  if (plat::RegisterDesktopFileType(record, &error) != plat::FileTypeResult::Ok) {
    throw ERegistryException(error);
  }
}
