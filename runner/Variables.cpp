// The runner window's variables and the rewriting of a script line: character variables, numeric
// variables, the variables the runner defines, and the case and date functions.
#include <algorithm>

#include "editor/shared/StdUnit.h"
#include "framework/rtl/SysUtils.h"
#include "runner/DayNumbers.h"
#include "runner/ScriptArguments.h"
#include "runner/ScriptVantorelF.h"
#include "runner/TextMacros.h"

namespace {

// Bounds on the expansion of one line: a variable whose value holds its own marker would expand without
// end.
constexpr int kMaxVariableExpansions = 10000;
// 1 << 20 is 1,048,576 characters.
constexpr std::size_t kMaxExpandedLength = 1 << 20;

// Throws as soon as either bound is passed; the message quotes at most the first 80 characters of
// the unexpanded line.
void CheckExpansionBound(int expansions, const std::string& line, const std::string& original) {
  if (expansions > kMaxVariableExpansions || line.size() > kMaxExpandedLength) {
    throw Exception("The variables of the line " + Copy(original, 1, 80) + " expand without end");
  }
}

// The name part of an entry. With no separator, find gives npos and the whole entry is returned.
std::string FirstField(const std::string& entry) {
  const std::size_t separator = entry.find(kVariableSeparator);
  return entry.substr(0, separator);
}

// A cheap pre-check so that a rewriting pass is skipped when the line lacks its marker character.
bool MayHold(const std::string& line, char c) {
  return line.find(c) != std::string::npos;
}

// `which` selects 0 for year, 1 for month and 2 for day. The argument loses its quotes before
// StrToDate reads it.
Word DatePart(const std::string& argument, int which) {
  Word y = 0;
  Word m = 0;
  Word d = 0;
  DecodeDate(StrToDate(UnquoteValue(argument)), y, m, d);
  return which == 0 ? y : (which == 1 ? m : d);
}

}  // namespace

// ---- Character variables ------------------------------------------------------------------------------

int TScriptVantorel::FindCharVariable(const std::string& name) const {
  // Both sides are trimmed and upper-cased, so " today" finds an entry stored as "Today". The
  // first match wins, and -1 means no entry has the name.
  const std::string wanted = UpperCase(Trim(name));
  for (int i = 0; i < fCharVariables.Count(); ++i) {
    if (UpperCase(Trim(FirstField(fCharVariables[i]))) == wanted) {
      return i;
    }
  }
  return -1;
}

std::string TScriptVantorel::GetCharVariable(const std::string& name) const {
  const int index = FindCharVariable(name);
  if (index < 0) {
    return {};
  }
  // The whole value after the first separator: a value holding the separator byte (common inside UTF-8
  // text) is kept whole.
  const std::string& entry = fCharVariables[index];
  return Trim(entry.substr(entry.find(kVariableSeparator) + 1));
}

void TScriptVantorel::SetCharVariable(const std::string& name, const std::string& value) {
  std::string key = Trim(name);
  // substr of a name shorter than four characters is the whole name, which cannot equal "LET ". So
  // "let X" becomes "X", while "LET" stays as it is.
  if (UpperCase(key.substr(0, 4)) == "LET ") {
    key.erase(0, 4);
  }
  const int index = FindCharVariable(key);
  if (index >= 0) {
    // The stored spelling of the name is kept and only the value is replaced. An existing variable
    // therefore never gains a second entry.
    fCharVariables.Put(index, FirstField(fCharVariables[index]) + kVariableSeparator + value);
  } else {
    fCharVariables.Add(key + kVariableSeparator + value);
  }
}

void TScriptVantorel::DefineRunnerVariables() {
  // Read once, so Today and WeekNumber describe the same moment.
  const TDateTime now = fNow();
  const std::size_t arguments = ArgumentCount();
  SetCharVariable("NewLine", "\r");
  SetCharVariable("ScriptDir", fProgramFolder + "Scripts");
  SetCharVariable("SkyloftDir", ExcludeTrailingPathDelimiter(fProgramFolder));
  // The guard stops the unsigned subtraction from wrapping: 0 arguments give "0", and 3 give "2".
  SetCharVariable("ParamCount", IntToStr(static_cast<std::int64_t>(arguments > 0 ? arguments - 1 : 0)));
  SetCharVariable("Today", DateToStr(now));
  SetCharVariable("CurrentLocalDir", GetCurrentDir());
  for (std::size_t n = 0; n < arguments; ++n) {
    // Param0 takes Argument(1), so ParamN holds Argument(N+1). Because SetCharVariable replaces
    // entries, repeating this each walk updates the values instead of adding new ones.
    SetCharVariable("Param" + IntToStr(static_cast<std::int64_t>(n)), ActualFileName(Argument(n + 1)));
  }
  SetCharVariable("WeekNumber", IntToStr(CurrentWeekNumber(now)));
}

