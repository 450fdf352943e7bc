// The editor's keyword list and what it does with it: the syntax check finds the first line that begins
// with no known keyword (or names an unknown dial-up entry), and the line classification tells the
// colouring which part of a line to paint.
//
// Both look at the line trimmed of blanks and control characters and compare keywords without regard to
// ASCII case; neither looks at arguments. The two prefix columns differ on purpose: the check wants the
// blank that separates a command from its arguments ("GETTREE " fails a bare "GETTREE"), the colouring
// paints a keyword as soon as the line begins with it ("IFFY" is painted over two characters).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptKeyword {
  std::string_view colourPrefix;  // compared with the start of the trimmed, upper-cased line
  int coloured;                   // characters painted blue and bold from the keyword's start
  std::string_view checkPrefix;   // compared by the syntax check
};

inline constexpr int kScriptKeywordCount = 76;
// In the order the colouring tests them: where one prefix begins another, the longer comes first.
extern const std::array<ScriptKeyword, kScriptKeywordCount> kScriptKeywords;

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
