// Ini files. TCustomIniFile is the system's abstract settings file: typed reads and writes built on
// ReadString/WriteString, so other stores (a registry-backed one) can derive from it.
//
// TIniFile works on the platform's profile functions (platform/sys/Profile.h): sections and keys compare
// case-insensitively, values are trimmed and one pair of enclosing quotes is stripped on reading, Booleans
// are written as "0"/"1". Every call reads or rewrites the file (no caching), so several objects and
// programs can share one file; rewrites keep unrelated lines, comments and their order. A file name
// without "/" lies in the Windows folder ($XDG_CONFIG_HOME/vantorel/, created on demand); files written
// there get mode 0600.
#pragma once

#include <string>

#include "framework/rtl/Classes.h"
#include "framework/rtl/DateTime.h"

OSTWICK_EXCEPTION_CLASS(EIniFileException, Exception);

class TCustomIniFile {
 public:
  explicit TCustomIniFile(const std::string& fileName) : fFileName(fileName) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  // The name as given.
  const std::string& FileName() const { return fFileName; }

  // As the system: a section exists when it holds at least one key.
  virtual bool SectionExists(const std::string& section) const;
  virtual bool ValueExists(const std::string& section, const std::string& ident) const;

  virtual std::string ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const = 0;
  // Failures to write raise EIniFileException("Unable to write to name").
  virtual void WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) = 0;
  // Decimal, or hexadecimal behind "0x"/"0X" (and "$"); anything else gives the default.
  virtual int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
  virtual void WriteInteger(const std::string& section, const std::string& ident, int value);
  // Any integer: non-zero is true; anything else gives the default.
  virtual bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
  virtual void WriteBool(const std::string& section, const std::string& ident, bool value);
  // Read with StrToFloat (the process's format settings); anything else gives the default.
  virtual double ReadFloat(const std::string& section, const std::string& ident, double defaultValue) const;
  virtual void WriteFloat(const std::string& section, const std::string& ident, double value);
  // Read with StrToDate/StrToDateTime/StrToTime, written with DateToStr/DateTimeToStr/TimeToStr.
  virtual TDateTime ReadDate(const std::string& section, const std::string& ident,
                             TDateTime defaultValue) const;
  virtual TDateTime ReadDateTime(const std::string& section, const std::string& ident,
                                 TDateTime defaultValue) const;
  virtual TDateTime ReadTime(const std::string& section, const std::string& ident,
                             TDateTime defaultValue) const;
  virtual void WriteDate(const std::string& section, const std::string& ident, TDateTime value);
  virtual void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value);
  virtual void WriteTime(const std::string& section, const std::string& ident, TDateTime value);

  // The keys of a section, in file order (strings replaces its contents).
  virtual void ReadSection(const std::string& section, TStrings& strings) const = 0;
  // The section names, in file order.
  virtual void ReadSections(TStrings& strings) const = 0;
  // "key=value" for every key of the section, values as ReadString gives them.
  virtual void ReadSectionValues(const std::string& section, TStrings& strings) const;
  // Raises EIniFileException when the file cannot be rewritten; DeleteKey ignores failures, as the system.
  virtual void EraseSection(const std::string& section) = 0;
  virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
  // Writes out what is cached (nothing for TIniFile: every write reaches the file at once).
  virtual void UpdateFile() = 0;

 private:
  std::string fFileName;
};

class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(const std::string& fileName);

  // The full path the profile functions use.
  std::string FullPath() const;

  bool SectionExists(const std::string& section) const override;
  bool ValueExists(const std::string& section, const std::string& ident) const override;
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) const override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStrings& strings) const override;
  void ReadSections(TStrings& strings) const override;
  void ReadSectionValues(const std::string& section, TStrings& strings) const override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override {}
};
