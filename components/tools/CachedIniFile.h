// An ini file read once, when it is opened, and written once, by UpdateFile (also when it is freed): the
// settings object of a form placement, which reads or writes a few dozen keys per save or restore. It reads
// and writes with the profile rules of TIniFile (platform/sys/Profile.h), so the two see the same values.
#pragma once

#include <string>

#include "framework/rtl/IniFiles.h"
#include "platform/sys/Profile.h"

class CachedIniFile : public TCustomIniFile {
 public:
  // Reads the file now (a name without "/" lies in the Windows folder).
  explicit CachedIniFile(const std::string& fileName);
  // An ini over the given text, as if read from a file of that name; it writes nothing unless UpdateFile
  // is called (fuzzing, tests).
  CachedIniFile(const std::string& fileName, const std::string& text);
  // Writes out what changed (a file read from the disk only); a failure here is not reported (call
  // UpdateFile to learn of it).
  ~CachedIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) const override;
  // Refused names raise EIniFileException("Unable to write to <name>").
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStrings& strings) const override;
  void ReadSections(TStrings& strings) const override;
  void ReadSectionValues(const std::string& section, TStrings& strings) const override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  // Writes the file when something changed; EIniFileException("Unable to write to <name>") on failure.
  void UpdateFile() override;

  // The text the file would have after UpdateFile.
  std::string Text() const { return fFile.Text(); }

 private:
  plat::ProfileFile fFile;
  bool fFromText = false;
};
