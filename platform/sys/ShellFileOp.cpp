/*
 * Carries out copies, renames and deletions of files picked by a name or by a mask in the name
 * part, on top of POSIX calls. ShellFileOperation checks its arguments and sends a masked source
 * to MaskOperation and a plain one to SingleOperation; both hand each entry to Act, which runs
 * CopyEntry or MoveEntry and records one ShellOpItem, keeping the first nonzero errno as the
 * result's error. Copying goes down through CopyEntryAs, which picks CopyLink, CopyTree or
 * CopyRegularFile by what the entry is. A regular file is written to a hidden temporary beside the
 * target and renamed into place. PlaceWithCollisionNames supplies collision names by retrying a
 * placing step while it reports EEXIST.
 */
#include "platform/sys/ShellFileOp.h"

#include "platform/sys/FileHandle.h"
#include "platform/sys/FileMask.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace plat {

namespace {

// Large enough that copying is bound by the disk, not by system calls.
constexpr std::size_t kCopyChunk = 1u << 20;
// How many collision names are tried before giving up.
constexpr int kMaxCollisionNumber = 9999;

// ---- Names ------------------------------------------------------------------------------------------

struct PathParts {
  std::string folder;  // empty: the current folder
  std::string name;
};

// Splits at the last "/": "a/b/c" gives folder "a/b" and name "c", "/x" keeps "/" as its folder so
// the root is not lost, and a path without "/" has an empty folder. A trailing "/" gives an empty
// name.
PathParts SplitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {"", path};
  }
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// Adds no second "/" when the folder already ends with one, so Join("/", "x") is "/x"; an empty
// folder leaves the bare name, which the callers here read as the current folder.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) {
    return name;
  }
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The last name of a path, trailing slashes ignored.
std::string BaseName(std::string path) {
  // Stops at one character so that "/" stays "/", whose name part is then empty.
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return SplitPath(path).name;
}

std::string FolderOf(const std::string& path) {
  return SplitPath(path).folder;
}

// "stem (n).ext" beside `path`; a leading dot does not start an extension.
std::string CollisionName(const std::string& path, int number) {
  PathParts parts = SplitPath(path);
  std::size_t dot = parts.name.rfind('.');
  // The last dot splits stem from extension, so "a.tar.gz" with 3 gives "a.tar (3).gz", while
  // ".profile" (dot at 0) gives ".profile (3)"; the extension is empty whenever the stem is the
  // whole name.
  std::string stem = dot == std::string::npos || dot == 0 ? parts.name : parts.name.substr(0, dot);
  std::string ext = stem.size() == parts.name.size() ? std::string() : parts.name.substr(dot);
  return Join(parts.folder, stem + " (" + std::to_string(number) + ")" + ext);
}

// ---- Entries ----------------------------------------------------------------------------------------

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder here.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link still exists by this test.
  return lstat(path.c_str(), &st) == 0;
}

// Names in `folder` matching `mask`, "." and ".." left out, in name order. 0 or the errno of opening.
int ListNames(const std::string& folder, const std::string& mask, std::vector<std::string>& names) {
  // An empty folder means the current one; closedir runs through the unique_ptr on every return.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) {
    return errno;
  }
  while (dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && MatchesMask(name, mask)) {
      names.push_back(std::move(name));
    }
  }
  // Sorting puts the items of an operation in std::string order, so each result lists its entries
  // by name.
  std::sort(names.begin(), names.end());
  return 0;
}

// Makes the parents first by recursing on FolderOf, stopping at an empty parent or one equal to
// the path itself (the root "/"); an EEXIST from mkdir is returned as 0.
int MakePath(const std::string& path) {
  if (path.empty() || IsFolder(path)) {
    return 0;
  }
  std::string parent = FolderOf(path);
  if (!parent.empty() && parent != path) {
    if (int error = MakePath(parent)) {
      return error;
    }
  }
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

// The target folder of a mask: it must be a folder, or be made when missing and the flags allow it.
int EnsureFolder(const std::string& folder, unsigned flags) {
  // stat follows links, so a link to a folder is accepted; an existing non-folder gives ENOTDIR,
  // and any error other than ENOENT is passed on unchanged.
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  }
  if (errno != ENOENT) {
    return errno;
  }
  // A folder is made only when it is missing, and only with FOF_NOCONFIRMMKDIR.
  return (flags & FOF_NOCONFIRMMKDIR) ? MakePath(folder) : ENOENT;
}

