// Profile (ini) files.
#include "platform/sys/Profile.h"

#include "platform/core/Ascii.h"
#include "platform/sys/FileHandle.h"
#include "platform/sys/ShellFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace plat {

namespace {

// Other covers blank lines, comments, text without '=' and keys whose name is empty.
enum class LineKind { Other, Section, Key };

struct Line {
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
  LineKind kind = LineKind::Other;
  std::string name;   // section name or key, trimmed
  std::string value;  // a key's value, trimmed, not unquoted
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string TrimText(const std::string& s) {
  std::size_t first = 0, last = s.size();
  while (first < last && IsBlank(s[first])) {
    ++first;
  }
  while (last > first && IsBlank(s[last - 1])) {
    --last;
  }
  return s.substr(first, last - first);
}

// Only a matching pair of the same quote is removed: "\"x\"" gives x, while "'x\"" and a lone "\""
// stay as they are.
std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The byte order mark is skipped only for classifying the first line; `text` keeps it, so it is
// written back unchanged.
void Classify(Line& line, bool first) {
  std::string text = line.text;
  if (first && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text.erase(0, 3);
  }
  std::string trimmed = TrimText(text);
  // Lines starting with ';' are comments and stay Other.
  if (trimmed.empty() || trimmed[0] == ';') {
    return;
  }
  if (trimmed[0] == '[') {
    std::size_t close = trimmed.find(']');
    line.kind = LineKind::Section;
    // A header with no ']' takes the rest of the line as its name, so "[abc" names section "abc".
    line.name = TrimText(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return;
  }
  // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
  std::size_t equals = trimmed.find('=');
  if (equals == std::string::npos) {
    return;
  }
  line.kind = LineKind::Key;
  line.name = TrimText(trimmed.substr(0, equals));
  line.value = TrimText(trimmed.substr(equals + 1));
  if (line.name.empty()) {
    line.kind = LineKind::Other;
  }
}

// A CR LF pair is one line end, and a lone CR or LF is one too. For example "a\r\rb" gives the
// lines "a" (CR), "" (CR) and "b" (no end).
std::vector<Line> Parse(const std::string& content) {
  std::vector<Line> lines;
  std::size_t i = 0;
  while (i < content.size()) {
    Line line;
    std::size_t end = content.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      line.text = content.substr(i);
      i = content.size();
    } else {
      line.text = content.substr(i, end - i);
      std::size_t endLength =
          (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ? 2 : 1;
      line.end = content.substr(end, endLength);
      i = end + endLength;
    }
    // Only the first line is told it may carry a byte order mark.
    Classify(line, lines.empty());
    lines.push_back(std::move(line));
  }
  return lines;
}

// Reads the whole file. A missing file is empty content; other failures return false.
bool ReadContent(const std::string& path, std::string& content, std::string* error) {
  content.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      return true;
    }
    if (error) {
      *error = std::strerror(errno);
    }
    return false;
  }
  struct stat st {};
  // Directories and files over kMaxProfileFileSize are refused before any reading.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) > kMaxProfileFileSize) {
    if (error) {
      *error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "the file is too large";
    }
    close(fd);
    return false;
  }
  content.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (true) {
    if (done == content.size()) {
      // Reading goes on until read returns 0, so a file that grows after fstat is still read in
      // full, in 4096-byte steps, up to the size limit.
      content.resize(done + 4096);  // the file may have grown
    }
    ssize_t n = read(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      if (error) {
        *error = std::strerror(errno);
      }
      close(fd);
      return false;
    }
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
    if (done > kMaxProfileFileSize) {
      if (error) {
        *error = "the file is too large";
      }
      close(fd);
      return false;
    }
  }
  content.resize(done);
  close(fd);
  return true;
}

// Any read failure gives no lines, so readers treat an unreadable file like a missing or empty
// one.
std::vector<Line> Load(const std::string& fileName) {
  std::string content;
  if (!ReadContent(ProfileFilePath(fileName), content, nullptr)) {
    return {};
  }
  return Parse(content);
}

