// Paths and folder listings for the file and folder dialogs. Paths are absolute and normalized ("." and
// ".." resolved, no doubled or trailing "/" except the root "/"); names are sorted without regard to case
// (then byte by byte), and hidden names (beginning with ".") are left out.
#pragma once

#include <string>
#include <vector>

namespace plat::dialogs {

// The process's current folder ("/" when it cannot be read).
std::string CurrentFolder();
// `typed` taken relative to `base` when it does not begin with "/", then normalized.
std::string ResolvePath(const std::string& base, const std::string& typed);
// The folder part of a normalized path ("/" for a name in the root); "/" stays "/".
std::string ParentFolder(const std::string& path);
// The last component ("/" for the root).
std::string BaseName(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
bool IsFolder(const std::string& path);
bool PathExists(const std::string& path);

struct FolderEntries {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};
// The sub-folders of a folder and its other entries (regular files and what links point to), names only.
FolderEntries ListFolder(const std::string& folder);

// The user's home folder ($HOME, else the password entry, else "/").
std::string HomeFolder();

}  // namespace plat::dialogs
