/*
 * Implements typed settings reads and writes on top of string storage, and a profile-file store
 * that backs them. TCustomIniFile turns integers, Booleans, floats and dates into text through
 * WriteString and parses them back from ReadString, returning the caller's default whenever the
 * text is absent or does not parse; its section queries are built on ReadSection. TIniFile
 * supplies the string, section and erase operations through the plat profile functions, each call
 * going to the file named by FileName. It replaces the generic SectionExists, ValueExists and
 * ReadSectionValues with single profile calls, and turns write and erase failures into
 * EIniFileException.
 */
#include "framework/rtl/IniFiles.h"

#include "framework/rtl/SysUtils.h"
#include "platform/sys/Profile.h"

// ---- TCustomIniFile ------------------------------------------------------------------------------------

bool TCustomIniFile::SectionExists(const std::string& section) const {
  TStringList keys;
  ReadSection(section, keys);
  // Lists the keys and tests for any, so a section that is present in the file but holds no keys
  // counts as absent.
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  TStringList keys;
  ReadSection(section, keys);
  // Costs a full section read per query; TIniFile overrides it with a direct lookup.
  return keys.IndexOf(ident) >= 0;
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                int defaultValue) const {
  // A missing key reads as "", which fails to parse and returns defaultValue, as does any text
  // that is not an integer.
  return StrToIntDef(ReadString(section, ident, ""), defaultValue);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const {
  // The default goes in as 1 or 0, so a missing or unparseable value still yields defaultValue,
  // while "2" reads as true.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  // Writes "1" or "0" directly rather than through WriteInteger; ReadBool reads both back.
  WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident,
                                 double defaultValue) const {
  double value = 0;
  // value is used only when the parse succeeds; an empty or malformed string gives defaultValue.
  return TryStrToFloat(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const std::string& section, const std::string& ident,
                                   TDateTime defaultValue) const {
  TDateTime value = 0;
  return TryStrToDate(ReadString(section, ident, ""), value) ? value : defaultValue;
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& section, const std::string& ident,
                                       TDateTime defaultValue) const {
  TDateTime value = 0;
  return TryStrToDateTime(ReadString(section, ident, ""), value) ? value : defaultValue;
}

TDateTime TCustomIniFile::ReadTime(const std::string& section, const std::string& ident,
                                   TDateTime defaultValue) const {
  TDateTime value = 0;
  return TryStrToTime(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteDate(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

void TCustomIniFile::WriteTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

void TCustomIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
  TStringList keys;
  ReadSection(section, keys);
  strings.BeginUpdate();
  strings.Clear();
  for (int i = 0; i < keys.Count(); ++i)
    strings.Add(keys[i] + "=" + ReadString(section, keys[i], ""));
  strings.EndUpdate();
}

// ---- TIniFile ------------------------------------------------------------------------------------------

TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName) {}

std::string TIniFile::FullPath() const {
  return plat::ProfileFilePath(FileName());
}

bool TIniFile::SectionExists(const std::string& section) const {
  // One profile call instead of the base's list-and-count, with the same rule that a section
  // without keys is absent.
  return !plat::GetPrivateProfileKeys(section, FileName()).empty();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  std::string value;
  // Only the presence result matters; the value read is discarded.
  return plat::GetPrivateProfileValue(section, ident, value, FileName());
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const {
  return plat::GetPrivateProfileString(section, ident, defaultValue, FileName());
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  // The message carries the name as given, not FullPath.
  if (!plat::WritePrivateProfileString(section, ident, value, FileName())) {
    throw EIniFileException("Unable to write to " + FileName());
  }
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& key : plat::GetPrivateProfileKeys(section, FileName()))
    strings.Add(key);
  strings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& name : plat::GetPrivateProfileSectionNames(FileName()))
    strings.Add(name);
  strings.EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  // Reads the whole section in one call instead of one ReadString per key as the base does.
  for (const auto& [key, value] : plat::GetPrivateProfileSection(section, FileName())) {
    strings.Add(key + "=" + value);
  }
  strings.EndUpdate();
}

void TIniFile::EraseSection(const std::string& section) {
  // Erase failures raise the same exception and message as write failures.
  if (!plat::ErasePrivateProfileSection(section, FileName())) {
    throw EIniFileException("Unable to write to " + FileName());
  }
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // As the system: a failure to delete is not reported.
  plat::DeletePrivateProfileKey(section, ident, FileName());
}