// The index of the first section's header named section, or -1.
long FindSection(const std::vector<Line>& lines, const std::string& section) {
  std::string name = TrimText(section);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == LineKind::Section && plat::SameAscii(lines[i].name, name)) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

// One past the last line of the section whose header is at `header`.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
  // A section runs up to the next header of any name, or to the end of the file.
  std::size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != LineKind::Section) {
    ++i;
  }
  return i;
}

const Line* FindKey(const std::vector<Line>& lines, const std::string& section, const std::string& key) {
  long header = FindSection(lines, section);
  if (header < 0) {
    return nullptr;
  }
  std::string name = TrimText(key);
  std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    // With duplicate keys, the first one in the first matching section wins.
    if (lines[i].kind == LineKind::Key && plat::SameAscii(lines[i].name, name)) {
      return &lines[i];
    }
  }
  return nullptr;
}

// A bare name lives in WindowsFolder(); anything with a '/' is used as the path given.
bool InWindowsFolder(const std::string& fileName) {
  return fileName.find('/') == std::string::npos;
}

bool MakeFolders(const std::string& folder) {
  std::string path;
  for (std::size_t i = 0; i <= folder.size(); ++i) {
    // Each prefix ending before a '/' is created in turn, as is the full path. For "/a/b" that
    // means "/a" and then "/a/b"; the leading '/' alone is skipped.
    if (i == folder.size() || (folder[i] == '/' && i > 0)) {
      path = folder.substr(0, i);
      struct stat st {};
      if (stat(path.c_str(), &st) != 0) {
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
          return false;
        }
      } else if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
      }
    }
  }
  return true;
}

// New lines copy the first line end found in the file; a file with none uses CR LF.
std::string EndOf(const std::vector<Line>& lines) {
  for (const auto& line : lines) {
    if (!line.end.empty()) {
      return line.end;
    }
  }
  return "\r\n";
}

// Rewrites the file through a temporary file in its folder and a rename.
bool Save(const std::string& fileName, const std::vector<Line>& lines, std::string* error) {
  auto fail = [&](const std::string& reason) {
    if (error) {
      *error = reason;
    }
    return false;
  };
  const std::string path = ProfileFilePath(fileName);
  // WindowsFolder() ends in '/', which is cut off before the folders are created.
  if (InWindowsFolder(fileName) && !MakeFolders(WindowsFolder().substr(0, WindowsFolder().size() - 1))) {
    return fail(std::strerror(errno));
  }
  std::string content;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A lone CR that a removal left right before an empty line ended by LF would read as one CR LF with
    // it, and that line would be gone: it is written as CR LF.
    const bool joins = lines[i].end == "\r" && i + 1 < lines.size() && lines[i + 1].text.empty() &&
                       lines[i + 1].end.rfind('\n', 0) == 0;
    // For the lines "a" (ended by CR) and "" (ended by LF) this writes "a\r\n\n", which reads back
    // as the same two lines.
    content += lines[i].text + (joins ? std::string("\r\n") : lines[i].end);
  }
  // Written through a symbolic link to its target; a file that exists keeps its bits, a new one gets those of
  // its place less the umask.
  plat::ReplaceOptions options;
  options.mode = plat::NewFileMode(InWindowsFolder(fileName) ? 0600 : 0666);
  options.keepExistingMode = true;
  options.followLinks = true;
  if (const int reason = plat::ReplaceFileContents(path, content, options)) {
    return fail(std::strerror(reason));
  }
  return true;
}

// Unlike Load, read failures are reported here; this keeps a write from replacing an unreadable
// file with just the new entry.
bool LoadForChange(const std::string& fileName, std::vector<Line>& lines, std::string* error) {
  std::string content;
  if (!ReadContent(ProfileFilePath(fileName), content, error)) {
    return false;
  }
  lines = Parse(content);
  return true;
}

