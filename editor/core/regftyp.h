// Registering a file type: the settings-store keys under HKEY_CLASSES_ROOT and the desktop's own records
// (platform/sys/FileTypes.h), so that opening a file of the type starts the given command with it.
#pragma once

#include <string>

// The MIME type and record name the desktop knows the editor's scripts by.
inline constexpr const char* kScriptMimeType = "application/x-vantorel-script";
inline constexpr const char* kScriptTypeId = "vantorel-ftp-scripts";

// Every "." is removed from the extension; an empty extension or command writes nothing. An empty type
// name becomes the extension (without its dot) + "_auto_file". Keys, as default values:
//   "." + extension                  = type name
//   type name                        = description
//   type name\DefaultIcon            = icon path (only when one is given)
//   type name\shell\open\command     = command + " \"%1\""
// The desktop records: the MIME type kScriptMimeType for the extension "ftp" ("application/x-vantorel-"
// + the extension otherwise) with the glob "*." + extension, the entry "vantorel-" + the type name in
// lower case with every character other than a letter or digit as "-", running the command with the
// file, and its icon: the icon path with ".png" appended unless it ends in ".png" already.
// Raises ERegistryException when a key or record cannot be written.
void RegisterFileType(const std::string& extension, const std::string& typeName,
                      const std::string& description, const std::string& command,
                      const std::string& iconPath);
