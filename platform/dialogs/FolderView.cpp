/*
 * Builds, normalizes and splits absolute paths by string work alone, and asks the filesystem
 * (stat, opendir/readdir, getcwd, the password entry) only to test, list or find folders.
 * ResolvePath is the one normalizer: HomeFolder passes its result through it, and ParentFolder and
 * BaseName expect paths already in that form. ListFolder sorts each group with NameLess.
 */
#include "platform/dialogs/FolderView.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/core/Ascii.h"

namespace plat::dialogs {
namespace {

// A tie from CompareAscii falls back to plain byte order, so distinct names never compare equal
// and std::sort gives the same order whatever order readdir returned.
bool NameLess(const std::string& a, const std::string& b) {
  const int order = CompareAscii(a, b);
  return order != 0 ? order < 0 : a < b;
}

}  // namespace

std::string CurrentFolder() {
  // getcwd with a null buffer and size 0 allocates a buffer of the needed length, which std::free
  // releases; it returns null when the current folder cannot be read (for example, it was
  // removed).
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string("/");
}

std::string ResolvePath(const std::string& base, const std::string& typed) {
  // An empty `typed` becomes base + "/", which normalizes to `base` itself.
  std::string full = !typed.empty() && typed[0] == '/' ? typed : base + "/" + typed;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Using `<=` makes the piece after the last "/" count too. Example: "/a/./b/../c" splits into
  // "", "a", ".", "b", "..", "c" and leaves parts {a, c}, giving "/a/c"; ".." at the root is
  // dropped, so "/../x" gives "/x".
  while (start <= full.size()) {
    std::size_t end = full.find('/', start);
    if (end == std::string::npos) {
      end = full.size();
    }
    std::string part = full.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) {
    out += "/" + part;
  }
  return out.empty() ? "/" : out;
}

// Works only on normalized paths: "/usr/lib" gives "/usr", and "/usr" gives "/" (slash at 0); a
// trailing "/" would be taken as the separator.
std::string ParentFolder(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  if (path == "/") {
    return "/";
  }
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // Keeps the root from doubling its slash: "/" and "etc" give "/etc", not "//etc".
  if (!folder.empty() && folder.back() == '/') {
    return folder + name;
  }
  return folder + "/" + name;
}

bool IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as a folder; a broken link or any
  // stat failure gives false.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

FolderEntries ListFolder(const std::string& folder) {
  FolderEntries entries;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  // A folder that cannot be opened (missing, no permission) lists as empty rather than failing.
  if (!dir) {
    return entries;
  }
  while (dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') {
      continue;
    }
    bool isFolder = entry->d_type == DT_DIR;
    // Links, and filesystems that leave d_type unset, need a stat of the target; a broken link
    // fails it and is listed among the files.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      isFolder = IsFolder(JoinPath(folder, name));
    }
    (isFolder ? entries.folders : entries.files).push_back(name);
  }
  std::sort(entries.folders.begin(), entries.folders.end(), NameLess);
  std::sort(entries.files.begin(), entries.files.end(), NameLess);
  return entries;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME is used; a relative or empty one falls through to the password entry,
  // and both are normalized (e.g. "/home/u/" becomes "/home/u").
  if (home != nullptr && home[0] == '/') {
    return ResolvePath("/", home);
  }
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
    return ResolvePath("/", pw->pw_dir);
  }
  return "/";
}

}  // namespace plat::dialogs
