// The script's variables: character variables in a table of "NAME" + 0xB7 + value entries, found without
// regard to case (the first entry of a name wins), and numeric variables, whose declared names are kept
// here and whose values live in the expression evaluator.
#pragma once

#include <string>

#include "framework/rtl/Classes.h"
#include "framework/rtl/DateTime.h"
#include "runner/RunServices.h"
#include "runner/expr/Parser10.h"

class VariableStore {
 public:
  explicit VariableStore(TParser& numbers);

  // The value (trimmed), or empty text when no entry has the name. A value holding the separator byte is
  // kept whole.
  std::string GetCharVariable(const std::string& name) const;
  // The name is trimmed and loses a leading "LET "; the value is stored as given.
  void SetCharVariable(const std::string& name, const std::string& value);
  const TStrings& CharVariables() const { return fCharVariables; }

  bool IsNumericVariable(const std::string& name) const;
  // Declares an upper-case name with the value 0; EBadName for a name that is no identifier.
  void DeclareNumericVariable(const std::string& name);
  // Evaluates the expression (blanks removed) and stores its value; a faulty expression is reported by
  // the evaluator's error event and gives 0, an arithmetic fault raises.
  void AssignNumericVariable(const std::string& name, const std::string& expression);
  // The value as its expansion shows it ("." as decimal separator in every locale).
  std::string NumericVariableText(const std::string& name) const;

  // The variables the runner defines at the start of each walk.
  void DefineRunnerVariables(const CommandLine& commandLine, const std::string& programFolder, TDateTime now);
  // Forgets every variable (the window's creation and destruction).
  void Clear();

 private:
  int FindCharVariable(const std::string& name) const;

  TParser& fNumbers;
  TStringList fCharVariables;
  TStringList fNumericNames;
};
