// The library's string, path and rectangle routines. Paths use "/" where the routines' names speak of
// the backslash; the Windows and system folders are the configuration folder of the program family.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/classes/TypeInfo.h"
#include "framework/rtl/Classes.h"
#include "platform/gfx/GdiTypes.h"

class TControl;

OSTWICK_ENUM(TFlxPathPrefix, ppWindows, ppSystem, ppProgram, ppFixed)

// The text unchanged.
std::string ResourceText(const std::string& text);
// True for an empty text or one of blanks only.
bool IsBlank(const std::string& text);
// The path with "/" appended unless it is not blank and already ends with one (a blank path gets one).
std::string AddBackslash(const std::string& path);
// A non-blank path without one trailing "/".
std::string RemoveBackslash(const std::string& path);
// The folder of the running program, ending in "/".
std::string GetProgramFolder();
// The Windows and the system folder: $XDG_CONFIG_HOME/vantorel (made when missing), without a trailing
// "/".
std::string GetWindowsFolder();
std::string GetSystemFolder();
// The folder of a prefix (empty for ppFixed), then AddBackslash when trailing, else RemoveBackslash.
std::string GetPrefixFolder(TFlxPathPrefix prefix, bool trailing);

// Fills list with the fields of text between separators: each separator ends the field before it, text
// after the last one is a field when not empty. An empty text (or a missing list) leaves the list as it
// is. Only the first 254 characters of text count.
void SplitString(const std::string& text, char separator, TStrings* list);
std::string JoinStrings(const std::vector<std::string>& strings, const std::string& separator);
std::string JoinIntegers(const std::vector<std::int32_t>& values, const std::string& separator);
// Largest and smallest (0 for an empty array).
std::int32_t MaxIntValue(const std::vector<std::int32_t>& values);
std::int32_t MinIntValue(const std::vector<std::int32_t>& values);
long double MinFloatValue(const std::vector<long double>& values);

// cx = width, cy = height.
SIZE GetRectSize(const RECT& rect);
// The source scaled by the smaller of the two side ratios into the target, at the target's corner.
RECT FitRectKeepAspect(const RECT& source, const RECT& target);
// The bounding box of the rectangle turned by `angle` degrees about its centre, moved to (0, 0); an
// angle of 0 leaves the rectangle as it is.
void RotatedRectSize(RECT& rect, int angle);
// Keeps the control's size and centres it on the screen.
void CenterOnScreen(TControl* control);
