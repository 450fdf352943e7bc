/*
 * Reads and writes desktop-entry files: only the keys of a leading "[Desktop Entry]" group are
 * kept, in file order. Values are unescaped on reading and escaped on writing. ReadDesktopEntry
 * reads at most kMaxDesktopEntrySize plus one bytes and hands the text to ParseDesktopEntry, which
 * splits it with ForEachLine and stores values through DesktopEntry::Set. FormatDesktopEntry is
 * the reverse, and WriteDesktopEntry replaces the file with its text. The Exec command line is
 * split by SplitExecLine, which also removes field codes, and joined by JoinExecLine, which quotes
 * each argument so that a split gives it back.
 */
#include "platform/sys/DesktopEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sys/FileHandle.h"

namespace plat {

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";
// Characters that make an Exec argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// Splits the text into lines (LF or CR LF), calling fn(line) until it returns false.
template <class Fn>
void ForEachLine(std::string_view text, Fn fn) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // When no '\n' is left, the rest of the text is the last line. A final '\n' produces no empty
    // extra line, because the loop stops once the text is empty.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!fn(line)) {
      return;
    }
  }
}

// Field codes of the Exec key, the deprecated ones included.
bool IsFieldCode(char c) {
  return std::string_view("fFuUickdDnNvm").find(c) != std::string_view::npos;
}

// Replaces "%%" by "%" and removes field codes; sets onlyCodes when nothing but codes was there.
std::string ExpandFieldCodes(const std::string& argument, bool& onlyCodes) {
  std::string out;
  bool sawCode = false;
  for (std::size_t i = 0; i < argument.size(); ++i) {
    char c = argument[i];
    // A '%' at the very end is kept as is, and "%x" with an unknown x keeps both characters. For
    // example, "a%fb" gives "ab", and "%%" gives "%".
    if (c == '%' && i + 1 < argument.size()) {
      char next = argument[++i];
      if (next == '%') {
        out += '%';
      } else if (IsFieldCode(next)) {
        sawCode = true;
      } else {
        out += c;
        out += next;
      }
      continue;
    }
    out += c;
  }
  // This is true only when a code was seen and nothing is left, as for "%U". It is false for
  // "x%U", for "%%" and for "".
  onlyCodes = sawCode && out.empty();
  return out;
}

}  // namespace

std::optional<std::string> DesktopEntry::Get(std::string_view key) const {
  for (const auto& [k, v] : fKeys) {
    if (k == key) {
      return v;
    }
  }
  return std::nullopt;
}

// An existing key is overwritten in place, and a new one is appended. This keeps the file's key
// order when it is written back.
void DesktopEntry::Set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : fKeys) {
    if (k == key) {
      v = value;
      return;
    }
  }
  fKeys.emplace_back(key, value);
}

std::string EscapeDesktopValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  bool leading = true;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case ' ':
        out += leading ? "\\s" : " ";
        break;
      default:
        out += c;
        break;
    }
    // `leading` stays true only while every character so far is a space, so only leading spaces
    // become "\s": "  a b" gives "\s\sa b". Plain leading spaces would be dropped, because the
    // parser skips blanks after '='.
    leading = leading && c == ' ';
  }
  return out;
}

std::string UnescapeDesktopValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    // A lone backslash at the end is kept. An unknown escape keeps both characters, so "\;" stays
    // "\;".
    if (c != '\\' || i + 1 == value.size()) {
      out += c;
      continue;
    }
    char next = value[++i];
    switch (next) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += c;
        out += next;
        break;
    }
  }
  return out;
}

DesktopEntryResult ParseDesktopEntry(std::string_view text, DesktopEntry& out) {
  out = DesktopEntry();
  if (text.size() > kMaxDesktopEntrySize) {
    return DesktopEntryResult::TooLarge;
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  // kBefore lasts until the first line that is neither blank nor a comment. A different first
  // group, or a key before any group, gives kRefused. A second group after ours gives kAfter. Both
  // kRefused and kAfter stop the scan, so "[Other]\n[Desktop Entry]" is refused.
  enum { kBefore, kInGroup, kAfter, kRefused } state = kBefore;
  ForEachLine(text, [&](std::string_view line) {
    std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == '#') {
      return true;
    }
    if (trimmed.front() == '[') {
      // The first group must be ours; the next one ends it.
      state = state == kBefore && trimmed == kGroup ? kInGroup : state == kBefore ? kRefused : kAfter;
      return state == kInGroup;
    }
    if (state == kBefore) {
      state = kRefused;  // a key before any group
      return false;
    }
    // The '=' is searched in the untrimmed line. The key is trimmed on both sides, but the value
    // loses only its leading blanks, so trailing blanks stay part of the value.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      return true;
    }
    std::string_view key = TrimBlanks(line.substr(0, eq));
    // Keys containing a bracket, such as Name[de], are skipped.
    if (key.empty() || key.find('[') != std::string_view::npos) {
      return true;
    }
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && IsBlank(value.front())) {
      value.remove_prefix(1);
    }
    // When a key appears twice, the first value wins.
    if (!out.Get(key)) {
      out.Set(std::string(key), UnescapeDesktopValue(value));
    }
    return true;
  });
  if (state == kBefore || state == kRefused) {
    out = DesktopEntry();
    return DesktopEntryResult::NotAnEntry;
  }
  return DesktopEntryResult::Ok;
}

