// Scripts saved as UTF-16 with a byte-order mark: read as the text they hold, protected fields included,
// written back to the same bytes, and refused with the reason when they hold no whole text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ProtectedFields.h"
#include "script/ScriptFile.h"
#include "script/ScriptWriter.h"
#include "tests/support/StringLists.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::LinesOf;
using namespace std::string_literals;

// UTF-16 code units in the byte order of the encoding.
std::string Units(const std::u16string& text, ScriptEncoding encoding) {
  std::string bytes;
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += encoding == ScriptEncoding::Utf16BigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

const ScriptEncoding kUtf16[] = {ScriptEncoding::Utf16LittleEndian, ScriptEncoding::Utf16BigEndian};

TEST(ScriptEncodingTest, Utf16FilesReadAsTheirText) {
  testsupport::TempDir dir;
  // Every line end, letters beyond ASCII, a character beyond the 16-bit range and a NUL character.
  const std::u16string text =
      u"\uFEFFHOST=ftp.example.test\r\nGET \"Gr\u00FC\u00DFe \U0001F600.txt\"\nMESSAGE \"a\u0000b\"\r; end"s;
  const std::vector<std::string> expected = {"\xEF\xBB\xBFHOST=ftp.example.test",
                                             "GET \"Gr\xC3\xBC\xC3\x9F"
                                             "e \xF0\x9F\x98\x80.txt\"",
                                             std::string("MESSAGE \"a\0b\"", 13), "; end"};
  for (ScriptEncoding encoding : kUtf16) {
    TStringList lines;
    ScriptEncoding found = ScriptEncoding::Bytes;
    LoadScriptFile(dir.Write("s.ftp", Units(text, encoding)), lines, &found);
    EXPECT_EQ(found, encoding);
    EXPECT_EQ(LinesOf(lines), expected);
    SkipByteOrderMark(lines);
    EXPECT_EQ(lines[0], "HOST=ftp.example.test");
  }
  // Bytes that start with no UTF-16 mark are the script as they stand.
  TStringList lines;
  ScriptEncoding found = ScriptEncoding::Utf16BigEndian;
  LoadScriptFile(dir.Write("s.ftp", "\xEF\xBB\xBFHOST=a\r\n\xFF\xFE"), lines, &found);
  EXPECT_EQ(found, ScriptEncoding::Bytes);
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"\xEF\xBB\xBFHOST=a", "\xFF\xFE"}));
}

// What the editor writes for a script it read as UTF-16: the same encoding, a password protected in its
// field, and a file that reads back to the same lines and writes again to the same bytes.
TEST(ScriptEncodingTest, WrittenBackAsReadWithProtectedFields) {
  testsupport::TempDir dir;
  const std::vector<std::string> lines = {"\xEF\xBB\xBFHOST=ftp.example.test",
                                          "Password=\"s\xC3\xA4"
                                          "cret #1<>\"",
                                          "DialLoginPassword=plain", "MESSAGE \"\xC3\xBFno field\xC3\xBF\"",
                                          "GET \xF0\x9F\x98\x80.txt"};
  for (ScriptEncoding encoding : kUtf16) {
    const std::string path = dir.File("s.ftp");
    WriteScriptFile(path, lines, encoding);
    const std::string bytes = testsupport::ReadFile(path);
    EXPECT_EQ(bytes.substr(0, 2), encoding == ScriptEncoding::Utf16LittleEndian ? "\xFF\xFE" : "\xFE\xFF");
    EXPECT_EQ(bytes.substr(bytes.size() - 4), Units(u"\r\n", encoding));
    // The password is not in the file in the clear, in either form.
    EXPECT_EQ(bytes.find(Units(u"s\u00E4cret", encoding)), std::string::npos);

    TStringList read;
    ScriptEncoding found = ScriptEncoding::Bytes;
    LoadScriptFile(path, read, &found);
    EXPECT_EQ(found, encoding);
    UnscrambleScriptFields(read);
    EXPECT_EQ(LinesOf(read), (std::vector<std::string>{"\xEF\xBB\xBFHOST=ftp.example.test",
                                                       "Password=\"s\xC3\xA4"
                                                       "cret #1<>\"",
                                                       "DialLoginPassword=\"plain\"", lines[3], lines[4]}));
    WriteScriptFile(path, LinesOf(read), encoding);
    EXPECT_EQ(testsupport::ReadFile(path), bytes);
  }
  // A text that lost its mark in the editor still gets one, and only one.
  WriteScriptFile(dir.File("t.ftp"), {"HOST=a"}, ScriptEncoding::Utf16LittleEndian);
  EXPECT_EQ(testsupport::ReadFile(dir.File("t.ftp")),
            Units(u"\uFEFFHOST=a\r\n", ScriptEncoding::Utf16LittleEndian));
}

TEST(ScriptEncodingTest, BrokenUtf16IsRefusedWithItsReason) {
  testsupport::TempDir dir;
  struct Case {
    std::string name;
    std::u16string text;
    std::string tail;  // raw bytes after the text
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"odd", u"\uFEFFHOST=a\r\n", "H", "It is UTF-16 text with an odd number of bytes (19)"},
      {"high-at-end", u"\uFEFFGET a\xD83D", "", "the surrogate 0xD83D) at byte 12"},
      {"lone-low",
       u"\uFEFFa\xDC00"
       u"b",
       "", "the surrogate 0xDC00) at byte 4"},
      {"high-then-letter", u"\uFEFF\xD800x", "", "the surrogate 0xD800) at byte 2"},
  };
  for (ScriptEncoding encoding : kUtf16) {
    for (const Case& c : cases) {
      const std::string path = dir.Write(c.name + ".ftp", Units(c.text, encoding) + c.tail);
      TStringList lines;
      try {
        LoadScriptFile(path, lines);
        ADD_FAILURE() << c.name << " was read";
      } catch (const EReadError& error) {
        EXPECT_NE(error.Message().find("Cannot read file \"" + path + "\". "), std::string::npos) << c.name;
        EXPECT_NE(error.Message().find(c.reason), std::string::npos) << c.name << ": " << error.Message();
      }
      // Nothing of the file was changed by reading it.
      EXPECT_EQ(testsupport::ReadFile(path), Units(c.text, encoding) + c.tail);
    }
  }
}

}  // namespace
