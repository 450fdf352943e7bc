/*
 * Tests the desktop entry functions of plat: parsing, which reads only the [Desktop Entry] group's
 * keys and rejects texts that do not start with it, values surviving their escapes, Exec arguments
 * quoted and split back, and files written and read with their result codes.
 */
#include "platform/sys/DesktopEntry.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

using plat::DesktopEntry;
using plat::DesktopEntryResult;

TEST(DesktopEntry, ReadsOnlyTheKeysOfItsOwnGroup) {
  DesktopEntry e;
  // One text with a byte-order mark, CR LF and LF endings, a line without "=", a repeated key, a
  // localized key and a later group, to check every rule together.
  ASSERT_EQ(plat::ParseDesktopEntry("\xEF\xBB\xBF# a comment\r\n"
                                    "\n"
                                    "[Desktop Entry]\r\n"
                                    "Name=Plain\r\n"
                                    "Name[fr]=Localis\xC3\xA9\n"
                                    "Comment  =   two  blanks  \n"
                                    "no equals sign here\n"
                                    "Exec=first\n"
                                    "Exec=second\n"
                                    "   # indented comment\n"
                                    "[Desktop Action new]\n"
                                    "Comment=from another group\n",
                                    e),
            DesktopEntryResult::Ok);
  EXPECT_EQ(e.Get("Name"), "Plain");
  EXPECT_EQ(e.Get("Comment"), "two  blanks  ");
  // For a repeated key the first value is kept.
  EXPECT_EQ(e.Get("Exec"), "first");
  EXPECT_EQ(e.Keys().size(), 3u);
  EXPECT_FALSE(e.Get("Name[fr]"));
}

TEST(DesktopEntry, TextsThatAreNoDesktopEntry) {
  const char* const texts[] = {
      "",
      "# only a comment\n",
      "[Other Group]\nName=x\n",
      "Name=x\n[Desktop Entry]\nName=y\n",
      "\x89PNG\r\n\x1a\n",
  };
  for (const char* text : texts) {
    DesktopEntry e;
    // Keys before the group header make the text NotAnEntry too, and a rejected parse leaves the
    // entry without keys.
    EXPECT_EQ(plat::ParseDesktopEntry(text, e), DesktopEntryResult::NotAnEntry) << text;
    EXPECT_TRUE(e.Keys().empty());
  }
}

TEST(DesktopEntry, ValuesKeepEveryCharacterThroughTheirEscapes) {
  const std::string values[] = {
      "plain", "  leading blanks", "back\\slash", "two\nlines\r\tand tab", "trailing  ", "\\s is not a blank",
      ""};
  for (const std::string& v : values) {
    DesktopEntry written;
    written.Set("Comment", v);
    DesktopEntry read;
    ASSERT_EQ(plat::ParseDesktopEntry(plat::FormatDesktopEntry(written), read), DesktopEntryResult::Ok);
    EXPECT_EQ(read.Get("Comment"), v);
  }
  // \s becomes a blank, while an unknown escape such as \q and a lone trailing backslash stay as
  // written.
  EXPECT_EQ(plat::UnescapeDesktopValue("a\\sb\\qc\\"), "a b\\qc\\");
}

TEST(DesktopEntry, ExecArgumentsAreQuotedAndReadBack) {
  struct Case {
    std::vector<std::string> args;
    const char* exec;
  };
  const Case cases[] = {
      {{"/opt/app/run", "-x"}, "/opt/app/run -x"},
      {{"/opt/my app/run", "a b"}, "\"/opt/my app/run\" \"a b\""},
      {{"prog", ""}, "prog \"\""},
      {{"prog", "say \"hi\"", "$HOME", "back\\slash", "`cmd`"},
       "prog \"say \\\"hi\\\"\" \"\\$HOME\" \"back\\\\slash\" \"\\`cmd\\`\""},
      {{"prog", "100%", "50% off"}, "prog 100%% \"50%% off\""},
      {{"prog", "a=b", "it's"}, "prog a=b \"it's\""},
  };
  for (const Case& c : cases) {
    std::string exec = plat::JoinExecLine(c.args);
    EXPECT_EQ(exec, c.exec);
    EXPECT_EQ(plat::SplitExecLine(exec), c.args) << exec;
    // The same through the value escapes of the file.
    DesktopEntry e;
    // The appended %F field code must be dropped again by SplitExecLine, so the round trip gives
    // the same arguments.
    e.Set("Exec", exec + " %F");
    DesktopEntry back;
    ASSERT_EQ(plat::ParseDesktopEntry(plat::FormatDesktopEntry(e), back), DesktopEntryResult::Ok);
    EXPECT_EQ(plat::SplitExecLine(back.Get("Exec").value_or("")), c.args) << exec;
  }
}

TEST(DesktopEntry, FieldCodesOfForeignExecLinesAreDropped) {
  struct Case {
    const char* exec;
    std::vector<std::string> args;
  };
  // Field codes vanish even inside a word (--file=%f gives --file=), %% gives one %, runs of
  // blanks and tabs separate arguments, and an unterminated quote still yields its text.
  const Case cases[] = {
      {"firefox %u", {"firefox"}},
      {"gimp-2.10 %U %i %c", {"gimp-2.10"}},
      {"app --file=%f --rate=5%%", {"app", "--file=", "--rate=5%"}},
      {"  spaced\t\targs  %F  ", {"spaced", "args"}},
      {"sh -c \"echo \\\"x\\\"\"", {"sh", "-c", "echo \"x\""}},
      {"unterminated \"quote", {"unterminated", "quote"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::SplitExecLine(c.exec), c.args) << c.exec;
  }
}

TEST(DesktopEntry, FilesAreWrittenWholeAndReadWithinTheirBound) {
  testsupport::TempDir dir;
  DesktopEntry e;
  e.Set("Type", "Application");
  e.Set("Name", "x");
  std::string path = dir.File("x.desktop");
  ASSERT_EQ(plat::WriteDesktopEntry(path, e), DesktopEntryResult::Ok);
  EXPECT_EQ(testsupport::ReadFile(path), "[Desktop Entry]\nType=Application\nName=x\n");
  DesktopEntry back;
  EXPECT_EQ(plat::ReadDesktopEntry(path, back), DesktopEntryResult::Ok);
  EXPECT_EQ(back.Keys(), e.Keys());

  // A missing file is NotFound and a folder is IoError; the big file's Comment alone is
  // kMaxDesktopEntrySize bytes, so the file exceeds the bound and is TooLarge.
  EXPECT_EQ(plat::ReadDesktopEntry(dir.File("missing.desktop"), back), DesktopEntryResult::NotFound);
  EXPECT_EQ(plat::ReadDesktopEntry(dir.Path(), back), DesktopEntryResult::IoError);
  std::string big = dir.Write(
      "big.desktop", "[Desktop Entry]\nComment=" + std::string(plat::kMaxDesktopEntrySize, 'x') + "\n");
  EXPECT_EQ(plat::ReadDesktopEntry(big, back), DesktopEntryResult::TooLarge);
  // Writing does not create folders, so a missing parent folder gives NotFound.
  EXPECT_EQ(plat::WriteDesktopEntry(dir.File("no/such/folder/x.desktop"), e), DesktopEntryResult::NotFound);
}

}  // namespace