bool HasLineEnd(const std::string& s) {
  return s.find_first_of("\r\n") != std::string::npos;
}

// The checks keep the entry on one line that reads back as written. A line end would split it, and
// a '=' in the key would move the split point. A ']' would cut the section name short, and a key
// starting with '[' or ';' would read back as a header or a comment.
bool ValidEntry(const std::string& section, const std::string& key, const std::string& value,
                std::string* error) {
  const std::string sectionName = TrimText(section), keyName = TrimText(key);
  if (sectionName.empty() || keyName.empty() || HasLineEnd(section) || HasLineEnd(key) || HasLineEnd(value) ||
      keyName.find('=') != std::string::npos || sectionName.find(']') != std::string::npos ||
      keyName[0] == '[' || keyName[0] == ';') {
    if (error) {
      *error = "invalid section, key or value";
    }
    return false;
  }
  return true;
}

// Sets a valid entry in the lines: in place, after the section's last value, or in a new section.
void SetKeyIn(std::vector<Line>& lines, const std::string& section, const std::string& key,
              const std::string& value) {
  const std::string sectionName = TrimText(section), keyName = TrimText(key);
  const std::string end = EndOf(lines);
  long header = FindSection(lines, sectionName);
  if (header < 0) {
    // The old last line gets an end so the new section header starts on its own line.
    if (!lines.empty() && lines.back().end.empty()) {
      lines.back().end = end;
    }
    // One blank line separates the new section from non-blank text before it.
    if (!lines.empty() && !TrimText(lines.back().text).empty()) {
      lines.push_back(Line{"", end, LineKind::Other, "", ""});
    }
    lines.push_back(Line{"[" + sectionName + "]", end, LineKind::Section, sectionName, ""});
    lines.push_back(Line{keyName + "=" + value, end, LineKind::Key, keyName, value});
    return;
  }
  std::size_t sectionEnd = SectionEnd(lines, static_cast<std::size_t>(header));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < sectionEnd; ++i) {
    if (lines[i].kind == LineKind::Key && plat::SameAscii(lines[i].name, keyName)) {
      // Rewritten as name=value, so any spacing around the old '=' is lost while the line end is
      // kept.
      lines[i].text = lines[i].name + "=" + value;
      lines[i].value = value;
      return;
    }
  }
  // A new key goes after the section's last line that is not blank, ended as that line is: the line after
  // it then follows the same line end as before (a lone CR before an empty line ended by LF would read as
  // one CR LF, and that line would be gone).
  std::size_t at = sectionEnd;
  // Example: header at 2, "a=1" at 3, a blank line at 4 and the next header at 5. Then sectionEnd
  // is 5, `at` steps back to 4, and the new key goes at 4, ahead of the blank line. With only a
  // header, `at` is the line after it.
  while (at > static_cast<std::size_t>(header) + 1 && TrimText(lines[at - 1].text).empty()) {
    --at;
  }
  if (lines[at - 1].end.empty()) {
    lines[at - 1].end = end;
  }
  lines.insert(lines.begin() + static_cast<long>(at),
               Line{keyName + "=" + value, lines[at - 1].end, LineKind::Key, keyName, value});
}

// Removes the key's lines from the section; true when there were some.
bool DeleteKeyIn(std::vector<Line>& lines, const std::string& section, const std::string& key) {
  long header = FindSection(lines, section);
  if (header < 0) {
    return false;
  }
  std::string keyName = TrimText(key);
  std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
  bool changed = false;
  // Walking backwards keeps the indices of the lines still to be checked valid after each erase;
  // every duplicate in the first matching section goes.
  for (std::size_t i = end; i-- > static_cast<std::size_t>(header) + 1;) {
    if (lines[i].kind == LineKind::Key && plat::SameAscii(lines[i].name, keyName)) {
      lines.erase(lines.begin() + static_cast<long>(i));
      changed = true;
    }
  }
  return changed;
}

