// Numeric variables: declared by NUMVARIABLE, assigned by LET with an arithmetic expression and expanded
// as numbers. Their values live in the expression evaluator Numbers.
#include "framework/rtl/SysUtils.h"
#include "runner/ScriptVantorelF.h"

void TScriptVantorel::DeclareNumericVariable(const std::string& name) {
  Numbers->SetVariable(name, 0);  // EBadName for a name that is no identifier ends the walk
  fNumericNames.Add(name);
}

void TScriptVantorel::AssignNumericVariable(const std::string& name, const std::string& expression) {
  // A faulty expression is reported by NumbersParserError and gives 0; an arithmetic fault ends the walk.
  Numbers->SetExpression(TCustomParser::RemoveBlanks(expression));
  const double value = static_cast<double>(Numbers->Value());
  Numbers->SetVariable(name, value);
}

double TScriptVantorel::NumericVariableValue(const std::string& name) const {
  return Numbers->GetVariable(UpperCase(Trim(name)));
}
