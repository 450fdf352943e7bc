// Test data shared by the tests: reproducible random bytes, files written with their folders, byte
// comparison that does not print megabytes, and the lines of a text.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// `size` bytes from a generator seeded with `seed`: the same bytes for the same seed.
std::string RandomBytes(std::size_t size, unsigned seed);

// Writes bytes to path, creating its folders on the way.
void WriteBytes(const std::string& path, const std::string& bytes);

// Byte-for-byte equality; a difference is reported by the sizes and its first position.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// The lines of a text (LF or CR LF ends a line), without an empty last line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace testsupport
