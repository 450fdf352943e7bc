/*
 * Tests plat::ShellFileOperation, which copies or renames one entry, or the entries a mask picks,
 * under flag bits, along with the helpers for single entries around it. Each call returns an errno
 * code, and ShellFileOperation returns a result whose items list each target with its own error. A
 * mask operation that fails as a whole returns no items and leaves the tree as it was. The fixture
 * writes files into a temporary folder and reads folders back as sorted name lists.
 */
#include "platform/sys/ShellFileOp.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "tests/support/TempDir.h"

namespace {

using testsupport::ReadFile;
using Names = std::vector<std::string>;

constexpr unsigned kCopyFlags = 0x2D4;                // silent, no confirmation, undo, files only, mkdir
constexpr unsigned kCopyRenaming = kCopyFlags | 0x8;  // ... and rename on collision
constexpr unsigned kRenameFlags = 0x294;
// Both renaming variants add to their base flags the bit that the comment above names.
constexpr unsigned kRenameRenaming = kRenameFlags | 0x8;

class ShellFileOpTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) { return dir.Write(name, bytes); }
  std::string Path(const std::string& name) const { return dir.File(name); }

  // The names in a folder, "." and ".." left out, sorted.
  Names List(const std::string& name) const {
    Names names;
    // A folder that cannot be opened gives an empty list.
    if (DIR* d = opendir(Path(name).c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") {
          names.push_back(n);
        }
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The targets in the order the result lists its items.
  static Names Targets(const plat::ShellOpResult& result) {
    Names names;
    for (const auto& item : result.items) {
      names.push_back(item.target);
    }
    return names;
  }

  testsupport::TempDir dir;
};

TEST_F(ShellFileOpTest, CopiesWhatAMaskPicksIntoAFolderItMakes) {
  Write("src/a.txt", "A");
  Write("src/b.txt", "B");
  Write("src/.hidden.txt", "H");
  Write("src/c.log", "C");
  Write("src/folder.txt/inner", "I");

  // The mask picks dot files too (.hidden.txt), but not c.log or the folder folder.txt. out/new is
  // made together with its parent, and the items come sorted by name.
  auto result = plat::ShellFileOperation(plat::FO_COPY, Path("src/*.txt"), Path("out/new"), kCopyFlags);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(Targets(result),
            (Names{Path("out/new/.hidden.txt"), Path("out/new/a.txt"), Path("out/new/b.txt")}));
  EXPECT_EQ(List("out/new"), (Names{".hidden.txt", "a.txt", "b.txt"}));
  EXPECT_EQ(ReadFile(Path("out/new/b.txt")), "B");
  EXPECT_EQ(List("src").size(), 5u);  // a copy leaves its sources
}

TEST_F(ShellFileOpTest, MaskOperationsFailWithoutTouchingAnything) {
  Write("src/a.txt", "A");
  Write("plain", "P");
  struct Case {
    const char* what;
    unsigned func;
    std::string from;
    std::string to;
    unsigned flags;
    int error;
  };
  // Each case must fail with its own errno and give no items. The first case's flags, unlike
  // kCopyFlags, do not let the folder be made. A mask in the target gives EINVAL, and a target
  // that is a file gives ENOTDIR.
  const Case cases[] = {
      {"target folder missing, not to be made", plat::FO_COPY, Path("src/*.txt"), Path("out"), 0x54, ENOENT},
      {"nothing matches", plat::FO_COPY, Path("src/*.doc"), Path("out"), kCopyFlags, ENOENT},
      {"source folder missing", plat::FO_RENAME, Path("nowhere/*"), Path("out"), kRenameFlags, ENOENT},
      {"target is a file", plat::FO_RENAME, Path("src/*.txt"), Path("plain"), kRenameFlags, ENOTDIR},
      {"mask in the target", plat::FO_RENAME, Path("src/*.txt"), Path("src/*.bak"), kRenameFlags, EINVAL},
      {"unknown operation", 0x3, Path("src/a.txt"), Path("out"), kCopyFlags, EINVAL},
      {"single source missing", plat::FO_COPY, Path("src/none.txt"), Path("out.txt"), kCopyFlags, ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = plat::ShellFileOperation(c.func, c.from, c.to, c.flags);
    EXPECT_EQ(result.error, c.error);
    EXPECT_TRUE(result.items.empty());
  }
  // Afterwards the tree is exactly as written: no out folder, and src holding a.txt alone.
  EXPECT_EQ(List(""), (Names{"plain", "src"}));
  EXPECT_EQ(List("src"), (Names{"a.txt"}));
}

TEST_F(ShellFileOpTest, ACopyKeepsBytesModeAndTimes) {
  // 3 MiB and 17 bytes of pseudo-random data; the fixed seed makes every run copy the same bytes.
  std::string bytes(3 * 1024 * 1024 + 17, '\0');
  std::mt19937 random(42);
  for (auto& b : bytes) {
    b = static_cast<char>(random());
  }
  std::string source = Write("big.bin", bytes);
  chmod(source.c_str(), 0640);
  // Access and modification times, with nanoseconds; only the second one, the modification time,
  // is checked on the copies.
  const struct timespec times[2] = {{981173045, 123456789}, {981173045, 987654321}};  // 2001-02-03
  ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
  Write("old.bin", "an older copy that is replaced");

  // One new target and one that already exists: the old contents are replaced whole, and both
  // targets get the source's mode and modification time.
  for (const char* target : {"copy.bin", "old.bin"}) {
    SCOPED_TRACE(target);
    auto result = plat::ShellFileOperation(plat::FO_COPY, source, Path(target), kCopyFlags);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(ReadFile(Path(target)), bytes);
    struct stat st;
    ASSERT_EQ(stat(Path(target).c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, times[1].tv_nsec);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
  // No leftovers of the copying.
  EXPECT_EQ(List(""), (Names{"big.bin", "copy.bin", "old.bin"}));
}

TEST_F(ShellFileOpTest, ACopyIntoAnExistingFolderKeepsItsName) {
  std::string source = Write("in/report.txt", "R");
  Write("out/keep", "");
  // The target names an existing folder, so the file goes into it under its own name.
  auto result = plat::ShellFileOperation(plat::FO_COPY, source, Path("out"), kCopyFlags);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(Targets(result), Names{Path("out/report.txt")});
  EXPECT_EQ(ReadFile(Path("out/report.txt")), "R");

  // A folder named with a trailing "/" is made when the flags allow it.
  auto made = plat::ShellFileOperation(plat::FO_COPY, source, Path("made/"), kCopyFlags);
  ASSERT_TRUE(made.Ok());
  EXPECT_EQ(Targets(made), Names{Path("made/report.txt")});
  // With flags that do not allow making it, the folder named with a trailing slash gives ENOENT.
  EXPECT_EQ(plat::ShellFileOperation(plat::FO_COPY, source, Path("not-made/"), 0x54).error, ENOENT);
}

TEST_F(ShellFileOpTest, CollisionsGetTheFirstFreeNameAndLeaveTheTargetAlone) {
  struct Case {
    const char* name;
    Names taken;  // in the target folder besides the name itself
    const char* expect;
  };
  // The count goes before the last dot, so arc.tar.gz becomes arc.tar (2).gz. A name with no dot,
  // or only a leading one, gets the count at the end, as in README (2) and .profile (2), and when
  // (2) is taken the count moves on to (3).
  const Case cases[] = {
      {"a.txt", {}, "a (2).txt"},       {"b.txt", {"b (2).txt"}, "b (3).txt"}, {"README", {}, "README (2)"},
      {".profile", {}, ".profile (2)"}, {"arc.tar.gz", {}, "arc.tar (2).gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source = Write(std::string("src/") + c.name, "new");
    Write(std::string("out/") + c.name, "old");
    for (const auto& t : c.taken) {
      Write("out/" + t, "taken");
    }
    // The copy into out uses the renaming flag: the new file takes the first free name, and
    // out/<name> keeps "old".
    auto copy = plat::ShellFileOperation(plat::FO_COPY, source, Path("out"), kCopyRenaming);
    ASSERT_TRUE(copy.Ok());
    EXPECT_EQ(Targets(copy), Names{Path(std::string("out/") + c.expect)});
    EXPECT_EQ(ReadFile(Path(std::string("out/") + c.expect)), "new");
    EXPECT_EQ(ReadFile(Path(std::string("out/") + c.name)), "old");

    // A rename onto the same name takes the next free one.
    auto rename = plat::ShellFileOperation(plat::FO_RENAME, source, Path(std::string("out/") + c.name),
                                           kRenameRenaming);
    ASSERT_TRUE(rename.Ok());
    // The copy has already taken the first free name, so the rename must get a different one.
    EXPECT_NE(rename.items[0].target, copy.items[0].target);
    EXPECT_EQ(ReadFile(rename.items[0].target), "new");
    EXPECT_EQ(ReadFile(Path(std::string("out/") + c.name)), "old");
  }
}

TEST_F(ShellFileOpTest, CopyingAFileOntoItselfNeedsACollisionName) {
  std::string file = Write("same/a.txt", "A");
  // Copying a folder's files into that same folder meets each file itself. Without the renaming
  // flag this fails with EEXIST and leaves the file alone.
  auto refused = plat::ShellFileOperation(plat::FO_COPY, Path("same/*.txt"), Path("same"), kCopyFlags);
  EXPECT_EQ(refused.error, EEXIST);
  EXPECT_EQ(ReadFile(file), "A");
  auto renamed = plat::ShellFileOperation(plat::FO_COPY, Path("same/*.txt"), Path("same"), kCopyRenaming);
  EXPECT_TRUE(renamed.Ok());
  EXPECT_EQ(List("same"), (Names{"a (2).txt", "a.txt"}));
}

TEST_F(ShellFileOpTest, RenamingNeverReplaces) {
  std::string a = Write("a.txt", "A");
  std::string b = Write("b.txt", "B");
  // RenameEntry returns an errno, 0 on success, and fails with EEXIST rather than replace b.txt.
  EXPECT_EQ(plat::RenameEntry(a, b), EEXIST);
  auto single = plat::ShellFileOperation(plat::FO_RENAME, a, b, kRenameFlags);
  EXPECT_EQ(single.error, EEXIST);
  // A rename of one entry still returns one item, and the item carries the same error as the
  // result.
  ASSERT_EQ(single.items.size(), 1u);
  EXPECT_EQ(single.items[0].error, EEXIST);
  EXPECT_EQ(ReadFile(a), "A");
  EXPECT_EQ(ReadFile(b), "B");

  EXPECT_EQ(plat::RenameEntry(a, Path("c.txt")), 0);
  EXPECT_EQ(List(""), (Names{"b.txt", "c.txt"}));
}

TEST_F(ShellFileOpTest, AMaskRenameMovesEveryFileItCanAndReportsTheOthers) {
  Write("in/1.dat", "one");
  Write("in/2.dat", "two");
  Write("in/3.dat", "three");
  Write("in/sub.dat/inner", "");
  Write("out/2.dat", "kept");
  // The items follow the sorted names 1, 2 and 3, and the folder sub.dat is not picked. 2.dat
  // collides and stays in in while the others move, and the result's error is the one from the
  // failed item.
  auto result = plat::ShellFileOperation(plat::FO_RENAME, Path("in/*.dat"), Path("out"), kRenameFlags);
  EXPECT_EQ(result.error, EEXIST);
  ASSERT_EQ(result.items.size(), 3u);
  EXPECT_EQ(result.items[0].error, 0);
  EXPECT_EQ(result.items[1].error, EEXIST);
  EXPECT_EQ(result.items[2].error, 0);
  EXPECT_EQ(List("in"), (Names{"2.dat", "sub.dat"}));
  EXPECT_EQ(List("out"), (Names{"1.dat", "2.dat", "3.dat"}));
  EXPECT_EQ(ReadFile(Path("out/2.dat")), "kept");
}

TEST_F(ShellFileOpTest, DeletesTheFilesAMaskPicks) {
  Write("d/a.tmp", "");
  Write("d/b.tmp", "");
  Write("d/.c.tmp", "");
  Write("d/e.txt", "");
  Write("d/sub.tmp/inner", "");
  ASSERT_EQ(symlink("no-such-target", Path("d/dangling.tmp").c_str()), 0);

  // Only regular files match here: the dot file, the dangling link and the folder sub.tmp are all
  // left out.
  EXPECT_EQ(plat::MatchingFiles(Path("d/*.tmp")), (Names{Path("d/a.tmp"), Path("d/b.tmp")}));
  auto result = plat::DeleteMatchingFiles(Path("d/*.tmp"));
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(Targets(result), (Names{Path("d/a.tmp"), Path("d/b.tmp")}));
  EXPECT_EQ(List("d"), (Names{".c.tmp", "dangling.tmp", "e.txt", "sub.tmp"}));

  // A second run finds nothing that matches, and reports ENOENT with no items.
  auto nothing = plat::DeleteMatchingFiles(Path("d/*.tmp"));
  EXPECT_EQ(nothing.error, ENOENT);
  EXPECT_TRUE(nothing.items.empty());
}

TEST_F(ShellFileOpTest, AFolderIsCopiedWithItsContentsAndLinks) {
  Write("tree/top.txt", "T");
  Write("tree/deeper/leaf.txt", "L");
  // A relative link to top.txt: the copy must hold a link with the same 7-character target, not a
  // copy of the file.
  ASSERT_EQ(symlink("top.txt", Path("tree/link").c_str()), 0);
  auto result = plat::ShellFileOperation(plat::FO_COPY, Path("tree"), Path("copy"), kCopyFlags);
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(List("copy"), (Names{"deeper", "link", "top.txt"}));
  EXPECT_EQ(ReadFile(Path("copy/deeper/leaf.txt")), "L");
  char target[16] = {};
  EXPECT_EQ(readlink(Path("copy/link").c_str(), target, sizeof target - 1), 7);
  EXPECT_STREQ(target, "top.txt");

  Write("plain", "P");
  // Copying a folder onto a plain file fails with EEXIST; with the renaming flag, the copy goes
  // beside the file as plain (2).
  auto ontoAFile = plat::ShellFileOperation(plat::FO_COPY, Path("tree"), Path("plain"), kCopyFlags);
  EXPECT_EQ(ontoAFile.error, EEXIST);
  auto beside = plat::ShellFileOperation(plat::FO_COPY, Path("tree"), Path("plain"), kCopyRenaming);
  ASSERT_TRUE(beside.Ok());
  EXPECT_EQ(Targets(beside), Names{Path("plain (2)")});
  EXPECT_EQ(List(""), (Names{"copy", "plain", "plain (2)", "tree"}));

  // A folder cannot be copied into its own subfolder: the call gives EINVAL, and deeper keeps only
  // leaf.txt.
  auto intoItself = plat::ShellFileOperation(plat::FO_COPY, Path("tree"), Path("tree/deeper"), kCopyFlags);
  EXPECT_EQ(intoItself.error, EINVAL);
  EXPECT_EQ(List("tree/deeper"), Names{"leaf.txt"});
}

TEST_F(ShellFileOpTest, MakesOneFolder) {
  // Makes one level only: an existing folder gives EEXIST, a missing parent gives ENOENT, and so
  // does an empty path.
  EXPECT_EQ(plat::MakeDirectory(Path("new")), 0);
  EXPECT_EQ(plat::MakeDirectory(Path("new")), EEXIST);
  EXPECT_EQ(plat::MakeDirectory(Path("missing/new")), ENOENT);
  EXPECT_EQ(plat::MakeDirectory(""), ENOENT);
  EXPECT_EQ(List(""), Names{"new"});
}

// One entry of each kind: what IsRegularFile and ResolvedPath say of it, and what RemoveFile does to it.
TEST_F(ShellFileOpTest, OneEntryIsTestedResolvedAndRemovedAsWhatItIs) {
  const std::string file = Write("file", "F");
  Write("folder/inner", "I");
  ASSERT_EQ(symlink(file.c_str(), Path("link").c_str()), 0);
  ASSERT_EQ(symlink(Path("folder").c_str(), Path("folderlink").c_str()), 0);
  ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("dangling").c_str()), 0);
  // ResolvedPath gives the absolute real path: a link resolves to what it names, and a dangling or
  // missing name resolves to an empty string.
  const std::string real = plat::ResolvedPath(file);
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.front(), '/');
  const std::string realFolder = plat::ResolvedPath(Path("folder"));
  struct Case {
    const char* name;
    bool regular;
    std::string resolved;
    int removeError;  // what RemoveFile returns
    Names left;       // the folder's names afterwards
  };
  // IsRegularFile does not follow links, so link is false even though it names a file.
  // folder/../file resolves through the folder to file. RemoveFile removes a link itself and never
  // what it names, refuses a folder with EISDIR, and gives ENOENT for a missing name.
  const Case cases[] = {
      {"file", true, real, 0, {"dangling", "folder", "folderlink", "link"}},
      {"link", false, real, 0, {"dangling", "file", "folder", "folderlink"}},
      {"folder/../file", true, real, 0, {"dangling", "folder", "folderlink", "link"}},
      {"folderlink", false, realFolder, 0, {"dangling", "file", "folder", "link"}},
      {"dangling", false, "", 0, {"file", "folder", "folderlink", "link"}},
      {"folder", false, realFolder, EISDIR, {"dangling", "file", "folder", "folderlink", "link"}},
      {"missing", false, "", ENOENT, {"dangling", "file", "folder", "folderlink", "link"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same entries.
    if (access(file.c_str(), F_OK) != 0) {
      Write("file", "F");
    }
    // The links are removed and made again, so each case starts from the same entries even when an
    // earlier case removed a link or the file one names.
    for (const char* link : {"link", "folderlink", "dangling"}) {
      unlink(Path(link).c_str());
    }
    ASSERT_EQ(symlink(file.c_str(), Path("link").c_str()), 0);
    ASSERT_EQ(symlink(Path("folder").c_str(), Path("folderlink").c_str()), 0);
    ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("dangling").c_str()), 0);

    EXPECT_EQ(plat::IsRegularFile(Path(c.name)), c.regular);
    EXPECT_EQ(plat::ResolvedPath(Path(c.name)), c.resolved);
    EXPECT_EQ(plat::RemoveFile(Path(c.name)), c.removeError);
    EXPECT_EQ(List(""), c.left);
    EXPECT_EQ(List("folder"), Names{"inner"});  // a link to it is removed, never what it names
  }
  // An empty path is not a regular file, resolves to nothing and cannot be removed.
  EXPECT_FALSE(plat::IsRegularFile(""));
  EXPECT_EQ(plat::ResolvedPath(""), "");
  EXPECT_EQ(plat::RemoveFile(""), ENOENT);
}

TEST_F(ShellFileOpTest, SetsThePermissionBits) {
  const std::string file = Write("program", "P");
  struct stat st {};
  // Each mode is set exactly, down to a read-only one; the check keeps 07777, so any setuid,
  // setgid or sticky bit would show as well.
  for (const unsigned mode : {0755u, 0600u, 0444u}) {
    EXPECT_EQ(plat::SetPermissions(file, mode), 0);
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
  EXPECT_EQ(plat::SetPermissions(Path("missing"), 0755), ENOENT);
}

}  // namespace