// Tries `target`, then its collision names, until `place` succeeds or fails for another reason than a
// taken name. `placed` receives the name used.
template <typename Place>
int PlaceWithCollisionNames(const std::string& target, std::string& placed, Place place) {
  // Try 1 is the target itself and the next ones begin at " (2)", giving "x.txt", "x (2).txt", "x
  // (3).txt" and so on; after kMaxCollisionNumber tries EEXIST is returned. `placed` is set only
  // on success.
  for (int number = 1; number <= kMaxCollisionNumber; ++number) {
    std::string candidate = number == 1 ? target : CollisionName(target, number);
    int error = place(candidate);
    if (error != EEXIST) {
      if (error == 0) {
        placed = candidate;
      }
      return error;
    }
  }
  return EEXIST;
}

// ---- Copying ----------------------------------------------------------------------------------------

int CopyByReading(int from, int to) {
  std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
  for (;;) {
    ssize_t n = read(from, buffer.get(), kCopyChunk);
    // A read cut short by a signal is retried; 0 is end of file and ends the copy with success.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return n == 0 ? 0 : errno;
    }
    // A nonzero result from WriteAll ends the copy with that error.
    if (int error = plat::WriteAll(to, buffer.get(), static_cast<std::size_t>(n))) {
      return error;
    }
  }
}

// The kernel copies (and may share extents); file systems that cannot fall back to reading and writing
// in large chunks, from where the kernel left off.
int CopyData(int from, int to) {
  for (;;) {
    // Null offsets make the kernel use and advance both descriptors' file positions, which is why
    // CopyByReading can go on from where this loop stopped. Each call asks for up to 64 chunks (64
    // MiB).
    ssize_t n = copy_file_range(from, nullptr, to, nullptr, kCopyChunk * 64, 0);
    if (n == 0) {
      return 0;
    }
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      // These errors mean the kernel will not copy between these two files, so the copy falls back
      // to reading and writing; any other error ends it.
      if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
        return CopyByReading(from, to);
      }
      return errno;
    }
  }
}

// Closes the descriptor when it leaves scope unless fd was set back to -1, as WriteTempCopy does
// so that it can close by hand and check the result.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) {
      close(fd);
    }
  }
};

// Equal device and inode mean both names reach one file, also through a link or a hard link; a
// target that cannot be stat'ed is not the same.
bool SameEntry(const struct stat& a, const std::string& path) {
  struct stat b;
  return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes a copy of the open source into a new hidden file in `folder`; `temp` receives its name.
int WriteTempCopy(int source, const struct stat& st, const std::string& folder, std::string& temp) {
  // mkostemp rewrites the XXXXXX in place, so the template is built in `temp` and its buffer
  // passed; placing it in the target's folder keeps the later rename on one file system.
  temp = Join(folder.empty() ? "." : folder, ".copying-XXXXXX");
  Fd out{mkostemp(temp.data(), O_CLOEXEC)};
  if (out.fd < 0) {
    int error = errno;
    // An empty name tells CopyRegularFile that there is no temporary to unlink.
    temp.clear();
    return error;
  }
  int error = CopyData(source, out.fd);
  // Only the 0777 permission bits are copied; setuid, setgid and sticky bits are left off.
  if (error == 0 && fchmod(out.fd, st.st_mode & 0777) != 0) {
    error = errno;
  }
  // Times are set after all the data is written, so the writes cannot change the modification time
  // afterwards.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (error == 0 && futimens(out.fd, times) != 0) {
    error = errno;
  }
  // The descriptor is taken out of Fd so that a failing close is reported as the copy's error when
  // nothing failed before.
  int fd = out.fd;
  out.fd = -1;
  if (close(fd) != 0 && error == 0) {
    error = errno;
  }
  return error;
}

int CopyEntryAs(const std::string& source, const std::string& target, unsigned flags, std::string& placed,
                bool keepLinks);

