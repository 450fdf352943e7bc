// The expression compiler: turns the text of an arithmetic expression into a flat, ordered list of
// operation records. Evaluating the expression is then a walk along the list that calls each record's
// routine; variables are compiled as pointers to their storage, so one list yields new results when the
// variables change.
//
// Which texts are accepted, and how they group, is decided by recognisers that try splits of the text at
// its operators (see ExpressionRecogniser.h); the builder then lays the operations out level by level in a
// table of 21 levels of 50 slots and chains them from the deepest level up.
//
// The compiler's types live in namespace P10Build, so that its operation record and the component
// framework's notification kind, both named TOperation, can be used in one file.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/rtl/Exception.h"
#include "runner/expr/NameList.h"

// ---- Exceptions ----------------------------------------------------------------------------------------

OSTWICK_EXCEPTION_CLASS(EMathParserError, Exception);
OSTWICK_EXCEPTION_CLASS(ESyntaxError, EMathParserError);
OSTWICK_EXCEPTION_CLASS(EExpressionHasBlanks, EMathParserError);
OSTWICK_EXCEPTION_CLASS(EExpressionTooComplex, EMathParserError);
OSTWICK_EXCEPTION_CLASS(ETooManyNestings, EMathParserError);
OSTWICK_EXCEPTION_CLASS(EMissMatchingBracket, EMathParserError);
OSTWICK_EXCEPTION_CLASS(EBadName, EMathParserError);
OSTWICK_EXCEPTION_CLASS(EParserInternalError, EMathParserError);

// The messages of the compiler's exceptions.
inline constexpr const char* kSExpressionHasBlanks = "Expression has blanks";
inline constexpr const char* kSMissingBrackets = "Missing brackets in expression";
inline constexpr const char* kSErrorParsing = "Error parsing expression:";
inline constexpr const char* kSTooManyNestings = "Expression contains too many nestings";
inline constexpr const char* kSExpressionTooComplex = "Expression is too complex";
inline constexpr const char* kSParserInternalError = "TParser internal error";

namespace P10Build {

// ---- Operation records ---------------------------------------------------------------------------------

struct TOperation;
// The routine that carries out one operation: reads *Arg1 (and *Arg2), writes *Dest.
using TMathProcedure = void (*)(TOperation& operation);

// Operation kinds; the numbers select the routine.
enum : std::uint8_t {
  kOpVariable = 0,  // a variable; also the placeholder that does nothing
  kOpNumber = 1,    // a number constant (parse only)
  kOpNegate = 2,
  kOpAdd = 3,
  kOpSubtract = 4,
  kOpMultiply = 5,
  kOpDivide = 6,
  kOpMod = 7,
  kOpDiv = 8,
  kOpIntPower = 9,    // integer constant exponent other than 2, 3 and 4
  kOpRealPower = 10,  // any other exponent
  kOpSquare = 11,
  kOpCube = 12,
  kOpFourth = 13,
  kOpFunction1 = 14,
  kOpFunction2 = 15,
  kOpKindCount = 16
};

struct TOperation {
  double* Arg1 = nullptr;
  double* Arg2 = nullptr;
  double* Dest = nullptr;
  TOperation* NextOperation = nullptr;
  TMathProcedure Routine = nullptr;
  std::uint8_t Kind = 0;
};

// A compiled expression: the chained operations together with the storage of their constants and
// intermediate results. Variable storage belongs to the caller and must outlive the list.
class TOperationList {
 public:
  TOperationList() = default;
  TOperationList(const TOperationList&) = delete;
  TOperationList& operator=(const TOperationList&) = delete;

  TOperation* First() { return fOperations.empty() ? nullptr : fOperations.data(); }
  TOperation* Last() { return fOperations.empty() ? nullptr : &fOperations.back(); }
  int Count() const { return static_cast<int>(fOperations.size()); }

 private:
  friend class ExpressionBuilder;
  std::vector<TOperation> fOperations;  // in running order; NextOperation chains them
  std::deque<double> fStorage;          // constants and results; a deque keeps their addresses
};

// Sorted lists searched by name (ASCII case ignored): variables point at their storage, functions give
// their routine.
using TVariableList = NameList<double*>;
using TFunctionList = NameList<TMathProcedure>;

// Compiles `text`. Kinds 14 and 15 get the routine of their function; every other operation's Routine is
// left empty for the caller to fill by kind. With `pascalNumberformat` numbers use "." as the decimal
// separator whatever the locale; otherwise the user's decimal separator. Raises an EMathParserError
// descendant when the text is not a valid expression or exceeds the limits; nothing is kept then.
std::unique_ptr<TOperationList> CompileExpression(const std::string& text, const TVariableList& variables,
                                                  const TFunctionList& functionOne,
                                                  const TFunctionList& functionTwo, bool pascalNumberformat);

}  // namespace P10Build
