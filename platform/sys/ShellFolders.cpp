/*
 * Finds the folders the shell knows by name, such as "Desktop" or "Personal", from the XDG base
 * directories and the user's user-dirs.dirs. GetShellFolderPath first reads the name under the
 * shell folders key of the settings store and falls back to DefaultShellFolder, which computes the
 * path from kEntries on each call. HomeDir, XdgConfigHome and XdgDataHome read the environment
 * anew every time, and ReadUserDirsFile rereads its file, so later changes to either are seen by
 * the next lookup.
 */
#include "platform/sys/ShellFolders.h"

#include "platform/core/Ascii.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/sys/SettingsStore.h"

namespace plat {

namespace {

// Caps how much of user-dirs.dirs is read; lines past this many bytes are not seen.
constexpr std::size_t kMaxUserDirsFile = 64 * 1024;

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

// An absolute path from the environment, or empty (relative values are ignored, as XDG asks).
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  // An empty value fails the leading "/" test as well and is ignored.
  if (value == nullptr || value[0] != '/') {
    return {};
  }
  return WithoutTrailingSlash(value);
}

// The first kMaxUserDirsFile bytes of user-dirs.dirs; a longer file is read no further.
std::string ReadUserDirsFile() {
  // A missing file leaves gcount at 0 and so gives empty text, which sends every lookup to its
  // fallback.
  std::ifstream in(XdgConfigHome() + "/user-dirs.dirs", std::ios::binary);
  std::string text(kMaxUserDirsFile, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

std::string FromUserDirs(const std::string& variable, const std::string& fallback) {
  std::string dir = UserDirFromText(ReadUserDirsFile(), variable);
  return dir.empty() ? fallback : dir;
}

struct Entry {
  const char* name;
  std::string (*path)();
};

// Lambdas without captures convert to these function pointers; each path is computed only when
// asked, from the environment at that moment.
const Entry kEntries[] = {
    {"Desktop", [] { return FromUserDirs("XDG_DESKTOP_DIR", HomeDir() + "/Desktop"); }},
    {"Personal", [] { return FromUserDirs("XDG_DOCUMENTS_DIR", HomeDir()); }},
    {"Templates", [] { return FromUserDirs("XDG_TEMPLATES_DIR", HomeDir()); }},
    {"Programs", [] { return XdgDataHome() + "/applications"; }},
    {"Start Menu", [] { return XdgDataHome() + "/applications"; }},
    {"Startup", [] { return XdgConfigHome() + "/autostart"; }},
    {"Fonts", [] { return XdgDataHome() + "/fonts"; }},
    {"SendTo", [] { return XdgDataHome() + "/applications/vantorel-sendto"; }},
    {"Recent", [] { return XdgDataHome() + "/vantorel/Recent"; }},
    {"Favorites", [] { return XdgDataHome() + "/vantorel/Favorites"; }},
};

}  // namespace

std::string UserDirFromText(const std::string& text, const std::string& variable) {
  std::string found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();  // a file saved with CR LF
    }
    // Only lines starting exactly with VAR=" match, so spaces or other quoting skip the line; each
    // later matching line overwrites what an earlier one found.
    const std::string lead = variable + "=\"";
    if (line.rfind(lead, 0) != 0) {
      continue;
    }
    // The value as the shell reads it between double quotes (xdg-user-dirs writes it so): "\"", "\\",
    // "\$" and "\`" stand for the character, any other backslash for itself. The closing quote ends the
    // line; a value holding a control byte names no folder.
    std::string raw = line.substr(lead.size());
    // $HOME counts only as a whole word: "$HOME/Desktop" and "$HOME" qualify, while "$HOMEX" does
    // not and then fails the absolute-path test below.
    const bool home = raw.rfind("$HOME", 0) == 0 && (raw.size() == 5 || raw[5] == '/' || raw[5] == '"');
    if (home) {
      raw.erase(0, 5);
    }
    std::string value;
    bool closed = false;
    bool usable = true;
    for (std::size_t k = 0; k < raw.size() && usable; ++k) {
      const char c = raw[k];
      // Anything after the closing quote, a trailing space or comment included, makes the line
      // unusable.
      if (closed || static_cast<unsigned char>(c) < ' ' || c == 0x7F) {
        usable = false;
      } else if (c == '"') {
        closed = true;
      } else if (c == '\\' && k + 1 < raw.size() &&
                 std::string_view("\"\\$`").find(raw[k + 1]) != std::string_view::npos) {
        value += raw[++k];
      } else {
        value += c;
      }
    }
    // A line whose closing quote is missing is skipped.
    if (!usable || !closed) {
      continue;
    }
    if (home) {
      // With HOME=/home/u, "$HOME/Desktop" gives "/home/u/Desktop" and a bare "$HOME" gives
      // "/home/u".
      found = HomeDir() + value;
    } else if (!value.empty() && value[0] == '/') {
      found = value;
    }
  }
  // found stays empty when no line qualifies, and FromUserDirs then uses its fallback.
  return WithoutTrailingSlash(found);
}

std::string HomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) {
    return home;
  }
  // The password record is used only when its home is absolute; otherwise "/" is the last resort.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    return WithoutTrailingSlash(pw->pw_dir);
  }
  return "/";
}

std::string XdgConfigHome() {
  std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
  return dir.empty() ? HomeDir() + "/.config" : dir;
}

std::string XdgDataHome() {
  std::string dir = AbsoluteEnv("XDG_DATA_HOME");
  return dir.empty() ? HomeDir() + "/.local/share" : dir;
}

const std::vector<std::string>& ShellFolderNames() {
  // The list is built once, on the first call, in kEntries order, even when first calls come from
  // several threads at once.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& e : kEntries)
      list.emplace_back(e.name);
    return list;
  }();
  return names;
}

std::string DefaultShellFolder(const std::string& name) {
  for (const auto& e : kEntries) {
    if (plat::SameAscii(name, e.name)) {
      return e.path();
    }
  }
  // A name matching no entry gives an empty path.
  return {};
}

std::string GetShellFolderPath(const std::string& name) {
  std::string value;
  // A store made here uses DefaultFolder as the environment is now, and rereads its file on this
  // read.
  SettingsStore store;
  // An empty stored value counts as unset, so the default path is used for it.
  if (store.ReadString(HKEY_CURRENT_USER, kShellFoldersKey, name, value) == SettingsResult::Ok &&
      !value.empty()) {
    return WithoutTrailingSlash(value);
  }
  return DefaultShellFolder(name);
}

}  // namespace plat
