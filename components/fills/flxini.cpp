/*
 * Reads, writes and deletes string settings in either an INI file or a registry key, chosen by
 * Target. The INI name, registry key and section name are worked out again on every call. Each
 * call opens a fresh file or registry object, runs one operation on the resolved section and
 * releases the object on return. Section names can carry a user suffix and are remembered, so a
 * later call with a blank section reuses the last one.
 */
#include "components/fills/flxini.h"

#include "components/fills/flxsysinf.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/IniFiles.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/Profile.h"

namespace {

// Upper limit on MaxEntries while AlphaCounter is set.
constexpr std::uint8_t kMaxAlphaEntries = 26;

// Adds one trailing backslash unless one is already there, so joined parts never double it; an
// empty text becomes a lone backslash.
std::string WithRegistryDelimiter(const std::string& text) {
  return (!text.empty() && text.back() == '\\') ? text : text + "\\";
}

// A file in the Windows folder is named without its folder, so that it is made there with the folder's
// rules (the folder made when missing, private file modes).
std::string ProfileName(const std::string& path) {
  // The comparison is on the folder part exactly as ExtractFilePath returns it, trailing delimiter
  // included.
  return ExtractFilePath(path) == plat::WindowsFolder() ? ExtractFileName(path) : path;
}

}  // namespace

HKEY RegRootKeyHandle(TFlxRegRootKey root) {
  static constexpr HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,   HKEY_LOCAL_MACHINE,
                                    HKEY_USERS,        HKEY_CURRENT_CONFIG, HKEY_DYN_DATA};
  // The root's ordinal indexes the table directly, so the table's order has to follow the
  // enumeration's.
  return kRoots[root];
}

// For example, prefix "Tools", a blank title and suffix "Main" give "Software\Tools\<program
// path>\Main\"; a blank title falls back to ParamStr(0).
std::string FlxRegistryPath(const std::string& prefix, const std::string& title, const std::string& suffix) {
  std::string path = "Software\\";
  if (!IsBlank(prefix)) {
    path += WithRegistryDelimiter(prefix);
  }
  path += WithRegistryDelimiter(IsBlank(title) ? ParamStr(0) : title);
  if (!IsBlank(suffix)) {
    path += WithRegistryDelimiter(suffix);
  }
  return path;
}

TFlxRegIniFile::TFlxRegIniFile(HKEY root, const std::string& path) : TRegIniFile(path, root) {
  SetLazyWrite(true);
}

// ---- TFlxIniCtrl ----------------------------------------------------------------------------------------

TFlxIniCtrl::TFlxIniCtrl(TComponent* owner) : TFlxComponent(owner) {}

void TFlxIniCtrl::Publish(Publisher<TFlxIniCtrl>& p) {
  p.Property("About", &TFlxIniCtrl::About, &TFlxIniCtrl::SetAbout).Stored(false);
  p.Property("AlphaCounter", &TFlxIniCtrl::AlphaCounter, &TFlxIniCtrl::SetAlphaCounter).Default(false);
  p.Property("Common", &TFlxIniCtrl::Common, &TFlxIniCtrl::SetCommon).Default(true);
  p.Property("IniFile", &TFlxIniCtrl::IniFile, &TFlxIniCtrl::SetIniFile);
  p.Property("IniPrefix", &TFlxIniCtrl::IniPrefix, &TFlxIniCtrl::SetIniPrefix).Default(ppWindows);
  p.Property("MaxEntries", &TFlxIniCtrl::MaxEntries, &TFlxIniCtrl::SetMaxEntries).Default(16);
  p.Property("NetUser", &TFlxIniCtrl::NetUser, &TFlxIniCtrl::SetNetUser).Default(false);
  p.Property("User", &TFlxIniCtrl::User, &TFlxIniCtrl::SetUser);
  p.Property("RegPath", &TFlxIniCtrl::RegPath, &TFlxIniCtrl::SetRegPath);
  p.Property("RegRoot", &TFlxIniCtrl::RegRoot, &TFlxIniCtrl::SetRegRoot).Default(rpCurrentUser);
  p.Property("Target", &TFlxIniCtrl::Target, &TFlxIniCtrl::SetTarget).Default(itAuto);
}

// The clamp runs on every change, whether AlphaCounter is being turned on or off.
void TFlxIniCtrl::SetAlphaCounter(bool value) {
  if (value == fAlphaCounter) {
    return;
  }
  fAlphaCounter = value;
  if (fMaxEntries > kMaxAlphaEntries) {
    fMaxEntries = kMaxAlphaEntries;
  }
}

