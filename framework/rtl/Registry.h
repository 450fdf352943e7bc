// The registry objects over the settings store (platform/sys/SettingsStore.h).
//
// TRegistry opens one key at a time below its root key and reads and writes typed values there:
//
//   TRegistry reg;                      // HKEY_CURRENT_USER
//   if (reg.OpenKey("Software\\Tool", true)) {
//     reg.WriteString("Path", "/opt/tool");
//     reg.CloseKey();
//   }
//
// Key paths use "\" between names. A path that begins with "\" is taken from the root key; any other
// path is taken from the open key (from the root when none is open). Reading a missing value, or a value
// of another type, raises ERegistryException ("Failed to get data for 'name'", "Invalid data type for
// 'name'"); ReadString of a missing value gives empty text. A write that the store refuses raises
// ERegistryException ("Failed to set data for 'name'"). Without an open key the value routines fail as
// for a missing value.
//
// The store writes every change through at once, so LazyWrite (kept and reported) changes nothing: a
// closed key is always on disk.
//
// TRegIniFile is an ini file over one key: sections are its subkeys (an empty section is the key itself)
// and values are texts. It is a TCustomIniFile, so code written for ini files works on it unchanged; its
// integers and Booleans are stored as decimal text.
#pragma once

#include <cstdint>
#include <string>

#include "framework/rtl/Classes.h"
#include "framework/rtl/DateTime.h"
#include "framework/rtl/IniFiles.h"
#include "platform/sys/SettingsStore.h"

OSTWICK_EXCEPTION_CLASS(ERegistryException, Exception);

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  int DataSize = 0;
};

class TRegistry {
 public:
  // A registry on HKEY_CURRENT_USER with no key open, over the store of the environment as it is now.
  TRegistry();
  // The same over the store in `folder` (tests).
  explicit TRegistry(const std::string& storeFolder);
  virtual ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return fRootKey; }
  // Closes the open key and changes the root.
  void SetRootKey(HKEY root);
  // Non-zero while a key is open.
  HKEY CurrentKey() const { return fOpen ? fRootKey : 0; }
  // The open key's path below the root, without a leading "\"; empty when none is open (or the root is).
  const std::string& CurrentPath() const { return fCurrentPath; }
  bool LazyWrite() const { return fLazyWrite; }
  void SetLazyWrite(bool lazyWrite) { fLazyWrite = lazyWrite; }

  // Opens the key (with canCreate making it and its missing parents); false when it does not exist or
  // cannot be made. The previously open key is closed either way.
  bool OpenKey(const std::string& key, bool canCreate);
  // Opens an existing key for reading only: writes through it fail.
  bool OpenKeyReadOnly(const std::string& key);
  // Makes the key (and its missing parents) without opening it. A key that exists already is not
  // an error. Raises ERegistryException("Failed to create key name") when the store refuses.
  bool CreateKey(const std::string& key);
  void CloseKey();
  // Deletes the key with everything below it; false when it does not exist or is the root.
  bool DeleteKey(const std::string& key);
  bool KeyExists(const std::string& key) const;
  bool HasSubKeys() const;
  // The open key's subkeys and values, in the order they were created (strings replaces its contents).
  void GetKeyNames(TStrings& strings) const;
  void GetValueNames(TStrings& strings) const;

  bool ValueExists(const std::string& name) const;
  bool DeleteValue(const std::string& name);
  // False and rdUnknown when the value is missing.
  bool GetDataInfo(const std::string& name, TRegDataInfo& info) const;
  TRegDataType GetDataType(const std::string& name) const;
  // The data's size in bytes (a string's text plus its terminating zero, an integer's 4 bytes); -1 when
  // the value is missing.
  int GetDataSize(const std::string& name) const;

  std::string ReadString(const std::string& name) const;
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value) { WriteString(name, value); }
  int ReadInteger(const std::string& name) const;
  void WriteInteger(const std::string& name, int value);
  // Integers, non-zero is true.
  bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
  void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
  // 8-byte binary values holding a 64-bit float (dates and times as their TDateTime).
  double ReadFloat(const std::string& name) const;
  void WriteFloat(const std::string& name, double value);
  TDateTime ReadDateTime(const std::string& name) const { return ReadFloat(name); }
  void WriteDateTime(const std::string& name, TDateTime value) { WriteFloat(name, value); }
  TDateTime ReadDate(const std::string& name) const { return ReadFloat(name); }
  void WriteDate(const std::string& name, TDateTime value) { WriteFloat(name, value); }
  TDateTime ReadTime(const std::string& name) const { return ReadFloat(name); }
  void WriteTime(const std::string& name, TDateTime value) { WriteFloat(name, value); }
  // Copies a binary value into buffer and returns its size; raises ERegistryException when the value is
  // missing, is not binary or is larger than bufSize.
  int ReadBinaryData(const std::string& name, void* buffer, int bufSize) const;
  void WriteBinaryData(const std::string& name, const void* buffer, int bufSize);
  // The whole binary value.
  std::string ReadBinaryData(const std::string& name) const;

  plat::SettingsStore& Store() { return fStore; }
  const plat::SettingsStore& Store() const { return fStore; }

 protected:
  // The path below the root that `key` names from the open key.
  std::string ResolvePath(const std::string& key) const;

 private:
  plat::SettingsValue GetData(const std::string& name, plat::SettingsType type) const;
  void PutData(const std::string& name, const plat::SettingsValue& value);

  plat::SettingsStore fStore;
  HKEY fRootKey = HKEY_CURRENT_USER;
  bool fOpen = false;
  bool fReadOnly = false;
  bool fLazyWrite = true;
  std::string fCurrentPath;
};

