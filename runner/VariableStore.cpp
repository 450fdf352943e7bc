/*
 * Holds a script's variables. Character variables are entries of one list, each the name,
 * kVariableSeparator and the value, found by their first field with case and blanks ignored.
 * Numeric variables live in the shared parser fNumbers, while fNumericNames records which names
 * were declared. Assignments evaluate their expression through that parser. DefineRunnerVariables
 * seeds the predefined variables from the command line, the program folder and the time it is
 * given.
 */
#include "runner/VariableStore.h"

#include "framework/rtl/SysUtils.h"
#include "runner/DayNumbers.h"
#include "script/ScriptArguments.h"
#include "script/ScriptFile.h"
#include "script/StdUnit.h"

namespace {

// An entry without a separator is returned whole, since find gives npos.
std::string FirstField(const std::string& entry) {
  return entry.substr(0, entry.find(kVariableSeparator));
}

}  // namespace

VariableStore::VariableStore(TParser& numbers) : fNumbers(numbers) {}

// A linear search where the first matching entry wins; -1 when no entry matches.
int VariableStore::FindCharVariable(const std::string& name) const {
  const std::string wanted = UpperCase(Trim(name));
  for (int i = 0; i < fCharVariables.Count(); ++i) {
    if (UpperCase(Trim(FirstField(fCharVariables[i]))) == wanted) {
      return i;
    }
  }
  return -1;
}

std::string VariableStore::GetCharVariable(const std::string& name) const {
  const int index = FindCharVariable(name);
  if (index < 0) {
    return {};
  }
  // The whole value after the first separator: a value holding the separator byte (common inside UTF-8
  // text) is kept whole.
  const std::string& entry = fCharVariables[index];
  // The value is trimmed on reading: with the entry "A", separator, " x ", the result is "x".
  return Trim(entry.substr(entry.find(kVariableSeparator) + 1));
}

void VariableStore::SetCharVariable(const std::string& name, const std::string& value) {
  std::string key = Trim(name);
  // The "LET " prefix is matched in any case, so "let Count" is stored as "Count".
  if (UpperCase(key.substr(0, 4)) == "LET ") {
    key.erase(0, 4);
  }
  const int index = FindCharVariable(key);
  if (index >= 0) {
    // An existing entry keeps the name spelled as first stored; only its value is replaced, and it
    // is stored untrimmed.
    fCharVariables.Put(index, FirstField(fCharVariables[index]) + kVariableSeparator + value);
  } else {
    fCharVariables.Add(key + kVariableSeparator + value);
  }
}

bool VariableStore::IsNumericVariable(const std::string& name) const {
  const std::string wanted = UpperCase(Trim(name));
  for (int i = 0; i < fNumericNames.Count(); ++i) {
    if (UpperCase(Trim(fNumericNames[i])) == wanted) {
      return true;
    }
  }
  return false;
}

void VariableStore::DeclareNumericVariable(const std::string& name) {
  // The parser is given the name first, so a name it rejects is never added to fNumericNames.
  fNumbers.SetVariable(name, 0);  // EBadName for a name that is no identifier ends the walk
  fNumericNames.Add(name);
}

void VariableStore::AssignNumericVariable(const std::string& name, const std::string& expression) {
  // Blanks are stripped before parsing, so "1 + 2" is read as "1+2".
  fNumbers.SetExpression(TCustomParser::RemoveBlanks(expression));
  const double value = static_cast<double>(fNumbers.Value());
  fNumbers.SetVariable(name, value);
}

std::string VariableStore::NumericVariableText(const std::string& name) const {
  // "." as decimal separator in every locale, so that the text reads back as the same number.
  return FloatToStr(fNumbers.GetVariable(UpperCase(Trim(name))), TFormatSettings::Invariant());
}

void VariableStore::DefineRunnerVariables(const CommandLine& commandLine, const std::string& programFolder,
                                          TDateTime now) {
  const std::size_t arguments = commandLine.ArgumentCount();
  SetCharVariable("NewLine", "\r");
  SetCharVariable("ScriptDir", ScriptsFolderFor(programFolder));
  SetCharVariable("SkyloftDir", ExcludeTrailingPathDelimiter(programFolder));
  // One less than the argument count, with 0 arguments giving 0 rather than wrapping the unsigned
  // count: 3 arguments give "2".
  SetCharVariable("ParamCount", IntToStr(static_cast<std::int64_t>(arguments > 0 ? arguments - 1 : 0)));
  SetCharVariable("Today", DateToStr(now));
  SetCharVariable("CurrentLocalDir", GetCurrentDir());
  for (std::size_t n = 0; n < arguments; ++n) {
    SetCharVariable("Param" + IntToStr(static_cast<std::int64_t>(n)),
                    ActualFileName(commandLine.Argument(n + 1)));
  }
  SetCharVariable("WeekNumber", IntToStr(CurrentWeekNumber(now)));
}

// The values held by fNumbers are not cleared here.
void VariableStore::Clear() {
  fCharVariables.Clear();
  fNumericNames.Clear();
}