// ---- Numeric variables --------------------------------------------------------------------------------

bool TScriptVantorel::IsNumericVariable(const std::string& name) const {
  // Matches trimmed and case-blind, in the same way as the character variables.
  const std::string wanted = UpperCase(Trim(name));
  for (int i = 0; i < fNumericNames.Count(); ++i) {
    if (UpperCase(Trim(fNumericNames[i])) == wanted) {
      return true;
    }
  }
  return false;
}

std::string TScriptVantorel::NumericVariableText(const std::string& name) const {
  // "." as decimal separator in every locale, so that the text reads back as the same number.
  return FloatToStr(NumericVariableValue(name), TFormatSettings::Invariant());
}

// ---- Rewriting ----------------------------------------------------------------------------------------

std::string TScriptVantorel::RewriteLine(const std::string& line) {
  // After trimming, lines starting with ';' or ':' skip every pass. The passes run in order:
  // variables first, so their values can feed the functions, then case, date, bracket macros, and
  // substring, position and length. Each marker test looks at the current result, so a variable
  // whose value adds a '(' still triggers the function passes.
  std::string result = Trim(ReplaceAllText(line, "%%NewLine%%", "\r"));
  if (result.empty() || (result.front() != ';' && result.front() != ':')) {
    if (MayHold(result, '%')) {
      result = ExpandVariables(result);
    }
    if (MayHold(result, '(')) {
      result = ExpandDateFunctions(ExpandCaseFunctions(result));
    }
    if (MayHold(result, '[')) {
      result = ExpandDateTimeMacros(result, fNow());
    }
    if (MayHold(result, '(')) {
      result = ExpandLengthFunctions(ExpandPositionFunctions(ExpandSubstrFunctions(result)));
    }
  }
  // A line that ends up empty becomes ";".
  return result.empty() ? ";" : result;
}

std::string TScriptVantorel::ExpandVariables(const std::string& line) const {
  std::string result = line;
  int expansions = 0;
  // First every "[%%name%%]", then every "%%name%%". An opening marker without its closing one is removed
  // with the characters after it, so the line always gets shorter.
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
        result.erase(open, form.dropUnclosed);
        continue;
      }
      const std::string name = Trim(result.substr(open + openLength, close - open - openLength));
      // A numeric variable wins over a character variable of the same name.
      const std::string value = IsNumericVariable(name) ? NumericVariableText(name) : GetCharVariable(name);
      // The next search starts again at the beginning, so markers inside a substituted value are
      // expanded in turn. This is why the expansion bound is checked.
      result.replace(open, close + closeLength - open, value);
      CheckExpansionBound(++expansions, result, line);
    }
  }
  return result;
}

std::string TScriptVantorel::ExpandCaseFunctions(const std::string& line) const {
  // Each call is replaced by its converted argument, as the other functions are.
  std::string result = line;
  // LOWER calls are replaced before UPPER calls.
  ReplaceFunctionCalls(result, "LOWER(", [](const std::string& argument) { return AnsiLowerCase(argument); });
  ReplaceFunctionCalls(result, "UPPER(", [](const std::string& argument) { return AnsiUpperCase(argument); });
  return result;
}

std::string TScriptVantorel::ExpandDateFunctions(const std::string& line) {
  using Function = std::string (*)(const std::string&);
  // The lambdas capture nothing, so they convert to the plain function pointer type.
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
    // When a call has no closing bracket, the partly rewritten line is returned at once and
    // nothing is logged.
    if (ReplaceFunctionCalls(result, name, function, &replaced) == CallsResult::Unclosed) {
      return result;
    }
  }
  // `replaced` adds up over all five phases, and the original line is logged only when at least
  // one call was replaced.
  if (replaced > 0) {
    AddLogLine(" (" + line + ")");
  }
  return result;
}
