/*
 * Rewrites one script line before the interpreter reads it. It trims the line and turns
 * "%%NewLine%%" into a carriage return. Unless the line starts with ';' or ':', it then expands
 * variables, the case and date functions, the date-time stamps of the run clock, and the
 * substring, position and length functions, in that order. Each step is skipped when the line
 * lacks the character its markers start with. The variable step stops a line that keeps expanding,
 * and the date step logs the line as it came in.
 */
#include "runner/LineRewriter.h"

#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"
#include "runner/DayNumbers.h"
#include "runner/TextMacros.h"
#include "script/ScriptArguments.h"
#include "script/StdUnit.h"

namespace {

// Bounds on the expansion of one line: a variable whose value holds its own marker would expand without
// end.
constexpr int kMaxVariableExpansions = 10000;
// 1 << 20 is 1,048,576 bytes. A line longer than this after any replacement is treated as endless
// expansion.
constexpr std::size_t kMaxExpandedLength = 1 << 20;

// Checked after each replacement, so a self-feeding variable raises before it can eat memory. The
// message shows at most 80 characters of the line as it came in.
void CheckExpansionBound(int expansions, const std::string& line, const std::string& original) {
  if (expansions > kMaxVariableExpansions || line.size() > kMaxExpandedLength) {
    throw Exception("The variables of the line " + Copy(original, 1, 80) + " expand without end");
  }
}

bool MayHold(const std::string& line, char c) {
  return line.find(c) != std::string::npos;
}

// The argument is unquoted and read with StrToDate; which is 0 for the year, 1 for the month and
// anything else for the day.
Word DatePart(const std::string& argument, int which) {
  Word y = 0;
  Word m = 0;
  Word d = 0;
  DecodeDate(StrToDate(UnquoteValue(argument)), y, m, d);
  return which == 0 ? y : (which == 1 ? m : d);
}

}  // namespace

// A clock is required because ExpandDateTimeMacros is given fClock() on every line that holds '['.
LineRewriter::LineRewriter(const VariableStore& variables, RunLog& log, RunClock clock)
    : fVariables(variables), fLog(log), fClock(std::move(clock)) {
  OSTWICK_CHECK(fClock, "the rewriter is wired with the clock of the date macros");
}

std::string LineRewriter::RewriteLine(const std::string& line) {
  // The carriage return is put in before trimming, so Trim works on the text that already holds
  // it.
  std::string result = Trim(ReplaceAllText(line, "%%NewLine%%", "\r"));
  // An empty line passes this test, but none of the steps finds a marker in it.
  if (result.empty() || (result.front() != ';' && result.front() != ':')) {
    // Each step looks for its markers only in a line that can hold them.
    if (MayHold(result, '%')) {
      result = ExpandVariables(result);
    }
    if (MayHold(result, '(')) {
      // Case functions run first, so their output is what the date functions see.
      result = ExpandDateFunctions(ExpandCaseFunctions(result));
    }
    if (MayHold(result, '[')) {
      result = ExpandDateTimeMacros(result, fClock());
    }
    // Tested again because the earlier steps may have removed every '('.
    if (MayHold(result, '(')) {
      result = ExpandLengthFunctions(ExpandPositionFunctions(ExpandSubstrFunctions(result)));
    }
  }
  // ";" starts with ';', so a line that rewrites to nothing reads as a comment.
  return result.empty() ? ";" : result;
}

// Each search starts again from the beginning of the line, so a value that holds a marker is
// expanded in turn, and CheckExpansionBound stops that. The bracketed form goes first so that
// "[%%x%%]" is replaced whole rather than leaving its brackets around a "%%x%%" replacement.
std::string LineRewriter::ExpandVariables(const std::string& line) const {
  std::string result = line;
  int expansions = 0;
  const struct {
    const char* open;
    const char* close;
    std::size_t dropUnclosed;
  } kForms[] = {{"[%%", "%%]", 5}, {"%%", "%%", 3}};
  for (const auto& form : kForms) {
    const std::size_t openLength = std::char_traits<char>::length(form.open);
    const std::size_t closeLength = std::char_traits<char>::length(form.close);
    for (;;) {
      const std::size_t open = result.find(form.open);
      if (open == std::string::npos) {
        break;
      }
      const std::size_t close = result.find(form.close, open + openLength);
      if (close == std::string::npos) {
        // dropUnclosed counts the marker plus the characters after it. For example, "a%%b" has no
        // closing "%%", so three characters are erased from index 1, leaving "a".
        result.erase(open, form.dropUnclosed);
        continue;
      }
      const std::string name = Trim(result.substr(open + openLength, close - open - openLength));
      // A name known as a numeric variable is written as its text; any other name is read as a
      // character variable.
      const std::string value = fVariables.IsNumericVariable(name) ? fVariables.NumericVariableText(name)
                                                                   : fVariables.GetCharVariable(name);
      result.replace(open, close + closeLength - open, value);
      CheckExpansionBound(++expansions, result, line);
    }
  }
  return result;
}

// Every LOWER( call is replaced before any UPPER( call is looked at.
std::string LineRewriter::ExpandCaseFunctions(const std::string& line) const {
  std::string result = line;
  ReplaceFunctionCalls(result, "LOWER(", [](const std::string& argument) { return AnsiLowerCase(argument); });
  ReplaceFunctionCalls(result, "UPPER(", [](const std::string& argument) { return AnsiUpperCase(argument); });
  return result;
}

// The counter adds up across the phases. If a call has no closing parenthesis, the result so far
// is returned at once and nothing is logged.
std::string LineRewriter::ExpandDateFunctions(const std::string& line) {
  using Function = std::string (*)(const std::string&);
  static const std::pair<const char*, Function> kPhases[] = {
      {"DATETOJULIAN(",
       [](const std::string& a) { return IntToStr(DateToJulian(StrToDate(UnquoteValue(a)))); }},
      {"JULIANTODATE(",
       [](const std::string& a) { return DateToStr(JulianToDate(StrToInt(UnquoteValue(a)))); }},
      {"MONTH(", [](const std::string& a) { return IntToStr(DatePart(a, 1)); }},
      {"DAY(", [](const std::string& a) { return IntToStr(DatePart(a, 2)); }},
      {"YEAR(", [](const std::string& a) { return IntToStr(DatePart(a, 0)); }},
  };
  std::string result = line;
  int replaced = 0;
  for (const auto& [name, function] : kPhases) {
    if (ReplaceFunctionCalls(result, name, function, &replaced) == CallsResult::Unclosed) {
      return result;
    }
  }
  if (replaced > 0) {
    fLog.AddLogLine(" (" + line + ")");
  }
  return result;
}
