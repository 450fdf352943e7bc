// Profile (ini) files, as the system's profile functions read and write them: "[section]" lines open
// sections, "key=value" lines hold values, lines beginning with ";" are comments. Sections and keys compare
// case-insensitively (ASCII) and are trimmed; values are trimmed and one pair of enclosing double or single
// quotes is stripped. The first of duplicated sections or keys counts. Lines without "=" and lines before
// the first section are kept but hold no value. A UTF-8 byte-order mark is ignored; CR LF, LF and lone CR
// end lines.
//
// Every read reads the file anew; every change rewrites it whole through a temporary file and a rename,
// keeping every unrelated line byte for byte and in its place, and the file's permission bits. New lines
// take the line end of the file (CR LF for a new file). A file name without "/" lies in the Windows folder
// ($XDG_CONFIG_HOME/vantorel/, created on demand); files created there get mode 0600, others 0666 before
// the umask. These calls never throw: reads of a missing or unreadable file give the defaults, writes
// return false (with the reason in *error when given).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// Files larger than this read as empty and are not rewritten.
inline constexpr std::size_t kMaxProfileFileSize = 16 << 20;

// The Windows folder with a trailing "/" ($XDG_CONFIG_HOME/vantorel/, else ~/.config/vantorel/). Not
// created here.
std::string WindowsFolder();
// The path a profile file name stands for: names with a "/" unchanged, others in WindowsFolder().
std::string ProfileFilePath(const std::string& fileName);

// The value of key in section, or defaultValue when the file, section or key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName);
// True and the value when the key exists (also with an empty value).
bool GetPrivateProfileValue(const std::string& section, const std::string& key, std::string& value,
                            const std::string& fileName);
// The value read as a decimal integer (optional sign, digits up to the first other character, as the
// system reads it); defaultValue when missing or when it does not begin with a number.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& fileName);
// Section names in file order (each once, as first spelled).
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& fileName);
bool PrivateProfileSectionExists(const std::string& section, const std::string& fileName);
// The keys of a section in file order (each once, as first spelled).
std::vector<std::string> GetPrivateProfileKeys(const std::string& section, const std::string& fileName);
// The key and value pairs of a section in file order (the first of duplicated keys).
std::vector<std::pair<std::string, std::string>> GetPrivateProfileSection(const std::string& section,
                                                                          const std::string& fileName);

// Sets key in section to value, replacing the key's line in place, or adding it after the section's
// last value, or adding the section at the end of the file. Section and key must be non-empty after
// trimming and, like the value, hold no line end, and the key no "=" (else false).
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& fileName, std::string* error = nullptr);
// Removes the key's lines from the section (true also when there was none).
bool DeletePrivateProfileKey(const std::string& section, const std::string& key, const std::string& fileName,
                             std::string* error = nullptr);
// Removes the section: its header and every line up to the next section (true also when there was none).
bool ErasePrivateProfileSection(const std::string& section, const std::string& fileName,
                                std::string* error = nullptr);

// A profile file read once and written once, for code that reads or changes many values in a row: the
// rules above, applied to the lines held in memory. Save rewrites the file, keeping every unrelated line,
// when something changed since it was read or last saved.
class ProfileFile {
 public:
  // Reads the file; a missing, unreadable or too large file reads as empty.
  explicit ProfileFile(std::string fileName);
  // A file of that name whose current content is `content` (not read from the disk).
  static ProfileFile FromText(const std::string& fileName, const std::string& content);
  ~ProfileFile();
  ProfileFile(ProfileFile&&) noexcept;
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  const std::string& FileName() const { return fFileName; }
  bool GetValue(const std::string& section, const std::string& key, std::string& value) const;
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue) const;
  std::vector<std::string> SectionNames() const;
  bool SectionExists(const std::string& section) const;
  std::vector<std::pair<std::string, std::string>> Section(const std::string& section) const;

  // The same rules as WritePrivateProfileString; false (nothing changed) for a refused entry.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   std::string* error = nullptr);
  void DeleteKey(const std::string& section, const std::string& key);
  void EraseSection(const std::string& section);

  bool Modified() const { return fModified; }
  // The file's text as it would be saved.
  std::string Text() const;
  // Writes the file when modified; false with the reason on failure.
  bool Save(std::string* error = nullptr);

 private:
  struct Lines;
  ProfileFile(std::string fileName, int);
  std::string fFileName;
  std::unique_ptr<Lines> fLines;
  bool fModified = false;
};

}  // namespace plat