std::string FormatDesktopEntry(const DesktopEntry& entry) {
  std::string text(kGroup);
  text += '\n';
  for (const auto& [key, value] : entry.Keys()) {
    text += key;
    text += '=';
    text += EscapeDesktopValue(value);
    text += '\n';
  }
  return text;
}

DesktopEntryResult ReadDesktopEntry(const std::string& path, DesktopEntry& out) {
  out = DesktopEntry();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? DesktopEntryResult::NotFound : DesktopEntryResult::IoError;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return DesktopEntryResult::IoError;
  }
  if (static_cast<std::size_t>(st.st_size) > kMaxDesktopEntrySize) {
    close(fd);
    return DesktopEntryResult::TooLarge;
  }
  // The buffer holds one byte more than the limit. A file that grew after fstat() still reads at
  // most kMaxDesktopEntrySize plus one bytes, and ParseDesktopEntry then returns TooLarge.
  std::string text(kMaxDesktopEntrySize + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    ssize_t n = read(fd, text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      close(fd);
      return DesktopEntryResult::IoError;
    }
    if (n == 0) {
      break;
    }
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  text.resize(size);
  return ParseDesktopEntry(text, out);
}

DesktopEntryResult WriteDesktopEntry(const std::string& path, const DesktopEntry& entry) {
  // A new file gets mode 0644. ENOENT and ENOTDIR map to NotFound, the same as in
  // ReadDesktopEntry.
  const int error =
      plat::ReplaceFileContents(path, FormatDesktopEntry(entry), {.mode = plat::NewFileMode(0644)});
  if (error == 0) {
    return DesktopEntryResult::Ok;
  }
  return error == ENOENT || error == ENOTDIR ? DesktopEntryResult::NotFound : DesktopEntryResult::IoError;
}

std::string QuoteExecArgument(std::string_view argument) {
  // An empty argument is quoted so that SplitExecLine keeps it. Every '%' is doubled, quoted or
  // not, so that ExpandFieldCodes turns it back into one '%'. For example, 50% off becomes "50%%
  // off", with the quotes.
  bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  std::string out;
  if (quote) {
    out += '"';
  }
  for (char c : argument) {
    // Inside quotes only '"', '`', '$' and '\' get a backslash. SplitExecLine drops that backslash
    // and keeps the character after it.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      out += '\\';
    }
    out += c;
    if (c == '%') {
      out += '%';
    }
  }
  if (quote) {
    out += '"';
  }
  return out;
}

std::string JoinExecLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) {
      line += ' ';
    }
    line += QuoteExecArgument(a);
  }
  return line;
}

std::vector<std::string> SplitExecLine(std::string_view exec) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < exec.size()) {
    if (IsBlank(exec[i]) || exec[i] == '\n') {
      ++i;
      continue;
    }
    std::string arg;
    bool quoted = false;
    while (i < exec.size() && !IsBlank(exec[i]) && exec[i] != '\n') {
      if (exec[i] != '"') {
        arg += exec[i++];
        continue;
      }
      quoted = true;
      // Inside quotes a backslash takes the next character literally. An unclosed quote runs to
      // the end of the line.
      for (++i; i < exec.size() && exec[i] != '"'; ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
          ++i;
        }
        arg += exec[i];
      }
      if (i < exec.size()) {
        ++i;  // the closing quote
      }
    }
    bool onlyCodes = false;
    std::string expanded = ExpandFieldCodes(arg, onlyCodes);
    // An unquoted argument made only of field codes is dropped, so "app %U" gives just ["app"]. A
    // quoted one is kept, even when it expands to "".
    if (!onlyCodes || quoted) {
      args.push_back(std::move(expanded));
    }
  }
  return args;
}

}  // namespace plat
