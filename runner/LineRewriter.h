// The rewriting of a script line before the interpreter reads it: "%%NewLine%%", variables, the case and
// date functions, date-time stamps and the text functions, in that order (TextMacros.h holds the parts
// that need nothing of the run). Comment and label lines are never rewritten.
#pragma once

#include <string>

#include "runner/RunServices.h"
#include "runner/VariableStore.h"

class LineRewriter {
 public:
  LineRewriter(const VariableStore& variables, RunLog& log, RunClock clock);

  // One trimmed line or ALLPARAMS pass: "%%NewLine%%" becomes a carriage return, then (unless the line is
  // a comment or a label) variables and functions are expanded; an empty result becomes ";".
  std::string RewriteLine(const std::string& line);
  // First every "[%%name%%]", then every "%%name%%"; an opening marker without its closing one is removed
  // with the characters after it. Raises when the variables of one line expand without end.
  std::string ExpandVariables(const std::string& line) const;
  // Each LOWER( and UPPER( call is replaced by its converted argument.
  std::string ExpandCaseFunctions(const std::string& line) const;
  // DATETOJULIAN(, JULIANTODATE(, MONTH(, DAY(, YEAR(; logs the line as it was when a call was replaced.
  std::string ExpandDateFunctions(const std::string& line);

 private:
  const VariableStore& fVariables;
  RunLog& fLog;
  RunClock fClock;
};
