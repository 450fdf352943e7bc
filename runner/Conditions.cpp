/*
 * Evaluates IF and LET conditions: EvaluateCondition drops a trailing then, splits at an operator
 * and hands each side to EvaluateOperand. EvaluateOperand yields a truth value from the success
 * flag or a file probe, a file size as a number, or an unquoted literal typed as number or text.
 * The helpers above convert truth literals to truth values, reject mixed types and order the two
 * sides.
 */
#include "runner/Conditions.h"

#include "framework/rtl/SysUtils.h"
#include "script/ScriptArguments.h"

namespace {

const char* const kTypeMismatch = "Error in \"IF\" expression evaluation: Value types mismatch...";

bool BeginsWith(const std::string& text, const std::string& prefix) {
  // Position 0 is never out of range, so an empty or shorter text compares unequal instead of
  // throwing.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The file name inside "prefix(name)": up to the first ")", unquoted, its apostrophes kept as the transfers
// keep them.
std::string NameInParentheses(const std::string& text, std::size_t prefixLength) {
  const std::size_t close = text.find(')', prefixLength);
  return UnquoteFileName(
      text.substr(prefixLength, close == std::string::npos ? std::string::npos : close - prefixLength));
}

Operand Truth(bool value) {
  return {OperandType::Truth, value ? "True" : "False"};
}

// "True" and "False" written in a condition are truth values when compared with one.
void AlignTruthValues(Operand& a, Operand& b) {
  for (Operand* side : {&a, &b}) {
    const Operand& other = side == &a ? b : a;
    // In success = true the right side is the text true; it becomes the truth value True, so the
    // comparison holds instead of throwing the type mismatch.
    if (side->type != OperandType::Truth && other.type == OperandType::Truth &&
        (SameText(side->value, "True") || SameText(side->value, "False"))) {
      *side = Truth(SameText(side->value, "True"));
    }
  }
}

// The order of two operands of one type: numbers by value; texts by ordinal character order; truth values
// False before True, as their texts order.
int Order(const Operand& a, const Operand& b) {
  if (a.type != OperandType::Number) {
    return CompareStr(a.value, b.value);
  }
  const std::int64_t x = StrToInt64(a.value);
  const std::int64_t y = StrToInt64(b.value);
  // A three-way test rather than x - y, whose difference could overflow for values near the 64-bit
  // limits.
  return (x < y) ? -1 : (x > y ? 1 : 0);
}

bool Compare(Operand a, const std::string& op, Operand b) {
  AlignTruthValues(a, b);
  if (a.type != b.type) {
    throw Exception(kTypeMismatch);
  }
  const int order = Order(a, b);
  if (op == "!=") {
    return order != 0;
  }
  if (op == "<=") {
    return order <= 0;
  }
  if (op == ">=") {
    return order >= 0;
  }
  if (op == "<") {
    return order < 0;
  }
  if (op == ">") {
    return order > 0;
  }
  return order == 0;
}

}  // namespace

Conditions::Conditions(const RunState& state, OperandProbes& probes) : fState(state), fProbes(probes) {}

Operand Conditions::EvaluateOperand(const std::string& text) {
  const std::string trimmed = Trim(text);
  const std::string lower = LowerCase(trimmed);
  // Any operand starting with success, in any case, reads the flag. The lengths passed below, 13
  // to 16, are those of the lowercase prefixes, and names come from the trimmed text, so their
  // case is kept.
  if (BeginsWith(lower, "success")) {
    return Truth(fState.success);
  }
  if (BeginsWith(lower, "local-exists(")) {
    return Truth(fProbes.LocalFileExists(fProbes.MakeLocalPath(NameInParentheses(trimmed, 13))));
  }
  if (BeginsWith(lower, "remote-exists(")) {
    return Truth(fProbes.RemoteFileExists(NameInParentheses(trimmed, 14)));
  }
  if (BeginsWith(lower, "local-filesize(")) {
    return {OperandType::Number,
            IntToStr(fProbes.LocalFileSize(fProbes.MakeLocalPath(NameInParentheses(trimmed, 15))))};
  }
  if (BeginsWith(lower, "remote-filesize(")) {
    return {OperandType::Number, IntToStr(fProbes.QueryRemoteFileSize(NameInParentheses(trimmed, 16)))};
  }
  // Anything else is a literal, typed Number when its unquoted text parses as a 64-bit integer, as
  // 42 does, and otherwise Text.
  const std::string value = UnquoteValue(trimmed);
  std::int64_t number = 0;
  return {TryStrToInt64(value, number) ? OperandType::Number : OperandType::Text, value};
}

bool Conditions::EvaluateCondition(const std::string& text) {
  std::string condition = Trim(text);
  if (condition.size() >= 5 && LowerCase(condition.substr(condition.size() - 5)) == " then") {
    // Cutting at size minus 4 keeps the space before then, which Trim removes: x = 1 then becomes
    // x = 1.
    condition = Trim(condition.substr(0, condition.size() - 4));
  }
  // Two-character operators come first so that a != b is not split at its = into a ! and b; the
  // first listed operator present wins, not the leftmost.
  static const char* const kOperators[] = {"!=", "<=", ">=", "=", "<", ">"};
  for (const char* op : kOperators) {
    const std::size_t at = condition.find(op);
    if (at == std::string::npos) {
      continue;
    }
    const Operand left = EvaluateOperand(Trim(condition.substr(0, at)));
    const Operand right = EvaluateOperand(Trim(condition.substr(at + std::string(op).size())));
    return Compare(left, op, right);
  }
  const Operand left = EvaluateOperand(condition);
  if (left.type == OperandType::Truth) {
    return left.value == "True";
  }
  return Compare(left, "=", Operand{left.type, ""});
}
