// The library's store of small string settings: an ini file, or a key of the registry (the settings
// store), chosen by Target. Every call opens the file or key, carries out one operation and closes it.
//
//   TFlxIniCtrl store(nullptr);              // the registry, under "Software\<title>\"
//   store.WriteString("Main", "Pos", "200,0,1,100,50,740,530");
//   std::string pos = store.ReadString("Main", "Pos", "");
#pragma once

#include <cstdint>
#include <string>

#include "components/fills/flxclass.h"
#include "components/fills/flxprocsUtil.h"
#include "framework/rtl/Registry.h"

OSTWICK_ENUM(TFlxRegRootKey, rpClassesRoot, rpCurrentUser, rpLocalMachine, rpUsers, rpCurrentConfig,
             rpDynData)
OSTWICK_ENUM(TFlxIniTarget, itIniFile, itRegistry, itAuto)

// The root key of a TFlxRegRootKey.
HKEY RegRootKeyHandle(TFlxRegRootKey root);

// A registry ini file made for one call: lazy writing on, the root key set, the key path opened (made
// when missing) and kept as its file name.
class TFlxRegIniFile : public TRegIniFile {
 public:
  TFlxRegIniFile(HKEY root, const std::string& path);
};

class TFlxIniCtrl : public TFlxComponent {
  OSTWICK_CLASS(TFlxIniCtrl, TFlxComponent)

 public:
  explicit TFlxIniCtrl(TComponent* owner);
  static void Publish(Publisher<TFlxIniCtrl>& p);

  bool AlphaCounter() const { return fAlphaCounter; }
  // A change caps MaxEntries at 26.
  void SetAlphaCounter(bool value);
  bool Common() const { return fCommon; }
  void SetCommon(bool value) { fCommon = value; }
  const std::string& IniFile() const { return fIniFile; }
  // A name without extension gets ".INI".
  void SetIniFile(const std::string& value);
  TFlxPathPrefix IniPrefix() const { return fIniPrefix; }
  void SetIniPrefix(TFlxPathPrefix value) { fIniPrefix = value; }
  std::uint8_t MaxEntries() const { return fMaxEntries; }
  // Ignored above 26 while AlphaCounter is set.
  void SetMaxEntries(std::uint8_t value);
  bool NetUser() const { return fNetUser; }
  // Turning it on copies the network user name into User.
  void SetNetUser(bool value);
  const std::string& User() const { return fUser; }
  void SetUser(const std::string& value) { fUser = value; }
  const std::string& RegPath() const { return fRegPath; }
  void SetRegPath(const std::string& value) { fRegPath = value; }
  TFlxRegRootKey RegRoot() const { return fRegRoot; }
  void SetRegRoot(TFlxRegRootKey value) { fRegRoot = value; }
  TFlxIniTarget Target() const { return fTarget; }
  // itIniFile works on the ini file, itRegistry and itAuto on the registry.
  void SetTarget(TFlxIniTarget value);
  // Whether the calls go to the ini file (else to the registry).
  bool UsesIniFile() const { return fUseIniFile; }

  // The value, or defaultValue when it is missing.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void DeleteKey(const std::string& section, const std::string& key);

  // The ini file's path: IniFile for ppFixed, else the prefix's folder and IniFile's name part (IniFile is
  // first set to the program's path with ".INI" when empty).
  std::string IniFileName();
  // RegPath with a trailing "\", or the application object's registry path when RegPath is blank.
  std::string RegistryKey() const;
  // The section name the target uses (and remembers); a blank section gives the last one, else "Common".
  std::string SectionName(const std::string& section);

  virtual std::string GetUserName();

 private:
  template <class Op>
  auto WithIniFile(const std::string& section, Op op);
  template <class Op>
  auto WithRegistry(const std::string& section, Op op);

  bool fAlphaCounter = false;
  bool fCommon = true;
  std::string fIniFile;
  TFlxPathPrefix fIniPrefix = ppWindows;
  std::uint8_t fMaxEntries = 16;
  bool fNetUser = false;
  std::string fUser;
  std::string fRegPath;
  TFlxRegRootKey fRegRoot = rpCurrentUser;
  TFlxIniTarget fTarget = itAuto;
  bool fUseIniFile = false;
  std::string fLastSection;
};

// The registry path of a program: "Software\", prefix + "\" (when not blank), title (the program's path
// when blank) + "\", suffix + "\" (when not blank).
std::string FlxRegistryPath(const std::string& prefix, const std::string& title, const std::string& suffix);