void TFlxIniCtrl::SetIniFile(const std::string& value) {
  // "settings" becomes "settings.INI"; a name with any extension, or an empty name, is kept as
  // given.
  fIniFile = (!value.empty() && ExtractFileExt(value).empty()) ? value + ".INI" : value;
}

void TFlxIniCtrl::SetMaxEntries(std::uint8_t value) {
  // While AlphaCounter is set, a value above the limit is ignored rather than clamped, so
  // MaxEntries keeps its old value.
  if (value != fMaxEntries && !(fAlphaCounter && value > kMaxAlphaEntries)) {
    fMaxEntries = value;
  }
}

void TFlxIniCtrl::SetNetUser(bool value) {
  if (value == fNetUser) {
    return;
  }
  fNetUser = value;
  // Turning NetUser on copies the network user name into User; turning it off leaves User as it
  // was.
  if (value) {
    fUser = GetUserName();
  }
}

void TFlxIniCtrl::SetTarget(TFlxIniTarget value) {
  fTarget = value;
  // Only itIniFile selects the file; every other target, itAuto included, goes to the registry.
  fUseIniFile = value == itIniFile;
}

std::string TFlxIniCtrl::GetUserName() {
  return GetNetUserName();
}

std::string TFlxIniCtrl::IniFileName() {
  // The default is the program path with its extension changed to .INI, and it is stored back into
  // IniFile.
  if (fIniFile.empty()) {
    fIniFile = ChangeFileExt(ParamStr(0), ".INI");
  }
  if (fIniPrefix == ppFixed) {
    return fIniFile;
  }
  // Any prefix other than ppFixed keeps only the file name and places it in the prefix folder.
  return GetPrefixFolder(fIniPrefix, true) + ExtractFileName(fIniFile);
}

std::string TFlxIniCtrl::RegistryKey() const {
  // Priority: an explicit RegPath, then the library application's path, then one built from the
  // application title.
  if (!IsBlank(fRegPath)) {
    return WithRegistryDelimiter(fRegPath);
  }
  if (FlxApplication != nullptr) {
    return FlxApplication->GetRegistryPath();
  }
  return FlxRegistryPath({}, Application->Title(), {});
}

std::string TFlxIniCtrl::SectionName(const std::string& section) {
  if (IsBlank(section)) {
    // The remembered name already carries any user suffix, so a blank section repeats the previous
    // target exactly.
    return fLastSection.empty() ? std::string("Common") : fLastSection;
  }
  std::string name;
  if (!fUseIniFile) {
    // In the registry "#ROOT" gives an empty section name; in an INI file it is an ordinary name.
    name = section == "#ROOT" ? std::string() : section;
  } else if (fCommon) {
    name = section;
  } else if (fNetUser) {
    // When not Common, "Options" becomes, for example, "Options.<network user>" with NetUser, or
    // "Options.<User>" without it.
    name = section + "." + GetUserName();
  } else {
    name = section + "." + fUser;
  }
  fLastSection = name;
  return name;
}

template <class Op>
auto TFlxIniCtrl::WithIniFile(const std::string& section, Op op) {
  // The file object exists only for this one call.
  TIniFile ini(ProfileName(IniFileName()));
  return op(ini, SectionName(section));
}

template <class Op>
auto TFlxIniCtrl::WithRegistry(const std::string& section, Op op) {
  TFlxRegIniFile reg(RegRootKeyHandle(fRegRoot), RegistryKey());
  return op(reg, SectionName(section));
}

std::string TFlxIniCtrl::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) {
  auto read = [&](TCustomIniFile& ini, const std::string& name) {
    return ini.ReadString(name, key, defaultValue);
  };
  return fUseIniFile ? WithIniFile(section, read) : WithRegistry(section, read);
}

void TFlxIniCtrl::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  auto write = [&](TCustomIniFile& ini, const std::string& name) { ini.WriteString(name, key, value); };
  fUseIniFile ? WithIniFile(section, write) : WithRegistry(section, write);
}

void TFlxIniCtrl::DeleteKey(const std::string& section, const std::string& key) {
  auto erase = [&](TCustomIniFile& ini, const std::string& name) { ini.DeleteKey(name, key); };
  fUseIniFile ? WithIniFile(section, erase) : WithRegistry(section, erase);
}
