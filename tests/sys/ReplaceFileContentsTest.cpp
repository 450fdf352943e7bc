#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/FileHandle.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

bool IsLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A link at the path is replaced unless the caller asks to follow it; followed, also one that points at
// nothing yet, the file it names gets the bytes and the link stays.
TEST(ReplaceFileContentsTest, LinksAreReplacedOrFollowedAsAsked) {
  struct Case {
    const char* name;
    bool targetExists;
    bool follow;
  };
  for (const Case& c : {Case{"replaced", true, false}, Case{"followed", true, true},
                        Case{"followed dangling", false, true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.File("target.ini");
    if (c.targetExists) {
      dir.Write("target.ini", "old");
    }
    const std::string link = dir.File("link.ini");
    ASSERT_EQ(symlink("target.ini", link.c_str()), 0);
    plat::ReplaceOptions options;
    options.followLinks = c.follow;
    plat::ReplaceStep failed = plat::ReplaceStep::Create;
    ASSERT_EQ(plat::ReplaceFileContents(link, "new", options, &failed), 0);
    EXPECT_EQ(failed, plat::ReplaceStep::None);
    EXPECT_EQ(IsLink(link), c.follow);
    EXPECT_EQ(ReadFile(link), "new");
    EXPECT_EQ(ReadFile(target), c.follow ? "new" : (c.targetExists ? "old" : ""));
  }
}

TEST(ReplaceFileContentsTest, AnExistingFileKeepsItsBitsWhenAsked) {
  TempDir dir;
  const std::string path = dir.Write("a.txt", "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  plat::ReplaceOptions options;
  options.mode = 0600;
  options.keepExistingMode = true;
  ASSERT_EQ(plat::ReplaceFileContents(path, "new", options), 0);
  EXPECT_EQ(ModeOf(path), 0640u);
  options.keepExistingMode = false;
  ASSERT_EQ(plat::ReplaceFileContents(path, "newer", options), 0);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(ReadFile(path), "newer");
}

// A failure to make the new file is told apart from one while filling it, and leaves nothing behind.
TEST(ReplaceFileContentsTest, FailuresToCreateNameTheirStep) {
  TempDir dir;
  const std::string loop = dir.File("loop");
  ASSERT_EQ(symlink("loop", loop.c_str()), 0);
  plat::ReplaceOptions options;
  options.followLinks = true;
  plat::ReplaceStep failed = plat::ReplaceStep::None;
  EXPECT_EQ(plat::ReplaceFileContents(loop, "x", options, &failed), ELOOP);
  EXPECT_EQ(failed, plat::ReplaceStep::Create);
  failed = plat::ReplaceStep::None;
  EXPECT_EQ(plat::ReplaceFileContents(dir.File("missing/a.txt"), "x", options, &failed), ENOENT);
  EXPECT_EQ(failed, plat::ReplaceStep::Create);
  EXPECT_TRUE(IsLink(loop));
}

}  // namespace
