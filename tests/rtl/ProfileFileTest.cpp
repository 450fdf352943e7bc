// A profile file read once and written once.
#include <gtest/gtest.h>

#include "platform/sys/Profile.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ProfileFile, ChangesReachTheFileOnlyWhenSavedAndKeepUnrelatedLines) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("s.ini", "; kept\n[A]\nx = 1\n\n[B]\ny=\"q\"\n");
  // The file is read once, here; later changes on disk are not seen, and edits stay in memory
  // until Save.
  plat::ProfileFile file(path);
  dir.Write("s.ini", "[A]\nx=changed behind its back\n");  // read once: not seen
  EXPECT_EQ(file.GetString("a", "X", "-"), "1");
  EXPECT_EQ(file.GetString("B", "y", "-"), "q");
  EXPECT_TRUE(file.WriteString("A", "x", "2"));
  EXPECT_TRUE(file.WriteString("A", "new", "3"));
  EXPECT_TRUE(file.WriteString("C", "z", "4"));
  file.DeleteKey("B", "y");
  // Writes are refused, returning false, for a key with '=' or a value with a line break.
  EXPECT_FALSE(file.WriteString("A", "bad=key", "5"));
  EXPECT_FALSE(file.WriteString("A", "k", "two\nlines"));
  // Before Save, the disk still holds the text written behind the object's back.
  EXPECT_EQ(testsupport::ReadFile(path), "[A]\nx=changed behind its back\n");
  EXPECT_TRUE(file.Modified());
  ASSERT_TRUE(file.Save());
  EXPECT_FALSE(file.Modified());
  // Save writes the text read at construction with the edits applied. The comment and blank line
  // stay, x loses its spaces, and "new" follows x. B keeps an empty header after losing its only
  // key, and C is appended.
  EXPECT_EQ(testsupport::ReadFile(path), "; kept\n[A]\nx=2\nnew=3\n\n[B]\n\n[C]\nz=4\n");
  EXPECT_EQ(plat::GetPrivateProfileString("C", "z", "", path), "4");

  file.EraseSection("B");
  // After Save, edits show in queries at once. Section returns pairs in file order.
  EXPECT_EQ(file.SectionNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(file.Section("A"), (std::vector<std::pair<std::string, std::string>>{{"x", "2"}, {"new", "3"}}));
}

TEST(ProfileFile, FromTextReadsWithTheSameRules) {
  plat::ProfileFile file =
      plat::ProfileFile::FromText("none.ini", "[S]\r\nk = 'v' \r\nk=second\r\n[s]\r\nj=1");
  // Trimming comes before the quotes are stripped, and the first of the duplicate keys wins.
  EXPECT_EQ(file.GetString("s", "k", ""), "v");
  EXPECT_EQ(file.GetString("S", "j", "missing"), "missing");  // the first of duplicated sections counts
  EXPECT_TRUE(file.SectionExists("S"));
  EXPECT_FALSE(file.Modified());
  EXPECT_TRUE(file.Save());  // nothing changed: nothing written
}

}  // namespace
