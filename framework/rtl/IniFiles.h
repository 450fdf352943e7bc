// Ini files on the platform's profile functions (platform/sys/Profile.h): sections and keys compare
// case-insensitively, values are trimmed and one pair of enclosing quotes is stripped on reading, Booleans
// are written as "0"/"1". Every call reads or rewrites the file (no caching), so several objects and
// programs can share one file; rewrites keep unrelated lines, comments and their order. A file name
// without "/" lies in the Windows folder ($XDG_CONFIG_HOME/vantorel/, created on demand); files written
// there get mode 0600.
#pragma once

#include <string>

#include "framework/rtl/Classes.h"
#include "framework/rtl/DateTime.h"

class TIniFile {
 public:
  explicit TIniFile(const std::string& fileName);
  virtual ~TIniFile() = default;

  // The name as given.
  const std::string& FileName() const { return fFileName; }
  // The full path the profile functions use.
  std::string FullPath() const;

  // As the system: a section exists when it holds at least one key.
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& defaultValue) const;
  // Failures to write raise EIniFileException("Unable to write to name").
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  // Decimal, or hexadecimal behind "0x"/"0X" (and "$"); anything else gives the default.
  int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  // Any integer: non-zero is true; anything else gives the default.
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
  void WriteBool(const std::string& section, const std::string& ident, bool value);
  // Read with StrToFloat (the process's format settings); anything else gives the default.
  double ReadFloat(const std::string& section, const std::string& ident, double defaultValue) const;
  void WriteFloat(const std::string& section, const std::string& ident, double value);
  TDateTime ReadDate(const std::string& section, const std::string& ident, TDateTime defaultValue) const;
  TDateTime ReadDateTime(const std::string& section, const std::string& ident, TDateTime defaultValue) const;
  TDateTime ReadTime(const std::string& section, const std::string& ident, TDateTime defaultValue) const;
  void WriteDate(const std::string& section, const std::string& ident, TDateTime value);
  void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value);
  void WriteTime(const std::string& section, const std::string& ident, TDateTime value);

  // The keys of a section, in file order (strings replaces its contents).
  void ReadSection(const std::string& section, TStrings& strings) const;
  // The section names, in file order.
  void ReadSections(TStrings& strings) const;
  // "key=value" for every key of the section, values as ReadString gives them.
  void ReadSectionValues(const std::string& section, TStrings& strings) const;
  // Raises EIniFileException when the file cannot be rewritten; DeleteKey ignores failures, as the system.
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& ident);
  // Nothing to do: every write reaches the file at once.
  void UpdateFile() {}

 private:
  std::string fFileName;
};

OSTWICK_EXCEPTION_CLASS(EIniFileException, Exception);
