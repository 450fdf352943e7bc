// Numeric variables: declared by NUMVARIABLE, assigned by LET with an arithmetic expression, expanded as
// numbers.
#include "framework/rtl/SysUtils.h"
#include "runner/ScriptVantorelF.h"

void TScriptVantorel::DeclareNumericVariable(const std::string& name) {
  fNumericValues[name] = 0;
  fNumericNames.Add(name);
}

void TScriptVantorel::AssignNumericVariable(const std::string& name, const std::string& expression) {
  double value = 0;
  if (!TryStrToFloat(expression, value, TFormatSettings::Invariant())) {
    value = 0;
  }
  fNumericValues[name] = value;
}

double TScriptVantorel::NumericVariableValue(const std::string& name) const {
  const auto found = fNumericValues.find(UpperCase(Trim(name)));
  return found == fNumericValues.end() ? 0 : found->second;
}
