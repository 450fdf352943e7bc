// The shell's special folders. A value stored in the settings store under HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" wins; otherwise the XDG default:
// Desktop, Personal and Templates from xdg-user-dirs; Programs and Start Menu $XDG_DATA_HOME/applications;
// Startup $XDG_CONFIG_HOME/autostart; Fonts $XDG_DATA_HOME/fonts; SendTo
// $XDG_DATA_HOME/applications/vantorel-sendto; Recent and Favorites under $XDG_DATA_HOME/vantorel/.
#pragma once

#include <string>
#include <vector>

namespace plat {

inline constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The folder for a shell-folder value name ("Desktop", "SendTo", ...), without a trailing "/"; empty for
// names with neither a stored value nor a default.
std::string GetShellFolderPath(const std::string& name);

// The default alone (no look-up in the settings store); empty for unknown names.
std::string DefaultShellFolder(const std::string& name);

// The names that have defaults.
const std::vector<std::string>& ShellFolderNames();

// The folder the text of a user-dirs.dirs names for a variable ("XDG_DESKTOP_DIR"): the value of the last
// line `VARIABLE="$HOME/..."` or `VARIABLE="/absolute"`, with the shell's escapes read and without a
// trailing "/"; empty when it names none (a line with a control byte names none).
std::string UserDirFromText(const std::string& text, const std::string& variable);

// $HOME, $XDG_CONFIG_HOME and $XDG_DATA_HOME with their usual fall-backs, without a trailing "/".
std::string HomeDir();
std::string XdgConfigHome();
std::string XdgDataHome();

}  // namespace plat
