// An ini file read once and written once.
#include "components/tools/CachedIniFile.h"

// Reads the named file at construction; changes stay in fFile until Save.
CachedIniFile::CachedIniFile(const std::string& fileName) : TCustomIniFile(fileName), fFile(fileName) {}

// fFromText keeps the destructor from saving this text over a file of the same name.
CachedIniFile::CachedIniFile(const std::string& fileName, const std::string& text)
    : TCustomIniFile(fileName), fFile(plat::ProfileFile::FromText(fileName, text)), fFromText(true) {}

CachedIniFile::~CachedIniFile() {
  if (!fFromText) {
    fFile.Save();
  }
}

std::string CachedIniFile::ReadString(const std::string& section, const std::string& ident,
                                      const std::string& defaultValue) const {
  // Reads come from the copy cached at opening, not from the disk.
  return fFile.GetString(section, ident, defaultValue);
}

void CachedIniFile::WriteString(const std::string& section, const std::string& ident,
                                const std::string& value) {
  // WriteString returns false for names that the profile rules refuse.
  if (!fFile.WriteString(section, ident, value)) {
    throw EIniFileException("Unable to write to " + FileName());
  }
}

void CachedIniFile::ReadSection(const std::string& section, TStrings& strings) const {
  strings.BeginUpdate();
  // The list is cleared inside BeginUpdate and EndUpdate, so an unknown section leaves it empty.
  strings.Clear();
  for (const auto& pair : fFile.Section(section)) {
    strings.Add(pair.first);
  }
  strings.EndUpdate();
}

void CachedIniFile::ReadSections(TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& name : fFile.SectionNames()) {
    strings.Add(name);
  }
  strings.EndUpdate();
}

void CachedIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& pair : fFile.Section(section)) {
    // Each line is key=value; for example, key Left with value 10 gives "Left=10".
    strings.Add(pair.first + "=" + pair.second);
  }
  strings.EndUpdate();
}

void CachedIniFile::EraseSection(const std::string& section) {
  // Erasing and deleting change only the cached copy; the disk file changes at UpdateFile or
  // destruction.
  fFile.EraseSection(section);
}

void CachedIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  fFile.DeleteKey(section, ident);
}

void CachedIniFile::UpdateFile() {
  if (!fFile.Save()) {
    throw EIniFileException("Unable to write to " + FileName());
  }
}
