// One log line: control bytes shown escaped, a long line cut with a visible mark.
#include <gtest/gtest.h>

#include <string>

#include "runner/LogLine.h"

namespace {

using namespace std::string_literals;

TEST(LogLineTest, ControlBytesAreShownEscapedAndNothingAfterThemIsLost) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a\0b and more"s, "a\\x00b and more"},
      {"two\r\nlines", "two\r\nlines"},
      {"lone\nfeed\n", "lone\\x0Afeed\\x0A"},
      {"lone\rreturn", "lone\rreturn"},
      {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
      {"tab\tstays", "tab\tstays"},
      {"caf\xC3\xA9 \xFFkept\xFF", "caf\xC3\xA9 \xFFkept\xFF"},  // bytes above 127 are text
      {"\0"s, "\\x00"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogLineText(c.text), c.shown) << c.shown;
  }
}

TEST(LogLineTest, ALongLineIsCutWithAMarkThatCountsWhatIsLeftOut) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string shown;
  };
  const Case cases[] = {
      {"abcdefgh", 8, "abcdefgh"},
      {"abcdefghij", 8, "abcdefgh ...[2 more bytes cut]"},
      // An escape is never split: it is shown whole or left to the cut.
      {"abcdef\0gh"s, 8, "abcdef ...[3 more bytes cut]"},
      {"abcd\0gh"s, 8, "abcd\\x00 ...[2 more bytes cut]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogLineText(c.text, c.max), c.shown) << c.shown;
  }
  const std::string huge(kMaxLogLineBytes + 5, 'x');
  EXPECT_EQ(LogLineText(huge), std::string(kMaxLogLineBytes, 'x') + " ...[5 more bytes cut]");
}

}  // namespace
