// Tests that need a tool or package the machine may lack (a PDF reader, Python's email package, Xvfb, ...)
// skip without it, except where the environment says every tool must be there: with OSTWICK_REQUIRE_TOOLS=1
// (CI sets it) a missing tool fails the test, so that a missing install step cannot turn tests into silent
// skips. Skips for other reasons (running as root, a locale the machine was not set up with) stay skips.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

inline constexpr const char* kRequireToolsVariable = "OSTWICK_REQUIRE_TOOLS";

// Whether OSTWICK_REQUIRE_TOOLS is set to 1.
inline bool EveryToolRequired() {
  const char* value = std::getenv(kRequireToolsVariable);
  return value != nullptr && std::string(value) == "1";
}

}  // namespace testsupport

// Ends the test for a missing tool: a skip, or a failure where every tool is required. Like GTEST_SKIP, it
// returns from the function it is written in.
#define OSTWICK_SKIP_WITHOUT_TOOL(reason)                                                          \
  do {                                                                                             \
    const std::string ostwickMissingTool = (reason);                                               \
    if (::testsupport::EveryToolRequired()) {                                                      \
      GTEST_FAIL() << ostwickMissingTool << " (" << ::testsupport::kRequireToolsVariable << "=1)"; \
    }                                                                                              \
    GTEST_SKIP() << ostwickMissingTool;                                                            \
  } while (false)