// Removes every section of that name with its lines; true when there was one.
bool EraseSectionIn(std::vector<Line>& lines, const std::string& section) {
  bool changed = false;
  // The search restarts after each erase, so every section with that name is removed, not only the
  // first.
  for (long header = FindSection(lines, section); header >= 0; header = FindSection(lines, section)) {
    std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
    lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(end));
    changed = true;
  }
  return changed;
}

std::vector<std::string> SectionNamesIn(const std::vector<Line>& lines) {
  std::vector<std::string> names;
  for (const auto& line : lines) {
    if (line.kind != LineKind::Section) {
      continue;
    }
    bool seen = false;
    for (const auto& name : names) {
      // Duplicate headers are listed once, in the spelling of their first occurrence.
      seen = seen || plat::SameAscii(name, line.name);
    }
    if (!seen) {
      names.push_back(line.name);
    }
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> SectionIn(const std::vector<Line>& lines,
                                                           const std::string& section) {
  std::vector<std::pair<std::string, std::string>> pairs;
  long header = FindSection(lines, section);
  if (header < 0) {
    return pairs;
  }
  std::size_t end = SectionEnd(lines, static_cast<std::size_t>(header));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    if (lines[i].kind != LineKind::Key) {
      continue;
    }
    bool seen = false;
    for (const auto& pair : pairs) {
      seen = seen || plat::SameAscii(pair.first, lines[i].name);
    }
    if (!seen) {
      // Only the first value of a duplicated key is kept, unquoted as GetValue returns it.
      pairs.emplace_back(lines[i].name, Unquote(lines[i].value));
    }
  }
  return pairs;
}

}  // namespace

std::string WindowsFolder() {
  return XdgConfigHome() + "/vantorel/";
}

std::string ProfileFilePath(const std::string& fileName) {
  return InWindowsFolder(fileName) ? WindowsFolder() + fileName : fileName;
}

bool GetPrivateProfileValue(const std::string& section, const std::string& key, std::string& value,
                            const std::string& fileName) {
  std::vector<Line> lines = Load(fileName);
  const Line* line = FindKey(lines, section, key);
  if (!line) {
    return false;
  }
  // Each call reads and parses the file again, so it sees changes made between calls.
  value = Unquote(line->value);
  return true;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName) {
  std::string value;
  return GetPrivateProfileValue(section, key, value, fileName) ? value : defaultValue;
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& fileName) {
  std::string value;
  if (!GetPrivateProfileValue(section, key, value, fileName)) {
    return defaultValue;
  }
  std::size_t i = 0;
  bool negative = false;
  // Example: "-5" gives n = 5. The result is negated to -5, passes through uint32 as 4294967291
  // and comes back as -5.
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
    negative = value[i++] == '-';
  }
  if (i >= value.size() || value[i] < '0' || value[i] > '9') {
    return defaultValue;
  }
  long long n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Large numbers are clamped at 0xFFFFFFFF, which comes out as -1 after the casts below.
    if (n > 0xFFFFFFFFLL) {
      n = 0xFFFFFFFFLL;
    }
  }
  return static_cast<int>(static_cast<std::uint32_t>(negative ? -n : n));
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& fileName) {
  return SectionNamesIn(Load(fileName));
}

bool PrivateProfileSectionExists(const std::string& section, const std::string& fileName) {
  return FindSection(Load(fileName), section) >= 0;
}

std::vector<std::pair<std::string, std::string>> GetPrivateProfileSection(const std::string& section,
                                                                          const std::string& fileName) {
  return SectionIn(Load(fileName), section);
}

std::vector<std::string> GetPrivateProfileKeys(const std::string& section, const std::string& fileName) {
  std::vector<std::string> keys;
  for (auto& pair : GetPrivateProfileSection(section, fileName)) {
    keys.push_back(std::move(pair.first));
  }
  return keys;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& fileName, std::string* error) {
  if (!ValidEntry(section, key, value, error)) {
    return false;
  }
  std::vector<Line> lines;
  if (!LoadForChange(fileName, lines, error)) {
    return false;
  }
  SetKeyIn(lines, section, key, value);
  return Save(fileName, lines, error);
}

