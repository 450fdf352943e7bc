// Temporary files: in $TMPDIR, else /tmp, made with mkstemp.
#pragma once

#include <string>

namespace plat {

// The temporary folder with a trailing "/".
std::string TempFolder();

// Creates a new empty file (mode 0600) named prefix + six random characters in TempFolder() and returns
// its full name; empty on failure, with the reason in *error when given.
std::string CreateTempFile(const std::string& prefix, std::string* error = nullptr);

}  // namespace plat
