// The dialer's command line, and handing the dial password to the dialer program without its command line,
// which every local user can read (ps, /proc/PID/cmdline): the runner writes the password into a new file of
// mode 0600 in the temporary folder and passes "/passwordfile=NAME" in the password's place; the dialer reads
// the file and removes it. The dialer takes the file only when it is a regular file of its own user that
// nobody else may read or write, so that it never reads (or removes) a file it was merely pointed at.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kPasswordFileSwitch = "/passwordfile=";
// The longest password a file hands over.
inline constexpr std::size_t kMaxDialPassword = 4096;

// Writes the password into a new private temporary file; its name, or "" with the reason in *error.
std::string WriteDialerPasswordFile(const std::string& password, std::string* error);
// Whether the argument names a password file (the switch in any case); its name goes to *fileName.
bool IsPasswordFileArgument(const std::string& argument, std::string* fileName);
// Reads the password from the file and removes it. "" when it worked, otherwise the reason (the file is
// left alone when it is not a private file of this user).
std::string TakeDialerPasswordFile(const std::string& fileName, std::string& password);

// The dialer's command line: "ENTRY" "USER" "PASSWORD" [/nodlg], with "/passwordfile=FILE" in the
// password's place. "/nodlg" (any case) may stand anywhere; words past the third are ignored.
struct DialerArguments {
  std::string entry;
  std::string user;
  std::string password;
  std::string passwordFile;
  bool noDialog = false;
};
// Reads the arguments after the program's name.
DialerArguments ParseDialerArguments(const std::vector<std::string>& arguments);