bool DeletePrivateProfileKey(const std::string& section, const std::string& key, const std::string& fileName,
                             std::string* error) {
  std::vector<Line> lines;
  if (!LoadForChange(fileName, lines, error)) {
    return false;
  }
  // Nothing is written when no key was removed, so a missing file is not created.
  return DeleteKeyIn(lines, section, key) ? Save(fileName, lines, error) : true;
}

bool ErasePrivateProfileSection(const std::string& section, const std::string& fileName, std::string* error) {
  std::vector<Line> lines;
  if (!LoadForChange(fileName, lines, error)) {
    return false;
  }
  return EraseSectionIn(lines, section) ? Save(fileName, lines, error) : true;
}

// ---------------------------------------------------------------------------------------------------
// ProfileFile

struct ProfileFile::Lines {
  // Kept behind a pointer so ProfileFile can be moved without the Line type appearing in the
  // header.
  std::vector<Line> lines;
};

ProfileFile::ProfileFile(std::string fileName)
    : fFileName(std::move(fileName)), fLines(std::make_unique<Lines>()) {
  fLines->lines = Load(fFileName);
}

ProfileFile ProfileFile::FromText(const std::string& fileName, const std::string& content) {
  // The int overload does not read from disk, so the lines come only from `content`.
  ProfileFile file(fileName, 0);
  // Text over the size limit is treated as an empty file, just as a read would refuse it.
  file.fLines->lines = Parse(content.size() > kMaxProfileFileSize ? std::string() : content);
  return file;
}

ProfileFile::ProfileFile(std::string fileName, int)
    : fFileName(std::move(fileName)), fLines(std::make_unique<Lines>()) {}

ProfileFile::~ProfileFile() = default;
ProfileFile::ProfileFile(ProfileFile&&) noexcept = default;

bool ProfileFile::GetValue(const std::string& section, const std::string& key, std::string& value) const {
  const Line* line = FindKey(fLines->lines, section, key);
  if (!line) {
    return false;
  }
  value = Unquote(line->value);
  return true;
}

std::string ProfileFile::GetString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
  std::string value;
  return GetValue(section, key, value) ? value : defaultValue;
}

std::vector<std::string> ProfileFile::SectionNames() const {
  return SectionNamesIn(fLines->lines);
}

bool ProfileFile::SectionExists(const std::string& section) const {
  return FindSection(fLines->lines, section) >= 0;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::Section(const std::string& section) const {
  return SectionIn(fLines->lines, section);
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& value,
                              std::string* error) {
  if (!ValidEntry(section, key, value, error)) {
    return false;
  }
  SetKeyIn(fLines->lines, section, key, value);
  fModified = true;
  return true;
}

void ProfileFile::DeleteKey(const std::string& section, const std::string& key) {
  // The removal is written first so it always runs; with `fModified ||` first, it would be skipped
  // once the flag is set.
  fModified = DeleteKeyIn(fLines->lines, section, key) || fModified;
}

void ProfileFile::EraseSection(const std::string& section) {
  fModified = EraseSectionIn(fLines->lines, section) || fModified;
}

// Lines are joined with their stored ends, without the CR LF adjustment that saving makes.
std::string ProfileFile::Text() const {
  std::string content;
  for (const auto& line : fLines->lines) {
    content += line.text + line.end;
  }
  return content;
}

bool ProfileFile::Save(std::string* error) {
  if (!fModified) {
    return true;
  }
  // The flag is cleared only after a successful write, so a failed Save can be retried later.
  if (!plat::Save(fFileName, fLines->lines, error)) {
    return false;
  }
  fModified = false;
  return true;
}

}  // namespace plat
