// Script files: line ends, size bound, #INCLUDE expansion and the history file's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/rtl/SysUtils.h"
#include "runner/ScriptFile.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    lines.push_back(list[i]);
  }
  return lines;
}

TEST(ScriptFileTest, LineEndsReadAlike) {
  testsupport::TempDir dir;
  const std::vector<std::string> expected = {"HOST=a", "", "  get x y", "; end"};
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    const std::string text = "HOST=a" + eol + eol + "  get x y" + eol + "; end";
    for (const std::string& tail : {std::string(), eol}) {
      TStringList lines;
      LoadScriptFile(dir.Write("s.ftp", text + tail), lines);
      EXPECT_EQ(Lines(lines), expected);
    }
  }
}

TEST(ScriptFileTest, OversizedFileIsRefused) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("big.ftp", "");
  ASSERT_EQ(truncate(path.c_str(), kMaxScriptFileSize + 1), 0);
  TStringList lines;
  EXPECT_THROW(LoadScriptFile(path, lines), EReadError);
  // Folders, pipes and devices are no scripts: refused without blocking or reading without end.
  ASSERT_EQ(mkfifo(dir.File("pipe.ftp").c_str(), 0600), 0);
  for (const std::string& other : {dir.Path(), dir.File("pipe.ftp"), std::string("/dev/zero")}) {
    EXPECT_THROW(LoadScriptFile(other, lines), EFOpenError) << other;
  }
}

TEST(ScriptFileTest, IncludedLinesReplaceTheIncludeInOrder) {
  testsupport::TempDir dir;
  dir.Write("abc.inc", "A\r\nB\r\nC\r\n");
  dir.Write("program/Scripts/deep.inc", "#INCLUDE " + dir.File("abc.inc") + "\r\nD\r\n");
  TStringList script;
  script.Add("first");
  script.Add("#INCLUDE \"" + dir.File("abc.inc") + "\"");
  script.Add("#INCLUDE deep.inc");
  script.Add("#INCLUDE \"");
  script.Add("last");
  ExpandIncludes(script, "", dir.Path() + "/program/");
  EXPECT_EQ(Lines(script),
            (std::vector<std::string>{"first", "; Included file abc.inc...", "A", "B", "C",
                                      "; Included file deep.inc...", "; Included file abc.inc...", "A", "B",
                                      "C", "D", "Message \"File  not found!!\"", "last"}));
}

TEST(ScriptFileTest, IncludeCyclesAndDepthEndWithAnError) {
  testsupport::TempDir dir;
  dir.Write("a.inc", "#INCLUDE " + dir.File("b.inc") + "\r\n");
  dir.Write("b.inc", "#INCLUDE " + dir.File("a.inc") + "\r\n");
  TStringList script;
  script.Add("#INCLUDE " + dir.File("a.inc"));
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
  twice.Add("#INCLUDE " + dir.File("chain" + std::to_string(kMaxIncludeDepth + 2) + ".inc"));
  twice.Add("#INCLUDE " + dir.File("abc.inc"));
  dir.Write("abc.inc", "x\r\n");
  twice.Add("#INCLUDE " + dir.File("abc.inc"));
  EXPECT_NO_THROW(ExpandIncludes(twice, "", dir.Path() + "/"));
  EXPECT_EQ(twice.Count(), 5);
}

TEST(ScriptFileTest, HistoryNameReplacesTheExtension) {
  struct Case {
    std::string script, history;
  };
  for (const Case& c : std::vector<Case>{{"/s/Nightly.ftp", "/s/Nightly.History.txt"},
                                         {"/s/noext", "/s/noext.History.txt"},
                                         {"/s.d/run.v2.ftp", "/s.d/run.v2.History.txt"},
                                         {"", ".History.txt"}}) {
    EXPECT_EQ(HistoryFileName(c.script), c.history);
  }
}

}  // namespace
