// The numbers of the library's resources (compiled in by components/fills/CMakeLists.txt).
#pragma once

// Strings.
inline constexpr int kSFlxOneInstance = 16508;  // "Invalid owner (<>TForm) or second instance on a form"
inline constexpr int kSFlxUnknownUser = 16509;  // "(Unknown)"
inline constexpr int kSFlxNoTimers = 16510;     // "Not enough timers available"

// The hand cursor.
inline constexpr int kFlxHandCursor = 16548;
