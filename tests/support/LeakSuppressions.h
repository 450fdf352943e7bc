// The leak-report suppressions of the test programs, for the sanitizer build: the process-lifetime
// allocations of fontconfig, and of the bus connection SDL makes while it tries a display, are not leaks
// of ours. Include this header in exactly one file of a test program (its test environment).
#pragma once

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus-1\n";
}
