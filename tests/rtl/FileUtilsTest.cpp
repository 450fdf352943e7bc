// File names, files and folder searches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "framework/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

namespace {

struct NameCase {
  const char* name;
  const char* path;
  const char* dir;
  const char* file;
  const char* ext;
};

// Path keeps the trailing slash and dir drops it, except at the root, where "/c" gives "/" for
// both. Only '/' separates, so "a\\b.txt" is all file name. The extension starts at the last dot
// of the file part, never at a dot in a folder, and a leading dot counts, so ".hidden" is all
// extension.
TEST(FileNames, Parts) {
  for (NameCase c : {NameCase{"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
                     NameCase{"c.tar.gz", "", "", "c.tar.gz", ".gz"}, NameCase{"/c", "/", "/", "c", ""},
                     NameCase{"a/b.d/c", "a/b.d/", "a/b.d", "c", ""}, NameCase{"dir/", "dir/", "dir", "", ""},
                     NameCase{"a\\b.txt", "", "", "a\\b.txt", ".txt"},
                     NameCase{"/x/.hidden", "/x/", "/x", ".hidden", ".hidden"}}) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
  }
  // ChangeFileExt replaces only the last extension, so "Nightly.ftp" loses ".ftp" and gains
  // ".History.txt". A name without one, such as "/s.d/Nightly", just gets the new one, and an
  // empty extension takes ".c" off "a.b.c".
  EXPECT_EQ(ChangeFileExt("/s/Nightly.ftp", ".History.txt"), "/s/Nightly.History.txt");
  EXPECT_EQ(ChangeFileExt("/s.d/Nightly", ".INI"), "/s.d/Nightly.INI");
  EXPECT_EQ(ChangeFileExt("a.b.c", ""), "a.b");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  // An empty path gains a lone delimiter, and the root is never stripped down to an empty string.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  // Dots are folded in the text: "." goes, ".." drops one folder, and ".." above the root stays at
  // the root. A relative name is resolved against the current folder.
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
  EXPECT_EQ(ExpandFileName("/.."), "/");
  EXPECT_EQ(ExpandFileName("x"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x");
}

TEST(Files, CreateRenameDeleteAndDates) {
  testsupport::TempDir dir;
  const std::string a = dir.Write("a.txt", "abc");
  const std::string b = dir.Write("b.txt", "b");
  EXPECT_TRUE(FileExists(a));
  // Each test checks the kind of entry as well as its existence: FileExists is false for a folder
  // and DirectoryExists is false for a file.
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_TRUE(DirectoryExists(dir.Path()));
  EXPECT_FALSE(DirectoryExists(a));
  EXPECT_FALSE(RenameFile(a, b));  // never replaces
  // The refused rename leaves the target's content untouched.
  EXPECT_EQ(testsupport::ReadFile(b), "b");
  EXPECT_TRUE(RenameFile(a, dir.File("c.txt")));
  EXPECT_FALSE(FileExists(a));
  EXPECT_TRUE(DeleteFile(dir.File("c.txt")));
  // A second delete of the same name fails, and a folder cannot be deleted as a file.
  EXPECT_FALSE(DeleteFile(dir.File("c.txt")));
  EXPECT_FALSE(DeleteFile(dir.Path()));
  // All missing levels are made, and a trailing slash is accepted. It succeeds on a folder that
  // already exists, fails below a regular file, and raises EInOutError for an empty name.
  EXPECT_TRUE(ForceDirectories(dir.File("x/y/z/")));
  EXPECT_TRUE(DirectoryExists(dir.File("x/y/z")));
  EXPECT_TRUE(ForceDirectories(dir.File("x/y")));
  EXPECT_FALSE(ForceDirectories(b + "/sub"));
  EXPECT_THROW(ForceDirectories(""), EInOutError);
  // CreateDir fails on an existing folder, while RemoveDir takes away only the empty leaf z.
  EXPECT_FALSE(CreateDir(dir.File("x")));
  EXPECT_TRUE(RemoveDir(dir.File("x/y/z")));
  // Dates in whole seconds, local time.
  const TFileDate stamp = DateTimeToFileDate(EncodeDate(2021, 6, 15) + EncodeTime(10, 30, 15, 0));
  // FileSetDate returns 0 on success. FileAge then gives back the same stamp, which converts back
  // exactly because the time has no milliseconds.
  EXPECT_EQ(FileSetDate(b, stamp), 0);
  EXPECT_EQ(FileAge(b), stamp);
  EXPECT_DOUBLE_EQ(FileDateToDateTime(FileAge(b)), EncodeDate(2021, 6, 15) + EncodeTime(10, 30, 15, 0));
  // A missing file has age -1.
  EXPECT_EQ(FileAge(dir.File("none")), -1);
  EXPECT_EQ(FileSizeByName(b), 1);
  // The current folder belongs to the whole process, so it is saved and restored to keep later
  // tests from running inside dir.
  const std::string old = GetCurrentDir();
  EXPECT_TRUE(SetCurrentDir(dir.Path()));
  EXPECT_TRUE(FileExists("b.txt"));
  EXPECT_TRUE(SetCurrentDir(old));
}

// name -> attributes for every entry a search returns.
std::map<std::string, int> Search(const std::string& path, int attr) {
  // Keyed by name, so results come out in byte order, with dots and uppercase before lowercase.
  // The expected lists below follow that order.
  std::map<std::string, int> found;
  TSearchRec rec;
  // FindFirst returns 0 when something matched. FindClose is called only in that case, after
  // FindNext returns nonzero at the end.
  if (FindFirst(path, attr, rec) == 0) {
    do {
      // A name returned twice by one search fails the test.
      EXPECT_EQ(found.count(rec.Name), 0u) << rec.Name;
      found[rec.Name] = rec.Attr;
    } while (FindNext(rec) == 0);
    FindClose(rec);
  }
  return found;
}

// The map's keys in its sorted order, for comparison with the expected vectors.
std::vector<std::string> Names(const std::map<std::string, int>& found) {
  std::vector<std::string> names;
  for (const auto& [name, attr] : found)
    names.push_back(name);
  return names;
}

using V = std::vector<std::string>;

TEST(FindFirst, MasksAndAttributes) {
  testsupport::TempDir dir;
  dir.Write("a.txt", "12345");
  dir.Write("b.TXT", "");
  dir.Write("c.log", "");
  dir.Write("README", "");
  dir.Write(".hidden.txt", "");
  dir.Write("sub/inner.txt", "");
  dir.Write(".hiddendir/x", "");
  dir.Write("ro.txt", "");
  // The read-only file must show faReadOnly. The three links test a link to a folder, a link to a
  // file and a link to nowhere.
  chmod(dir.File("ro.txt").c_str(), 0444);
  symlink(dir.File("sub").c_str(), dir.File("linkdir").c_str());
  symlink(dir.File("a.txt").c_str(), dir.File("link.txt").c_str());
  symlink(dir.File("nowhere").c_str(), dir.File("dangling.txt").c_str());
  const std::string root = dir.Path() + "/";

  struct Case {
    const char* mask;
    int attr;
    V names;
  };
  // Masks are case-sensitive: "*.TXT" finds only b.TXT. With attr 0, ordinary files match, and dot
  // names, folders and the dangling link do not. faHidden adds dot names, faDirectory adds folders
  // with "." and "..", and faReadOnly or faArchive narrow nothing. "*.*" also matches README, and
  // linkdir shows up even with attr 0.
  for (const Case& c : {
           Case{"*.txt", 0, {"a.txt", "link.txt", "ro.txt"}},
           Case{"*.txt", faReadOnly | faArchive, {"a.txt", "link.txt", "ro.txt"}},
           Case{"*.txt", faHidden, {".hidden.txt", "a.txt", "link.txt", "ro.txt"}},
           Case{"*.TXT", faAnyFile, {"b.TXT"}},
           Case{"*.*", 0, {"README", "a.txt", "b.TXT", "c.log", "link.txt", "linkdir", "ro.txt"}},
           Case{"*",
                faDirectory,
                {".", "..", "README", "a.txt", "b.TXT", "c.log", "link.txt", "linkdir", "ro.txt", "sub"}},
           Case{"*",
                faAnyFile,
                {".", "..", ".hidden.txt", ".hiddendir", "README", "a.txt", "b.TXT", "c.log", "link.txt",
                 "linkdir", "ro.txt", "sub"}},
           Case{"?.log", faAnyFile, {"c.log"}},
           Case{"s*", faDirectory, {"sub"}},
           Case{"s*", 0, {}},
           Case{"nothing*", faAnyFile, {}},
       }) {
    EXPECT_EQ(Names(Search(root + c.mask, c.attr)), c.names) << c.mask << " " << c.attr;
  }
  auto all = Search(root + "*", faAnyFile);
  // Plain files carry faArchive, a leading dot adds faHidden, and a link to a file reports the
  // attributes of the file it points to.
  EXPECT_EQ(all["a.txt"], faArchive);
  EXPECT_EQ(all["ro.txt"], faArchive | faReadOnly);
  EXPECT_EQ(all["sub"], faDirectory);
  EXPECT_EQ(all[".hiddendir"], faDirectory | faHidden);
  EXPECT_EQ(all[".hidden.txt"], faArchive | faHidden);
  EXPECT_EQ(all["linkdir"], faSymLink);  // not a folder to walk into
  EXPECT_EQ(all["link.txt"], faArchive);
  // "." is a folder but is not marked hidden, despite its leading dot.
  EXPECT_EQ(all["."], faDirectory);

  TSearchRec rec;
  // A mask without wildcards finds only that entry. Its Size, Time and TimeStamp must agree with
  // FileAge and FileDateToDateTime, and FindNext then reports the end.
  ASSERT_EQ(FindFirst(root + "a.txt", 0, rec), 0);
  EXPECT_EQ(rec.Name, "a.txt");
  EXPECT_EQ(rec.Size, 5);
  EXPECT_EQ(rec.Time, FileAge(root + "a.txt"));
  EXPECT_DOUBLE_EQ(rec.TimeStamp, FileDateToDateTime(rec.Time));
  EXPECT_NE(FindNext(rec), 0);
  FindClose(rec);
  // Closing the same record twice must be harmless.
  FindClose(rec);
  // A search inside a missing folder fails, rather than returning an empty result.
  EXPECT_NE(FindFirst(root + "missing/*", faAnyFile, rec), 0);
  // FileGetAttr gives the same bits as a search, and -1 for a missing name.
  EXPECT_EQ(FileGetAttr(root + "ro.txt"), faArchive | faReadOnly);
  EXPECT_EQ(FileGetAttr(root + "none"), -1);

  // Relative to the current folder.
  const std::string old = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir.File("sub")));
  // A mask without a folder is searched in the current folder.
  EXPECT_EQ(Names(Search("*.txt", 0)), (V{"inner.txt"}));
  ASSERT_TRUE(SetCurrentDir(old));
}

}  // namespace
