// File operations of the shell, done by our own code: copying and renaming files picked by a name or a
// mask, deleting the files a mask picks, making a folder, and the single entry's removal, permission
// bits, kind and resolved path. There is no user interface and no recycle bin; renaming never replaces an
// existing entry. Every routine reports through its result and never throws.
//
// Masks use "*" (any run of characters) and "?" (one character) in the name part of a path only; "*.*"
// matches every name. Names match case-sensitively, as the file system does. A folder and a name are
// joined with one "/"; a path without a folder means the current folder.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The operations of ShellFileOperation, with the shell's numbers.
inline constexpr unsigned FO_COPY = 0x2;
inline constexpr unsigned FO_RENAME = 0x4;

// The shell's operation flags. Those without a dialog to suppress or a recycle bin to use are accepted
// and have no effect here: FOF_SILENT, FOF_NOCONFIRMATION (a copy replaces an existing file without
// asking; a rename never replaces), and any other bit, such as the shell's undo flag (0x40).
inline constexpr unsigned FOF_SILENT = 0x4;
// A target name that exists is not touched: the file gets the first free name "stem (2).ext",
// "stem (3).ext", ... in the same folder instead.
inline constexpr unsigned FOF_RENAMEONCOLLISION = 0x8;
inline constexpr unsigned FOF_NOCONFIRMATION = 0x10;
// A mask picks files only, never folders.
inline constexpr unsigned FOF_FILESONLY = 0x80;
// A missing target folder is created (with the folders above it) instead of failing.
inline constexpr unsigned FOF_NOCONFIRMMKDIR = 0x200;

// One entry acted on: where it came from, where it went (the collision name when one was chosen), and
// 0 or the errno value of its failure.
struct ShellOpItem {
  std::string source;
  std::string target;
  int error = 0;
};

struct ShellOpResult {
  // 0 when the operation as a whole succeeded, else the errno value of the first failure (ENOENT when a
  // mask picked nothing or the source is missing).
  int error = 0;
  // Every entry acted on, in name order; entries after a failed one are still tried.
  std::vector<ShellOpItem> items;

  bool Ok() const { return error == 0; }
};

// Copies or renames `from` (a name or a mask) to `to`.
//
// FO_COPY: a mask copies every matching entry into the folder `to`; a single name is copied into `to`
// when that is an existing folder or ends with "/", otherwise to the name `to`. An existing target file is
// replaced (the new copy is written beside it and renamed over it, so a failed copy leaves the old file
// whole). Copies keep the bytes, the permission bits and the modification time of their source. A folder is
// copied with everything in it; symbolic links are copied as links. Copying a file onto itself fails (EEXIST)
// unless FOF_RENAMEONCOLLISION gives the copy a new name.
//
// FO_RENAME: a single name gets the new name `to` (a move within one file system; EXDEV across file
// systems). A mask moves every matching entry into the folder `to`. An existing target is never replaced:
// without FOF_RENAMEONCOLLISION that entry fails with EEXIST.
//
// A mask in `to` fails with EINVAL; a missing target folder fails with ENOENT unless FOF_NOCONFIRMMKDIR.
ShellOpResult ShellFileOperation(unsigned func, const std::string& from, const std::string& to,
                                 unsigned flags);

// The files a name or mask picks: matching entries that are neither folders nor hidden (names beginning
// with "."), as "folder/name" in name order; a mask without a folder gives names in the current folder.
// Links count as what they name; dangling links are left out.
std::vector<std::string> MatchingFiles(const std::string& mask);

// Deletes every file MatchingFiles(mask) lists; one item per file with its path as source and target.
// error is ENOENT when nothing matched.
ShellOpResult DeleteMatchingFiles(const std::string& mask);

// Renames one entry, never replacing an existing one. Returns 0 or an errno value (EEXIST when the new
// name is taken).
int RenameEntry(const std::string& oldName, const std::string& newName);

// Makes one folder (mode 0777 less the umask). Returns 0 or an errno value.
int MakeDirectory(const std::string& path);

// Makes a folder that its owner alone may enter (mode 0700), and the folders above it that are missing
// (mode 0777 less the umask). A folder that exists already keeps its mode. Returns 0 or an errno value
// (ENOTDIR when a file is in the way).
int MakePrivateFolder(const std::string& path);

// Removes one file, or a symbolic link itself (never what it names); a folder is not removed (EISDIR).
// Returns 0 or an errno value.
int RemoveFile(const std::string& path);

// Sets the permission bits (e.g. 0755) of an entry, of what it names when it is a symbolic link. Returns 0
// or an errno value.
int SetPermissions(const std::string& path, unsigned mode);

// True when the path itself is a regular file: a symbolic link is not one, whatever it names.
bool IsRegularFile(const std::string& path);

// The absolute path of an existing entry with every symbolic link, "." and ".." resolved; empty when
// the path does not resolve (missing, a dangling link, no permission to search a folder on the way).
std::string ResolvedPath(const std::string& path);

// True when the name part of a path holds "*" or "?".
bool HasMask(const std::string& path);

}  // namespace plat
