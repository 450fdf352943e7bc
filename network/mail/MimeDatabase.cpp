/*
 * Maps file extensions to content types read from one mime.types file and a list of glob files.
 * ContentTypeOfFile builds a key from the mime.types path and the current glob list. Under gMutex
 * it rebuilds the cached Database when that key changes, when UseMimeTypesFile has set gReread, or
 * when both maps are empty. It looks in the mime.types map first and then in the globs map.
 * gMimeTypesFile and gReread are shared with UseMimeTypesFile under the same mutex.
 */
#include "network/mail/MimeDatabase.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/core/Ascii.h"

namespace {

constexpr const char* kMimeTypesFile = "/etc/mime.types";

std::mutex gMutex;
std::string gMimeTypesFile = kMimeTypesFile;
bool gReread = false;
// 16 MiB. Reading stops once this many bytes of lines have been taken, so an oversized file
// contributes only its first part.
constexpr std::size_t kMaxDatabaseFile = 16 << 20;

// An unset or empty variable gives the fallback.
std::string Env(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// The glob files in the order they count.
std::vector<std::string> GlobFiles() {
  std::vector<std::string> files;
  const char* home = std::getenv("HOME");
  // If neither XDG_DATA_HOME nor HOME is set, dataHome is empty and no per-user file is listed.
  std::string dataHome = Env("XDG_DATA_HOME", home != nullptr ? std::string(home) + "/.local/share" : "");
  if (!dataHome.empty()) {
    files.push_back(dataHome + "/mime/globs2");
  }
  std::stringstream dirs(Env("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
  // Empty elements, as in "a::b", are skipped.
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty()) {
      files.push_back(dir + "/mime/globs2");
    }
  }
  return files;
}

bool ReadLines(const std::string& file, std::vector<std::string>& lines) {
  // A file that cannot be opened returns false and leaves lines untouched; the callers ignore the
  // result, so such a file adds nothing. Lines are split at LF only.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return false;
  }
  std::size_t total = 0;
  for (std::string line; std::getline(in, line) && total < kMaxDatabaseFile;) {
    total += line.size() + 1;
    lines.push_back(std::move(line));
  }
  return true;
}

using ExtensionMap = std::map<std::string, std::string>;

// "type ext ext ..." lines; "#" starts a comment.
void AddMimeTypes(ExtensionMap& map) {
  std::vector<std::string> lines;
  ReadLines(gMimeTypesFile, lines);
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::stringstream words(line);
    std::string type;
    words >> type;
    // A type that is no media type is not taken: it would add words of its own to a message's header.
    if (!IsMediaType(type)) {
      continue;
    }
    for (std::string ext; words >> ext;) {
      // emplace keeps the first type seen for an extension, so an earlier line wins. Extensions
      // are lowercased to match the lowercased look-up.
      map.emplace(plat::AsciiLowerCase(ext), type);
    }
  }
}

// "weight:type:glob[:flags]" lines; the first file and, within it, the first line for an extension win.
void AddGlobs(const std::string& file, ExtensionMap& map) {
  std::vector<std::string> lines;
  ReadLines(file, lines);
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // Example: "50:text/plain:*.txt" gives first=2 and second=13, type "text/plain" and glob
    // "*.txt". Without a third colon, find returns npos and substr takes the rest of the line.
    std::size_t first = line.find(':');
    std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) {
      continue;
    }
    std::string type = line.substr(first + 1, second - first - 1);
    std::string glob = line.substr(second + 1, line.find(':', second + 1) - second - 1);
    // Only "*.ext" with no further wildcard is taken; "*.[ch]" and "README" are dropped, and
    // "*.PNG" is stored as "png".
    if (IsMediaType(type) && glob.size() > 2 && glob.compare(0, 2, "*.") == 0 &&
        glob.find_first_of("*?[", 2) == std::string::npos) {
      map.emplace(plat::AsciiLowerCase(glob.substr(2)), type);
    }
  }
}

struct Database {
  std::string key;
  ExtensionMap mimeTypes;
  ExtensionMap globs;
};

}  // namespace

std::string ContentTypeOfFile(const std::string& fileName) {
  // Only the last path component counts, so a dot in a directory name is ignored. Example:
  // "/a.b/Photo.JPG" gives "jpg"; "notes" and "notes." give "".
  std::size_t slash = fileName.find_last_of('/');
  std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot + 1 == name.size()) {
    return {};
  }
  std::string ext = plat::AsciiLowerCase(name.substr(dot + 1));

  static Database database;
  std::lock_guard<std::mutex> lock(gMutex);
  // The glob list is recomputed from the environment on every look-up, so a changed XDG variable
  // yields a new key and a rebuild.
  std::vector<std::string> globFiles = GlobFiles();
  std::string key = gMimeTypesFile + '\n';
  for (const std::string& f : globFiles) {
    key += f + '\n';
  }
  // Empty maps also force a rebuild, so a look-up made while no file was readable tries again the
  // next time.
  if (gReread || database.key != key || (database.mimeTypes.empty() && database.globs.empty())) {
    gReread = false;
    database = Database{key, {}, {}};
    AddMimeTypes(database.mimeTypes);
    for (const std::string& f : globFiles) {
      AddGlobs(f, database.globs);
    }
  }
  if (auto it = database.mimeTypes.find(ext); it != database.mimeTypes.end()) {
    return it->second;
  }
  if (auto it = database.globs.find(ext); it != database.globs.end()) {
    return it->second;
  }
  return {};
}

bool IsMediaType(const std::string& type) {
  constexpr std::string_view kSpecials = "()<>@,;:\\\"/[]?=";
  const std::size_t slash = type.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == type.size()) {
    return false;
  }
  for (std::size_t k = 0; k < type.size(); ++k) {
    const auto c = static_cast<unsigned char>(type[k]);
    if (k != slash &&
        (c <= ' ' || c >= 0x7F || kSpecials.find(static_cast<char>(c)) != std::string_view::npos)) {
      return false;
    }
  }
  return true;
}

void UseMimeTypesFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(gMutex);
  gMimeTypesFile = path.empty() ? kMimeTypesFile : path;
  gReread = true;
}
