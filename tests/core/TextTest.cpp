// The text helpers of the core: UTF-8 encoding of code points and ASCII case.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Ascii.h"
#include "platform/core/Utf8.h"

namespace {

TEST(Utf8Test, CodePointsTakeOneToFourBytesAtTheirBoundaries) {
  struct Case {
    char32_t code;
    std::string bytes;
  };
  const Case cases[] = {
      {U'\0', std::string(1, '\0')},
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.code));
    EXPECT_EQ(plat::Utf8(c.code), c.bytes);
    std::string out = "x";
    plat::AppendUtf8(out, c.code);
    EXPECT_EQ(out, "x" + c.bytes);  // appended, what was there kept
  }
}

TEST(AsciiTest, CaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(plat::AsciiUpperCase("Edit_box-1 z@[`{"), "EDIT_BOX-1 Z@[`{");
  EXPECT_EQ(plat::AsciiUpperCase("\xC3\xA9t\xC3\xA9"), "\xC3\xA9T\xC3\xA9");  // other bytes stay
  EXPECT_TRUE(plat::SameAscii("Software\\Vendor", "SOFTWARE\\vendor"));
  EXPECT_FALSE(plat::SameAscii("abc", "abd"));
  EXPECT_FALSE(plat::SameAscii("abc", "ab"));
  EXPECT_FALSE(plat::SameAscii("\xC3\xA9", "\xC3\x89"));  // no case outside ASCII
}

TEST(AsciiTest, LowerCasePrefixesAndOrder) {
  EXPECT_EQ(plat::AsciiLowerCase("Edit_BOX-1 Z@[`{"), "edit_box-1 z@[`{");
  EXPECT_EQ(plat::AsciiLowerCase("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");  // other bytes stay
  EXPECT_TRUE(plat::StartsWithAscii("Password=x", "PASSWORD="));
  EXPECT_FALSE(plat::StartsWithAscii("PASS", "PASSWORD"));
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},      // case ignored
      {"abc", "abd", -1},     // the first byte that differs decides
      {"ab", "abc", -1},      // a text before the longer texts it begins
      {"b", "A", 1},          // letters as capitals
      {"_", "a", 1},          // "_" lies after "Z"
      {"z", "\xC3\xA9", -1},  // bytes beyond ASCII after every ASCII byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(plat::CompareAscii(c.a, c.b), c.order);
    EXPECT_EQ(plat::CompareAscii(c.b, c.a), -c.order);
  }
}

}  // namespace
