// Script files as both programs read them: line ends, the size bound and the run log's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "script/ScriptFile.h"
#include "tests/support/StringLists.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::LinesOf;

// Each of the three line-end styles, with and without a final line end, must load as the same four
// lines. The blank second line stays as an empty entry, the leading spaces of the third line are
// kept, and a trailing line end adds no fifth line.
TEST(ScriptFileTest, LineEndsReadAlike) {
  testsupport::TempDir dir;
  const std::vector<std::string> expected = {"HOST=a", "", "  get x y", "; end"};
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    const std::string text = "HOST=a" + eol + eol + "  get x y" + eol + "; end";
    for (const std::string& tail : {std::string(), eol}) {
      TStringList lines;
      LoadScriptFile(dir.Write("s.ftp", text + tail), lines);
      EXPECT_EQ(LinesOf(lines), expected);
    }
  }
}

TEST(ScriptFileTest, OversizedFileIsRefused) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("big.ftp", "");
  // truncate grows the empty file to one byte past kMaxScriptFileSize without writing any content,
  // so only the size check can refuse it with EReadError.
  ASSERT_EQ(truncate(path.c_str(), kMaxScriptFileSize + 1), 0);
  TStringList lines;
  EXPECT_THROW(LoadScriptFile(path, lines), EReadError);
  // Folders, pipes and devices are no scripts: refused without blocking or reading without end.
  ASSERT_EQ(mkfifo(dir.File("pipe.ftp").c_str(), 0600), 0);
  // The temp directory itself, an unopened fifo and /dev/zero must each throw EFOpenError rather
  // than EReadError, so each is refused at the open step and not while reading.
  for (const std::string& other : {dir.Path(), dir.File("pipe.ftp"), std::string("/dev/zero")}) {
    EXPECT_THROW(LoadScriptFile(other, lines), EFOpenError) << other;
  }
}

TEST(ScriptFileTest, HistoryNameReplacesTheExtension) {
  struct Case {
    std::string script, history;
  };
  // Only the last extension is replaced, so "run.v2.ftp" keeps ".v2". A dot in a directory name
  // does not count as an extension. A name with no extension gets the suffix appended, and an
  // empty name yields the bare suffix.
  for (const Case& c : std::vector<Case>{{"/s/Nightly.ftp", "/s/Nightly.History.txt"},
                                         {"/s/noext", "/s/noext.History.txt"},
                                         {"/s.d/run.v2.ftp", "/s.d/run.v2.History.txt"},
                                         {"", ".History.txt"}}) {
    EXPECT_EQ(HistoryFileName(c.script), c.history);
  }
}

}  // namespace
