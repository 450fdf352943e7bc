// The operands and conditions of IF and LET: truth values (success, local-exists(, remote-exists(),
// numbers (64-bit, so file sizes beyond 2 GiB compare as numbers; local-filesize(, remote-filesize()
// and texts. Operands of different types do not compare ("Value types mismatch"); truth values order False
// before True.
#pragma once

#include <cstdint>
#include <string>

#include "runner/RunState.h"

enum class OperandType { Truth, Text, Number };

struct Operand {
  OperandType type = OperandType::Text;
  std::string value;
};

// The file tests behind the operands, given by the file command families.
class OperandProbes {
 public:
  virtual ~OperandProbes() = default;
  // A local name completed with the current local directory when it names no folder.
  virtual std::string MakeLocalPath(const std::string& name) const = 0;
  virtual bool LocalFileExists(const std::string& name) = 0;
  virtual bool RemoteFileExists(const std::string& name) = 0;
  virtual std::int64_t LocalFileSize(const std::string& name) = 0;
  virtual std::int64_t QueryRemoteFileSize(const std::string& name) = 0;
};

class Conditions {
 public:
  Conditions(const RunState& state, OperandProbes& probes);

  Operand EvaluateOperand(const std::string& text);
  // A trailing " then" is dropped; the first operator found of "!=", "<=", ">=", "=", "<", ">" compares the
  // operands around it; a lone truth value holds when it is True, any other lone operand is compared with
  // empty text.
  bool EvaluateCondition(const std::string& text);

 private:
  const RunState& fState;
  OperandProbes& fProbes;
};