int CopyRegularFile(int source, const struct stat& st, const std::string& target, unsigned flags,
                    std::string& placed) {
  bool rename = (flags & FOF_RENAMEONCOLLISION) != 0;
  // A copy onto its own source (same device and inode, also through a link) fails with EEXIST
  // before any data is written, unless collision renaming is asked for.
  if (!rename && SameEntry(st, target)) {
    return EEXIST;
  }
  std::string temp;
  int error = WriteTempCopy(source, st, FolderOf(target), temp);
  if (error == 0 && rename) {
    // With collision renaming the temporary is moved by RenameEntry, which never replaces, so it
    // lands under the first free name.
    error = PlaceWithCollisionNames(target, placed,
                                    [&](const std::string& name) { return RenameEntry(temp, name); });
  } else if (error == 0) {
    // Otherwise rename replaces an existing target in one step: the old file stays whole until the
    // finished copy takes its name.
    error = ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
    placed = target;
  }
  // On any failure the temporary is unlinked so that no ".copying-" file is left behind.
  if (error != 0 && !temp.empty()) {
    unlink(temp.c_str());
  }
  return error;
}

int CopyLink(const std::string& source, const std::string& target) {
  // readlink adds no terminating NUL, so the buffer is sized PATH_MAX and cut to the returned
  // length.
  std::string text(PATH_MAX, '\0');
  ssize_t n = readlink(source.c_str(), text.data(), text.size());
  if (n < 0) {
    return errno;
  }
  text.resize(static_cast<std::size_t>(n));
  if (symlink(text.c_str(), target.c_str()) == 0) {
    return 0;
  }
  // When the name is taken by something other than a folder, that entry is unlinked and the link
  // made again; a folder in the way is not removed.
  if (errno != EEXIST || IsFolder(target) || unlink(target.c_str()) != 0) {
    return errno == 0 ? EEXIST : errno;
  }
  return symlink(text.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// True when `inner` is `outer` or lies inside it.
bool Inside(const std::string& inner, const std::string& outer) {
  char a[PATH_MAX], b[PATH_MAX];
  // The folder of `inner` is resolved rather than `inner` itself, because the target usually does
  // not exist yet; its last name is joined back unresolved. Either path failing to resolve gives
  // false.
  if (!realpath(FolderOf(inner).empty() ? "." : FolderOf(inner).c_str(), a) || !realpath(outer.c_str(), b)) {
    return false;
  }
  std::string parent = Join(a, BaseName(inner));
  std::string root = b;
  // The prefix test uses root plus "/", so "/a/bc" is not taken to be inside "/a/b".
  return parent == root || parent.rfind(Join(root, ""), 0) == 0;
}

// Copies a folder with everything in it; the contents of an existing target folder are kept and files
// of the same name replaced. The folder keeps its modification time.
int CopyTree(const std::string& source, const struct stat& st, const std::string& target, unsigned flags,
             std::string& placed) {
  // A target at or inside the source is refused with EINVAL, since the copy would land in the tree
  // being read.
  if (Inside(target, source)) {
    return EINVAL;
  }
  // The folder is made 0700 while it is filled and gets the source's mode at the end. An existing
  // folder is reused unless collision renaming is on, where its EEXIST moves on to the next
  // collision name.
  auto makeFolder = [&](const std::string& name) {
    if (mkdir(name.c_str(), 0700) == 0) {
      return 0;
    }
    return errno == EEXIST && IsFolder(name) && !(flags & FOF_RENAMEONCOLLISION) ? 0 : errno;
  };
  int error = 0;
  if (flags & FOF_RENAMEONCOLLISION) {
    error = PlaceWithCollisionNames(target, placed, makeFolder);
  } else {
    placed = target;
    error = makeFolder(target);
  }
  if (error != 0) {
    return error;
  }
  std::vector<std::string> names;
  // When the listing fails, error holds its errno and there are no names to copy.
  error = ListNames(source, "*", names);
  for (const auto& name : names) {
    std::string ignored;
    // Entries inside are copied with no flags, so they replace same-named files instead of being
    // renamed, and with keepLinks, so links stay links.
    int itemError = CopyEntryAs(Join(source, name), Join(placed, name), 0, ignored, true);
    // The first error is kept, yet every remaining entry is still tried.
    error = error != 0 ? error : itemError;
  }
  // Mode and times are set after the contents, because adding entries changes the folder's
  // modification time.
  chmod(placed.c_str(), st.st_mode & 0777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  utimensat(AT_FDCWD, placed.c_str(), times, 0);
  return error;
}

// A named entry is copied through a link to what it names; inside a copied folder links stay links.
int CopyEntryAs(const std::string& source, const std::string& target, unsigned flags, std::string& placed,
                bool keepLinks) {
  struct stat lst;
  // Only with keepLinks is a link looked at itself; at the top level open follows it and what it
  // names is copied.
  if (keepLinks && lstat(source.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    placed = target;
    return CopyLink(source, target);
  }
  // Opening before fstat makes the kind checked that of the very file then read; a folder opens
  // read-only too, so fstat catches it.
  Fd in{open(source.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st;
  if (in.fd < 0 || fstat(in.fd, &st) != 0) {
    return errno;
  }
  if (S_ISDIR(st.st_mode)) {
    return CopyTree(source, st, target, flags, placed);
  }
  // Devices, pipes and sockets are not copied.
  if (!S_ISREG(st.st_mode)) {
    return EOPNOTSUPP;
  }
  return CopyRegularFile(in.fd, st, target, flags, placed);
}

int CopyEntry(const std::string& source, const std::string& target, unsigned flags, std::string& placed) {
  return CopyEntryAs(source, target, flags, placed, false);
}

int MoveEntry(const std::string& source, const std::string& target, unsigned flags, std::string& placed) {
  // Without collision renaming the target is tried once and a taken name fails with EEXIST.
  if (!(flags & FOF_RENAMEONCOLLISION)) {
    placed = target;
    return RenameEntry(source, target);
  }
  return PlaceWithCollisionNames(target, placed,
                                 [&](const std::string& name) { return RenameEntry(source, name); });
}

// ---- Operations -------------------------------------------------------------------------------------

using EntryAction = int (*)(const std::string&, const std::string&, unsigned, std::string&);

void Act(ShellOpResult& result, EntryAction action, const std::string& source, const std::string& target,
         unsigned flags) {
  ShellOpItem item{source, target, 0};
  // item.target starts as the planned target and the action overwrites it with the name actually
  // used.
  item.error = action(source, target, flags, item.target);
  // Only the first failure becomes the result's error; later entries are still run.
  if (result.error == 0) {
    result.error = item.error;
  }
  result.items.push_back(std::move(item));
}

ShellOpResult MaskOperation(EntryAction action, const std::string& from, const std::string& to,
                            unsigned flags) {
  ShellOpResult result;
  PathParts parts = SplitPath(from);
  std::vector<std::string> names;
  // An unreadable source folder ends the operation before any item is recorded.
  if ((result.error = ListNames(parts.folder, parts.name, names)) != 0) {
    return result;
  }
  if (flags & FOF_FILESONLY) {
    // IsFolder follows links, so links to folders are dropped as well.
    std::erase_if(names, [&](const std::string& name) { return IsFolder(Join(parts.folder, name)); });
  }
  // Nothing left after the filter is ENOENT, checked before the target folder is touched.
  if (names.empty()) {
    result.error = ENOENT;
    return result;
  }
  if ((result.error = EnsureFolder(to, flags)) != 0) {
    return result;
  }
  for (const auto& name : names) {
    // Each entry keeps its own name inside the target folder.
    Act(result, action, Join(parts.folder, name), Join(to, name), flags);
  }
  return result;
}

ShellOpResult SingleOperation(unsigned func, const std::string& from, const std::string& to, unsigned flags) {
  ShellOpResult result;
  // Exists uses lstat, so a dangling link still counts as a source; errno is the one lstat left.
  if (!Exists(from)) {
    result.error = errno;
    return result;
  }
  std::string target = to;
  // `to` is never empty here, since ShellFileOperation rejects an empty one. Only a copy goes into
  // a folder; a rename always takes `to` as the new name.
  if (func == FO_COPY && (IsFolder(to) || to.back() == '/')) {
    // Into a folder: one that exists, or one named with a trailing "/".
    if ((result.error = EnsureFolder(to, flags)) != 0) {
      return result;
    }
    // Copying "a/b.txt" to "out/" gives the target "out/b.txt".
    target = Join(to, BaseName(from));
  } else if (!FolderOf(to).empty() && (result.error = EnsureFolder(FolderOf(to), flags)) != 0) {
    return result;
  }
  Act(result, func == FO_COPY ? CopyEntry : MoveEntry, from, target, flags);
  return result;
}

}  // namespace

bool HasMask(const std::string& path) {
  return SplitPath(path).name.find_first_of("*?") != std::string::npos;
}

ShellOpResult ShellFileOperation(unsigned func, const std::string& from, const std::string& to,
                                 unsigned flags) {
  ShellOpResult result;
  // Only copy and rename are accepted; a mask in the target or in the source's folder part is
  // EINVAL.
  if ((func != FO_COPY && func != FO_RENAME) || from.empty() || to.empty() || HasMask(to) ||
      FolderOf(from).find_first_of("*?") != std::string::npos) {
    result.error = EINVAL;
    return result;
  }
  if (HasMask(from)) {
    return MaskOperation(func == FO_COPY ? CopyEntry : MoveEntry, from, to, flags);
  }
  return SingleOperation(func, from, to, flags);
}

std::vector<std::string> MatchingFiles(const std::string& mask) {
  PathParts parts = SplitPath(mask);
  std::vector<std::string> names;
  // A listing error only leaves the list empty, which is then no files.
  ListNames(parts.folder, parts.name, names);
  std::vector<std::string> files;
  for (const auto& name : names) {
    std::string path = Join(parts.folder, name);
    struct stat st;
    // Dangling links and folders (also through a link) are not files; hidden names are left alone.
    if (name[0] != '.' && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      files.push_back(std::move(path));
    }
  }
  return files;
}

ShellOpResult DeleteMatchingFiles(const std::string& mask) {
  ShellOpResult result;
  for (const auto& path : MatchingFiles(mask)) {
    // unlink removes a link itself, not what it names, although MatchingFiles judged the link by
    // its target.
    ShellOpItem item{path, path, unlink(path.c_str()) == 0 ? 0 : errno};
    if (result.error == 0) {
      result.error = item.error;
    }
    result.items.push_back(std::move(item));
  }
  // When nothing matched the error is ENOENT; when some unlinks failed the first of their errors
  // stays.
  if (result.items.empty()) {
    result.error = ENOENT;
  }
  return result;
}

int RenameEntry(const std::string& oldName, const std::string& newName) {
  if (oldName.empty() || newName.empty()) {
    return EINVAL;
  }
  // RENAME_NOREPLACE has the kernel refuse a taken name with EEXIST in the same step as the
  // rename.
  if (renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  // EINVAL or ENOSYS mean the flag or the call is not supported; any other error, EEXIST included,
  // is final.
  if (errno != EINVAL && errno != ENOSYS) {
    return errno;
  }
  // A file system without the flag: look, then rename (a narrow race remains there).
  if (Exists(newName)) {
    return EEXIST;
  }
  return ::rename(oldName.c_str(), newName.c_str()) == 0 ? 0 : errno;
}

int MakeDirectory(const std::string& path) {
  if (path.empty()) {
    return ENOENT;
  }
  // No parents are made; a missing one gives ENOENT.
  return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int MakePrivateFolder(const std::string& path) {
  if (path.empty()) {
    return ENOENT;
  }
  // A folder that exists already is left with whatever mode it has.
  if (IsFolder(path)) {
    return 0;
  }
  const std::string parent = FolderOf(path);
  // Parents are made by MakePath with 0777 less the umask; only the last folder is 0700.
  if (!parent.empty() && parent != path) {
    if (const int error = MakePath(parent)) {
      return error;
    }
  }
  if (mkdir(path.c_str(), 0700) == 0) {
    return 0;
  }
  const int error = errno;
  // Another process may have made it in between: a folder then counts as success, a file in the
  // way gives ENOTDIR.
  if (error == EEXIST) {
    return IsFolder(path) ? 0 : ENOTDIR;
  }
  return error;
}

int RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

int SetPermissions(const std::string& path, unsigned mode) {
  return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  // lstat keeps a link from counting as the file it names.
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ResolvedPath(const std::string& path) {
  // realpath with a null buffer allocates its result, freed here by the unique_ptr; a failure
  // gives the empty string.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace plat
