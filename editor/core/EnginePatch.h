// Writing the script path and the runner path into a copy of the engine file "Tavenko.bin".
//
// The engine reserves a field of kEngineFieldSize bytes for each path, beginning with its marker
// ("ZXPath" for the script, "ZRPath" for the runner). The patch looks for the first marker that begins
// after file offset kPatchSearchStart (the byte at that offset itself is passed over) and writes the text
// followed by a zero byte over the field's start; nothing else in the file changes. A text that does not
// fit the field, or would run past the end of the file, is refused and nothing is written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

inline constexpr std::int64_t kPatchSearchStart = 100000;
inline constexpr std::size_t kEngineFieldSize = 8192;
inline constexpr const char* kScriptPathMarker = "ZXPath";
inline constexpr const char* kRunnerPathMarker = "ZRPath";

enum class PatchResult { Patched, MarkerNotFound, TooLong };

// `tick` (may be empty) is called for every search position that is a multiple of 1000. Raises
// EFOpenError when the file cannot be opened for reading and writing, EInOutError when reading or
// writing fails.
PatchResult PatchMarker(const std::string& fileName, const std::string& marker, const std::string& text,
                        const std::function<void()>& tick = {});
PatchResult PatchScriptPath(const std::string& fileName, const std::string& text,
                            const std::function<void()>& tick = {});
PatchResult PatchRunnerPath(const std::string& fileName, const std::string& text,
                            const std::function<void()>& tick = {});
