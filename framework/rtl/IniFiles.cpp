#include "framework/rtl/IniFiles.h"

#include "framework/rtl/SysUtils.h"
#include "platform/sys/Profile.h"

TIniFile::TIniFile(const std::string& fileName) : fFileName(fileName) {}

std::string TIniFile::FullPath() const { return plat::ProfileFilePath(fFileName); }

bool TIniFile::SectionExists(const std::string& section) const {
  return !plat::GetPrivateProfileKeys(section, fFileName).empty();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  std::string value;
  return plat::GetPrivateProfileValue(section, ident, value, fFileName);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const {
  return plat::GetPrivateProfileString(section, ident, defaultValue, fFileName);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  if (!plat::WritePrivateProfileString(section, ident, value, fFileName)) {
    throw EIniFileException("Unable to write to " + fFileName);
  }
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const {
  return StrToIntDef(ReadString(section, ident, ""), defaultValue);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TIniFile::ReadFloat(const std::string& section, const std::string& ident, double defaultValue) const {
  double value = 0;
  return TryStrToFloat(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TIniFile::ReadDate(const std::string& section, const std::string& ident, TDateTime defaultValue) const {
  TDateTime value = 0;
  return TryStrToDate(ReadString(section, ident, ""), value) ? value : defaultValue;
}

TDateTime TIniFile::ReadDateTime(const std::string& section, const std::string& ident,
                                 TDateTime defaultValue) const {
  TDateTime value = 0;
  return TryStrToDateTime(ReadString(section, ident, ""), value) ? value : defaultValue;
}

TDateTime TIniFile::ReadTime(const std::string& section, const std::string& ident, TDateTime defaultValue) const {
  TDateTime value = 0;
  return TryStrToTime(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TIniFile::WriteDate(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

void TIniFile::WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

void TIniFile::WriteTime(const std::string& section, const std::string& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& key : plat::GetPrivateProfileKeys(section, fFileName)) strings.Add(key);
  strings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& name : plat::GetPrivateProfileSectionNames(fFileName)) strings.Add(name);
  strings.EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& [key, value] : plat::GetPrivateProfileSection(section, fFileName)) {
    strings.Add(key + "=" + value);
  }
  strings.EndUpdate();
}

void TIniFile::EraseSection(const std::string& section) {
  if (!plat::ErasePrivateProfileSection(section, fFileName)) {
    throw EIniFileException("Unable to write to " + fFileName);
  }
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // As the system: a failure to delete is not reported.
  plat::DeletePrivateProfileKey(section, ident, fFileName);
}
