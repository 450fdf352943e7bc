// What the editor does with the script language's keyword table (script/Keywords.h): the syntax check finds
// the first line that begins with no keyword its check prefix knows (or names an unknown dial-up entry), and
// the line classification tells the colouring which part of a line to paint.
//
// Both look at the line trimmed of blanks and control characters and compare keywords without regard to
// ASCII case; neither looks at arguments.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "script/Keywords.h"

enum class LineKind { Empty, Comment, Label, Keyword, Unknown };

// What the colouring does with one line: a comment is painted whole; a label or keyword is painted over
// `length` characters from column `start` (the first character that is no blank or control character).
struct LineClass {
  LineKind kind = LineKind::Empty;
  int start = 0;
  int length = 0;
  int keyword = -1;  // index into kScriptKeywords for a keyword line
};

LineClass ClassifyLine(std::string_view line);

// The result of a syntax check. ErrorText is empty or "Dial entry not found!".
struct CheckResult {
  bool CheckFailed = false;
  int ErrorLine = 0;
  std::string ErrorText;
};

inline constexpr const char* kDialEntryNotFound = "Dial entry not found!";

// Checks the lines from the first on and stops at the first bad one, leaving the result in `result`;
// does nothing when result.CheckFailed is already set. `findDialEntry` gives the index of an entry name
// (compared exactly) or -1.
void CheckScriptLines(const std::vector<std::string>& lines,
                      const std::function<int(const std::string&)>& findDialEntry, CheckResult& result);

// The texts of the check's report; `line` is the failing line as it stands, indentation included.
std::string CheckFailureText(const CheckResult& result, const std::string& line);
inline constexpr const char* kCheckPassedText =
    "No errors found in script!\r\rNote: Command parameters are not validated.\r"
    "Try executing the script for such validations!";
