// The runner takes every line the editor writes for the user as the command it names: none is a line
// the runner passes over without a word.
#include <gtest/gtest.h>

#include "framework/rtl/SysUtils.h"
#include "runner/Keywords.h"
#include "tests/editor/EditorWrittenLines.h"

namespace {

// Lines the walk handles before the keyword table: labels, the end of an IF block, ALLPARAMS (whose rest
// is a command of its own) and #INCLUDE, which loading expands.
bool HandledBeforeTheTable(const std::string& line) {
  const std::string upper = UpperCase(line);
  return line.starts_with(":") || upper == "ENDIF" || upper.starts_with("ALLPARAMS ") ||
         upper.starts_with("#INCLUDE ");
}

TEST(EditorLinesTest, TheRunnerKnowsEveryLineTheEditorWrites) {
  for (const editortest::WrittenLine& written : editortest::EditorWrittenLines()) {
    const std::string line = Trim(written.line);
    std::size_t keywordLength = 0;
    EXPECT_TRUE(HandledBeforeTheTable(line) || RecognizeCommand(line, keywordLength) != kCmdNone)
        << written.source << ": " << written.line;
  }
}

}  // namespace
