// Desktop entry files (".desktop"), the Linux shortcut format: the keys of the "[Desktop Entry]" group
// with their string escapes, and the Exec line's argument quoting and field codes.
//
// Reading is lenient and bounded: comments, blank lines, other groups and localized keys ("Name[fr]")
// are passed over, lines without "=" are ignored, the first of two equal keys wins. A text whose first
// group is not "[Desktop Entry]" (or that has no group) is not a desktop entry. Files larger than
// kMaxDesktopEntrySize are refused before they are read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

inline constexpr std::size_t kMaxDesktopEntrySize = 1 << 20;

// The keys of the "[Desktop Entry]" group in file order, values unescaped.
class DesktopEntry {
 public:
  std::optional<std::string> Get(std::string_view key) const;
  // Replaces the value of an existing key or appends the key.
  void Set(const std::string& key, const std::string& value);
  const std::vector<std::pair<std::string, std::string>>& Keys() const { return fKeys; }

 private:
  std::vector<std::pair<std::string, std::string>> fKeys;
};

enum class DesktopEntryResult { Ok, NotFound, IoError, TooLarge, NotAnEntry };

DesktopEntryResult ParseDesktopEntry(std::string_view text, DesktopEntry& out);
// The group header and one "Key=value" line per key, values escaped.
std::string FormatDesktopEntry(const DesktopEntry& entry);

DesktopEntryResult ReadDesktopEntry(const std::string& path, DesktopEntry& out);
// Writes through a temporary file in the same folder renamed over path (mode 0644 less the umask).
DesktopEntryResult WriteDesktopEntry(const std::string& path, const DesktopEntry& entry);

// String escapes of values: "\s" (space), "\n", "\t", "\r" and "\\". Escaping also writes a leading
// blank as "\s", since readers drop blanks after "=". Unknown escapes are kept as they are.
std::string EscapeDesktopValue(std::string_view value);
std::string UnescapeDesktopValue(std::string_view value);

// One Exec argument: in double quotes (with "\"", "\`", "\$" and "\\" inside) when it is empty or holds
// a reserved character; "%" doubled in any case, so that it is no field code.
std::string QuoteExecArgument(std::string_view argument);
// The arguments quoted and joined by blanks (before value escaping).
std::string JoinExecLine(const std::vector<std::string>& arguments);
// The reverse (after value unescaping): quoted and plain arguments, "%%" as "%", field codes ("%F",
// "%u" ...) removed, and arguments that were nothing but field codes dropped.
std::vector<std::string> SplitExecLine(std::string_view exec);

}  // namespace plat