class TRegIniFile : public TRegistry, public TCustomIniFile {
 public:
  // Opens (making it when missing) the key fileName below root.
  explicit TRegIniFile(const std::string& fileName, HKEY root = HKEY_CURRENT_USER);
  // The same over the store in `storeFolder` (tests).
  TRegIniFile(const std::string& fileName, HKEY root, const std::string& storeFolder);

  using TCustomIniFile::FileName;

  // A section is a subkey of the open key; the empty section is the open key itself.
  bool SectionExists(const std::string& section) const override;
  bool ValueExists(const std::string& section, const std::string& ident) const override;
  using TRegistry::ValueExists;
  // A missing value gives the default; an integer value reads as its decimal text.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) const override;
  using TRegistry::ReadString;
  // Makes the section's key when missing; raises ERegistryException when the store refuses.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  using TCustomIniFile::ReadBool;
  using TCustomIniFile::ReadDate;
  using TCustomIniFile::ReadDateTime;
  using TCustomIniFile::ReadFloat;
  using TCustomIniFile::ReadInteger;
  using TCustomIniFile::ReadTime;
  using TCustomIniFile::WriteBool;
  using TCustomIniFile::WriteDate;
  using TCustomIniFile::WriteDateTime;
  using TCustomIniFile::WriteFloat;
  using TCustomIniFile::WriteInteger;
  using TCustomIniFile::WriteTime;
  using TRegistry::ReadBool;
  using TRegistry::ReadDate;
  using TRegistry::ReadDateTime;
  using TRegistry::ReadFloat;
  using TRegistry::ReadInteger;
  using TRegistry::ReadTime;
  using TRegistry::WriteBool;
  using TRegistry::WriteDate;
  using TRegistry::WriteDateTime;
  using TRegistry::WriteFloat;
  using TRegistry::WriteInteger;
  using TRegistry::WriteString;
  using TRegistry::WriteTime;

  // The value names of the section.
  void ReadSection(const std::string& section, TStrings& strings) const override;
  // The subkeys of the open key.
  void ReadSections(TStrings& strings) const override;
  // Deletes the section's key with everything below it.
  void EraseSection(const std::string& section) override;
  // Deletes one value of a section.
  void DeleteKey(const std::string& section, const std::string& ident) override;
  using TRegistry::DeleteKey;
  void UpdateFile() override {}

 private:
  // The store path of a section below the open key.
  std::string SectionPath(const std::string& section) const;
};
