// Script files: #INCLUDE expansion.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/rtl/SysUtils.h"
#include "script/ScriptFile.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/support/StringLists.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::LinesOf;

// Covers a quoted path, a bare name resolved under the program's Scripts folder, nesting, and an
// empty quoted name.
TEST(ScriptFileTest, IncludedLinesReplaceTheIncludeInOrder) {
  testsupport::TempDir dir;
  dir.Write("abc.inc", "A\r\nB\r\nC\r\n");
  dir.Write("program/Scripts/deep.inc", "#INCLUDE " + dir.File("abc.inc") + "\r\nD\r\n");
  TStringList script;
  script.Add("first");
  script.Add("#INCLUDE \"" + dir.File("abc.inc") + "\"");
  script.Add("#INCLUDE deep.inc");
  // An empty quoted name becomes a Message line naming an empty file, hence the two spaces.
  script.Add("#INCLUDE \"");
  script.Add("last");
  // The program folder is passed with a trailing slash; Scripts/deep.inc is found beneath it.
  ExpandIncludes(script, "", dir.Path() + "/program/");
  EXPECT_EQ(LinesOf(script),
            (std::vector<std::string>{"first", "; Included file abc.inc...", "A", "B", "C",
                                      "; Included file deep.inc...", "; Included file abc.inc...", "A", "B",
                                      "C", "D", "Message \"File  not found!!\"", "last"}));
}

// A byte-order mark before the first line of an included file is no part of that line.
TEST(ScriptFileTest, AnIncludedFileStartsAfterItsByteOrderMark) {
  testsupport::TempDir dir;
  // Only the first line loses its mark; the second line keeps its bytes.
  dir.Write("marked.inc", "\xEF\xBB\xBFHOST=example\r\n\xEF\xBB\xBFsecond\r\n");
  TStringList script;
  script.Add("#INCLUDE " + dir.File("marked.inc"));
  ExpandIncludes(script, "", dir.Path() + "/");
  EXPECT_EQ(LinesOf(script), (std::vector<std::string>{"; Included file marked.inc...", "HOST=example",
                                                       "\xEF\xBB\xBFsecond"}));
}

TEST(ScriptFileTest, IncludeCyclesAndDepthEndWithAnError) {
  testsupport::TempDir dir;
  dir.Write("a.inc", "#INCLUDE " + dir.File("b.inc") + "\r\n");
  dir.Write("b.inc", "#INCLUDE " + dir.File("a.inc") + "\r\n");
  TStringList script;
  script.Add("#INCLUDE " + dir.File("a.inc"));
  // Each of the two files includes the other, so expansion throws.
  EXPECT_THROW(ExpandIncludes(script, "", dir.Path() + "/"), Exception);

  // A chain of distinct files deeper than the bound.
  for (int i = 0; i <= kMaxIncludeDepth + 1; ++i) {
    dir.Write("chain" + std::to_string(i) + ".inc",
              "#INCLUDE " + dir.File("chain" + std::to_string(i + 1) + ".inc"));
  }
  TStringList chain;
  chain.Add("#INCLUDE " + dir.File("chain0.inc"));
  try {
    ExpandIncludes(chain, "", dir.Path() + "/");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Included files are nested more than 64 deep");
  }

  // The same file twice in a row is no cycle.
  TStringList twice;
  // chain(k+2) was never written, so it becomes a single Message line; each abc.inc adds its
  // header and "x", giving 1 + 2 + 2 = 5.
  twice.Add("#INCLUDE " + dir.File("chain" + std::to_string(kMaxIncludeDepth + 2) + ".inc"));
  twice.Add("#INCLUDE " + dir.File("abc.inc"));
  dir.Write("abc.inc", "x\r\n");
  twice.Add("#INCLUDE " + dir.File("abc.inc"));
  EXPECT_NO_THROW(ExpandIncludes(twice, "", dir.Path() + "/"));
  EXPECT_EQ(twice.Count(), 5);
}

}  // namespace
