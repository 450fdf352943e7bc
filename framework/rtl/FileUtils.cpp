// File names, files, folders and folder searches.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "framework/rtl/SysUtils.h"

namespace {

// Builds the attribute bits from a stat result that, for a link, describes the link's target. A
// link to a folder gets faSymLink instead of faDirectory. A dot-name other than "." and ".." is
// hidden. A file with no write bit for owner, group or others is read-only.
int AttributesOf(const std::string& name, const struct stat& st, bool symlinkToFolder) {
  int attr = 0;
  if (symlinkToFolder) {
    attr |= faSymLink;
  } else if (S_ISDIR(st.st_mode)) {
    attr |= faDirectory;
  } else {
    attr |= faArchive;
  }
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") {
    attr |= faHidden;
  }
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    attr |= faReadOnly;
  }
  return attr;
}

}  // namespace

// ---- File names ----------------------------------------------------------------------------------------

std::string ExtractFilePath(const std::string& fileName) {
  // Keeps the trailing slash, so "/a/b.txt" gives "/a/", and a name without a slash gives "".
  std::size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// Drops the last slash but keeps the root, so "/a/b" gives "/a" and "/a" gives "/".
std::string ExtractFileDir(const std::string& fileName) {
  std::size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  if (slash == 0) {
    return "/";
  }
  return fileName.substr(0, slash);
}

// A name ending in "/" gives "".
std::string ExtractFileName(const std::string& fileName) {
  std::size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& fileName) {
  // Searching for "." and "/" together means a dot in a folder name is not taken: "a.b/c" stops at
  // the slash and gives "". "x.tar.gz" gives ".gz".
  std::size_t at = fileName.find_last_of("./");
  if (at == std::string::npos || fileName[at] != '.') {
    return {};
  }
  return fileName.substr(at);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
  // Same search as ExtractFileExt. "x.tar.gz" with ".bz2" gives "x.tar.bz2", "a.b/c" with ".txt"
  // gives "a.b/c.txt", and an empty extension removes the old one.
  std::size_t at = fileName.find_last_of("./");
  if (at == std::string::npos || fileName[at] != '.') {
    return fileName + extension;
  }
  return fileName.substr(0, at) + extension;
}

// An empty string becomes "/".
std::string IncludeTrailingPathDelimiter(const std::string& s) {
  if (!s.empty() && s.back() == '/') {
    return s;
  }
  return s + "/";
}

std::string ExcludeTrailingPathDelimiter(const std::string& s) {
  // The size check keeps "/" as it is. Only one slash is removed, so "a//" gives "a/".
  if (s.size() > 1 && s.back() == '/') {
    return s.substr(0, s.size() - 1);
  }
  return s;
}

std::string ExpandFileName(const std::string& fileName) {
  std::string full = fileName;
  if (full.empty() || full[0] != '/') {
    // A relative name is joined to the current folder; if GetCurrentDir fails and returns "", the
    // name is taken from the root.
    full = IncludeTrailingPathDelimiter(GetCurrentDir()) + full;
  }
  std::vector<std::string> parts;
  std::size_t i = 0;
  // Using "<=" also processes the segment after the last slash, which is empty when the name ends
  // in "/". A ".." at the root is dropped, so "/x/./y/../z/" gives "/x/z" before the trailing
  // slash is restored, and "/../a" gives "/a".
  while (i <= full.size()) {
    std::size_t slash = full.find('/', i);
    if (slash == std::string::npos) {
      slash = full.size();
    }
    std::string part = full.substr(i, slash - i);
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = slash + 1;
  }
  std::string out;
  for (const auto& part : parts) {
    out += '/';
    out += part;
  }
  if (out.empty()) {
    out.assign(1, '/');
  }
  // A name that ended with "/" keeps it.
  if (full.size() > 1 && full.back() == '/' && out != "/") {
    out += "/";
  }
  return out;
}

// ---- Files and folders ---------------------------------------------------------------------------------

bool FileExists(const std::string& fileName) {
  struct stat st {};
  // stat follows links, so a link to a file counts as a file and a dangling link does not.
  return !fileName.empty() && stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& dir) {
  struct stat st {};
  return !dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& dir) {
  // Creates only the last level; the 0777 mode is reduced by the process umask.
  return !dir.empty() && mkdir(dir.c_str(), 0777) == 0;
}

bool ForceDirectories(const std::string& dir) {
  if (dir.empty()) {
    // An empty name throws rather than returning false.
    throw EInOutError("Unable to create directory");
  }
  std::string d = ExcludeTrailingPathDelimiter(dir);
  if (DirectoryExists(d)) {
    return true;
  }
  std::string parent = ExtractFileDir(d);
  // Recurses from the innermost folder outwards. For a relative name such as "a/b", the parent of
  // "a" is "", which ends the recursion.
  if (!parent.empty() && parent != d && !ForceDirectories(parent)) {
    return false;
  }
  // If mkdir fails because the folder appeared after the DirectoryExists check, the second check
  // still reports success.
  return CreateDir(d) || DirectoryExists(d);
}

bool RemoveDir(const std::string& dir) {
  return !dir.empty() && rmdir(dir.c_str()) == 0;
}

bool DeleteFile(const std::string& fileName) {
  struct stat st {};
  // lstat means a link is removed itself, not its target; folders are refused.
  if (fileName.empty() || lstat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    return false;
  }
  return unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
  if (oldName.empty() || newName.empty()) {
    return false;
  }
  // RENAME_NOREPLACE makes the rename fail instead of replacing an existing target.
  if (renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
  // A file system without the flag: check, then rename (a narrow race remains there).
  struct stat st {};
  // lstat counts even a dangling link at the new name as an existing target.
  if (lstat(newName.c_str(), &st) == 0) {
    return false;
  }
  return rename(oldName.c_str(), newName.c_str()) == 0;
}

std::string GetCurrentDir() {
  std::vector<char> buffer(4096);
  // The buffer doubles from 4096 bytes while getcwd reports ERANGE. The last size tried is 2 MiB,
  // since the check only gives up once the size is above 1 MiB; any other failure returns "".
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) {
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool SetCurrentDir(const std::string& dir) {
  return !dir.empty() && chdir(dir.c_str()) == 0;
}

TFileDate FileAge(const std::string& fileName) {
  struct stat st {};
  // Returns -1 for a missing name or a folder; otherwise the modification time in seconds.
  if (fileName.empty() || stat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    return -1;
  }
  return static_cast<TFileDate>(st.st_mtime);
}

TDateTime FileDateToDateTime(TFileDate fileDate) {
  return UnixToDateTimeLocal(fileDate);
}

TFileDate DateTimeToFileDate(TDateTime dateTime) {
  return DateTimeToUnixLocal(dateTime);
}

int FileSetDate(const std::string& fileName, TFileDate age) {
  // The access time is left as it is (UTIME_OMIT) and only the modification time is set, in whole
  // seconds. Flags 0 means a link's target is changed. Returns 0 or the errno value.
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(age);
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, fileName.c_str(), times, 0) == 0 ? 0 : errno;
}

std::int64_t FileSizeByName(const std::string& fileName) {
  struct stat st {};
  // stat follows links and does not exclude folders, so a folder returns its own st_size; -1 on
  // failure.
  if (fileName.empty() || stat(fileName.c_str(), &st) != 0) {
    return -1;
  }
  return static_cast<std::int64_t>(st.st_size);
}

int FileGetAttr(const std::string& fileName) {
  struct stat st {};
  // lstat first to detect a link, then stat for its target; a dangling link returns -1. The
  // trailing slash is removed so that "dir/.x/" is still seen as hidden.
  if (fileName.empty() || lstat(fileName.c_str(), &st) != 0) {
    return -1;
  }
  bool linkToFolder = false;
  if (S_ISLNK(st.st_mode)) {
    if (stat(fileName.c_str(), &st) != 0) {
      return -1;
    }
    linkToFolder = S_ISDIR(st.st_mode);
  }
  std::string name = ExtractFileName(ExcludeTrailingPathDelimiter(fileName));
  return AttributesOf(name, st, linkToFolder);
}

// ---- Folder searches -----------------------------------------------------------------------------------

namespace {

// The next entry of the open folder that matches; 0 or ENOENT.
int FindMatchingFile(TSearchRec& rec) {
  DIR* dir = static_cast<DIR*>(rec.FindHandle.get());
  // FindClose leaves the handle empty, so FindNext after a finished search keeps returning ENOENT.
  if (!dir) {
    return ENOENT;
  }
  while (true) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (!entry) {
      return ENOENT;
    }
    std::string name = entry->d_name;
    // The mask test runs before any stat call, so entries that don't match are skipped cheaply.
    if (!MatchesMask(name, rec.FindMask)) {
      continue;
    }
    struct stat st {};
    // fstatat with the folder's descriptor resolves the entry relative to the searched folder, not
    // the current folder.
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    bool linkToFolder = false;
    if (S_ISLNK(st.st_mode)) {
      if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0) {
        continue;  // a dangling link
      }
      linkToFolder = S_ISDIR(st.st_mode);
    }
    int attr = AttributesOf(name, st, linkToFolder);
    // Entries that cannot be stat'ed and dangling links are skipped above; here entries carrying
    // any excluded attribute are skipped too.
    if ((attr & rec.ExcludeAttr) != 0) {
      continue;
    }
    rec.Name = name;
    rec.Attr = attr;
    // Folders, including links to folders, report size 0.
    rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    rec.Time = static_cast<TFileDate>(st.st_mtime);
    rec.TimeStamp = FileDateToDateTime(rec.Time);
    return 0;
  }
}

}  // namespace

int FindFirst(const std::string& path, int attr, TSearchRec& rec) {
  FindClose(rec);
  rec.FindPath = ExtractFilePath(path);
  rec.FindMask = ExtractFileName(path);
  // Only hidden, system, volume and folder entries can be excluded, and only when attr lacks their
  // bit. Read-only, archive and link entries always pass, so a link to a folder is found even
  // without faDirectory.
  rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  DIR* dir = opendir(rec.FindPath.empty() ? "." : rec.FindPath.c_str());
  if (!dir) {
    // Falls back to ENOENT in case opendir set no error number.
    return errno ? errno : ENOENT;
  }
  // The deleter closes the folder when the last copy of the handle is released; copies of the
  // record share one handle.
  rec.FindHandle = std::shared_ptr<void>(dir, [](void* d) { closedir(static_cast<DIR*>(d)); });
  int result = FindMatchingFile(rec);
  if (result != 0) {
    // A search with no first match is closed here, so the caller need not call FindClose after a
    // failed FindFirst.
    FindClose(rec);
  }
  return result;
}

int FindNext(TSearchRec& rec) {
  return FindMatchingFile(rec);
}

void FindClose(TSearchRec& rec) {
  rec.FindHandle.reset();
}
