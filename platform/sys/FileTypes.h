// The desktop's own records of a file type, so that file managers open files of that type with a
// program: a MIME type with a glob in a shared-mime-info package, a desktop entry that runs the program
// with the file, and the default application in mimeapps.list.
//
//   $XDG_DATA_HOME/mime/packages/<id>.xml      the type: glob, sub-class of text/plain, comment
//   $XDG_DATA_HOME/applications/<id>.desktop   Name, Exec (the program, quoted only where it must be,
//                                              and "%f"), MimeType, Icon, NoDisplay
//   $XDG_DATA_HOME/vantorel/bin/<program>      a link to a program whose path must be quoted, which the
//                                              entry names instead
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
// mimeapps.list with `mimeType` defaulting to `desktopFile`: every line of the key replaced in every group
// "[Default Applications]" (a reader takes the last one), or the key added to the first group (the group
// added at the end when missing); every other line kept as it stands.
std::string SetDefaultApplication(const std::string& mimeApps, const std::string& mimeType,
                                  const std::string& desktopFile);

// Entries that accept files of a type only as an explicit choice ("Open With"), never as the type's
// default opener: a desktop that has no default for the type would otherwise take the first entry that
// lists it. Such an entry is listed under "[Removed Associations]" in mimeapps.list, which GIO's look-ups
// honour: it is no type's default nor recommended for any, and a file manager's "Open With" offers it
// among the other applications (which GIO lists whether menus show them or not). GIO takes any entry it
// recommends for a type as the type's default when none is set, so recommended it cannot be. The desktop
// database is refreshed so that the change shows at once.
//
// The desktop file ID of an entry under $XDG_DATA_HOME/applications (the path below it with "/" as "-":
// "vantorel-sendto/Skyloft/Nightly.desktop" is "vantorel-sendto-Skyloft-Nightly.desktop"); empty for an
// entry elsewhere, which the desktop does not index.
std::string DesktopFileId(const std::string& entryPath);
// mimeapps.list with `desktopId` added to (`removed` set) or dropped from every "[Removed Associations]"
// list of `mimeType` (the group added at the end when missing; a list left empty goes); other lines kept.
std::string SetRemovedAssociation(const std::string& mimeApps, const std::string& mimeType,
                                  const std::string& desktopId, bool removed);
// Lists the entry (exclude) or no longer lists it (after it was deleted) under "[Removed Associations]"
// for `mimeType`, then refreshes the desktop database and has running programs that list applications
// (a file manager's "Open With") read them again, so that an entry written or deleted just before shows or
// goes there at once. Ok without a change for an entry the desktop does not index; IoError, with the
// reason in *error, when mimeapps.list cannot be written.
FileTypeResult ExcludeFromDefaults(const std::string& entryPath, const std::string& mimeType, bool exclude,
                                   std::string* error = nullptr);

}  // namespace plat
