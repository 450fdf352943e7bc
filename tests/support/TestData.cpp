/*
 * Implements the test data helpers with the standard library alone: mt19937 for reproducible
 * bytes, filesystem and ofstream for writing files.
 */
#include "tests/support/TestData.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace testsupport {

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    // Each output keeps only its low byte; mt19937 is fully specified by the standard, so a seed
    // gives the same bytes everywhere.
    c = static_cast<char>(generator());
  }
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  const std::filesystem::path file(path);
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path());
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) {
    return ::testing::AssertionSuccess();
  }
  // Stops at the first mismatch or the shorter text's end: "abcd" against "abXd" gives 2, "ab"
  // against "abc" also 2.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
    ++at;
  }
  return ::testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size() << ", first difference at " << at;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Looping only while start is inside the text drops an empty last line: "a\nb\n" gives {"a",
  // "b"}, "" gives no lines.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace testsupport
