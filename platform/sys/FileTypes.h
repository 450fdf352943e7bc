// The desktop's own records of a file type, so that file managers open files of that type with a
// program: a MIME type with a glob in a shared-mime-info package, a desktop entry that runs the program
// with the file, and the default application in mimeapps.list.
//
//   $XDG_DATA_HOME/mime/packages/<id>.xml      the type: glob, sub-class of text/plain, comment
//   $XDG_DATA_HOME/applications/<id>.desktop   Name, Exec (the quoted program and "%f"), MimeType, Icon,
//                                              NoDisplay
//   $XDG_CONFIG_HOME/mimeapps.list             [Default Applications] <type>=<id>.desktop, other lines kept
//
// Then update-mime-database and update-desktop-database run on the two data folders when they are
// installed. Every file is written through a temporary file renamed over it, so registering twice gives
// the same bytes.
#pragma once

#include <string>

namespace plat {

struct DesktopFileType {
  std::string id;        // names the package and the desktop entry, e.g. "vantorel-ftp-scripts"
  std::string mimeType;  // e.g. "application/x-vantorel-script"
  std::string glob;      // e.g. "*.ftp"
  std::string comment;   // the type's description, also the entry's Name
  std::string program;   // the program that opens such files
  std::string icon;      // an icon file, or empty
};

enum class FileTypeResult { Ok, BadRecord, IoError };

// Writes the three records and refreshes the desktop's caches. BadRecord for an empty or unusable id,
// MIME type, glob or program; IoError, with the reason in *error, when a record cannot be written.
FileTypeResult RegisterDesktopFileType(const DesktopFileType& type, std::string* error = nullptr);

// The records as text, for the writer and the tests.
std::string FormatMimePackage(const DesktopFileType& type);
std::string FormatFileTypeEntry(const DesktopFileType& type);
// mimeapps.list with `mimeType` defaulting to `desktopFile`: the key replaced or added in the group
// "[Default Applications]" (added at the end when missing); every other line kept as it stands.
std::string SetDefaultApplication(const std::string& mimeApps, const std::string& mimeType,
                                  const std::string& desktopFile);

}  // namespace plat
