// Content types of file extensions from the machine's shared MIME database: /etc/mime.types first, then
// the shared-mime-info glob files ($XDG_DATA_HOME/mime/globs2, then each of $XDG_DATA_DIRS, default
// /usr/local/share:/usr/share). Only plain "*.ext" globs count, and only types a Content-Type field can
// name as they are (a token, "/" and a token, in ASCII). The files are read once per set of these
// locations and kept for the process.
#pragma once

#include <string>

// Whether the text is a media type a Content-Type field can name as it is: a token, "/" and a token, of
// ASCII characters that are no blank, control or special character.
bool IsMediaType(const std::string& type);

// The registered content type of the file name's extension (compared without regard to ASCII case); ""
// when the name has no extension or the extension is not registered.
std::string ContentTypeOfFile(const std::string& fileName);

// The file read in place of /etc/mime.types (tests and fuzz targets bring their own); empty: the machine's.
// The database is read again at the next look-up, so that a file written anew counts.
void UseMimeTypesFile(const std::string& path);
