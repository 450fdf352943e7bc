// System information the library's routines ask for.
#pragma once

#include <string>

// Bits per pixel of the display (colour planes × bits per plane): 24.
int GetDisplayColorDepth();
// The minor version number of the running kernel ("6.1.0-..." gives 1); 0 when it cannot be read.
int GetOSMinorVersion();
// The logged-on user's name (the password database, else the login name); the library's text
// "(Unknown)" when neither answers or the name is longer than 63 characters.
std::string GetNetUserName();

// The platform flags computed at start-up; nothing reads them.
inline constexpr bool FlxIsWin9xPlatform = false;
inline constexpr bool FlxIsWin98OrLater = false;
inline constexpr bool FlxIsNTPlatform = true;

// The minor version number of a kernel release text, 0 when it has none.
int MinorVersionOfRelease(const std::string& release);
