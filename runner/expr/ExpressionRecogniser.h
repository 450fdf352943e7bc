// The recognisers of the expression compiler. Each decides whether a piece of the prepared expression
// text has one form (a number, a variable, a bracketed expression, a unary minus, a split at one
// operator, a function call) by trying the splits that form allows; the table of operand forms each
// operator accepts on its left and right fixes the accepted syntax, the precedence and the grouping.
//
// Every piece examined is a range of the one prepared text, so answers are remembered per (range, form)
// for the length of one compilation: each range is examined once per form, which keeps the work
// polynomial in the number of operators instead of exponential.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runner/expr/P10Build.h"

namespace P10Build {

// A range [Begin, End) of the prepared text.
struct TextSpan {
  int Begin = 0;
  int End = 0;
  int Length() const { return End - Begin; }
};

// The forms a piece of text can have. Valid is "any of them": what bracket insides, unary operands and
// function arguments must be.
enum class Form : std::uint8_t {
  Number,
  Variable,
  Bracketed,
  UnaryMinus,
  Plus,
  Minus,
  Times,
  Div,
  Mod,
  Slash,
  Power,
  CallOne,
  CallTwo,
  Valid,
  Count
};

// The locale-independent number text: optional sign, digits, optional "." and fraction digits, optional
// "E" with optional sign and digits. A value too large for a double is no number; one too small is 0.
bool TryPascalNumber(std::string_view text, double& value);

// How splits are tried. Pruned passes over the occurrences that the operand forms rule out (an operand of
// `*` never holds a bare `+` or `-`, the right operand of `/` never holds `*` or `/`, and so on) and gives
// the same answers as Plain, which tries every occurrence. Pruning relies on names that are identifiers and
// on a decimal separator that is no operator; without them the recogniser examines plainly.
enum class Examination { Pruned, Plain };

class ExpressionRecogniser {
 public:
  // `text` is the prepared expression (upper case, no blanks); it and the lists must outlive the
  // recogniser.
  ExpressionRecogniser(const std::string& text, const TVariableList& variables,
                       const TFunctionList& functionOne, const TFunctionList& functionTwo,
                       bool pascalNumberformat, Examination examination = Examination::Pruned);

  const std::string& Text() const { return fText; }
  std::string Piece(TextSpan span) const {
    return fText.substr(static_cast<std::size_t>(span.Begin), static_cast<std::size_t>(span.Length()));
  }

  // Whether `span` has `form`.
  bool Is(Form form, TextSpan span) { return Position(form, span) >= 0; }
  // -1 when `span` does not have `form`; otherwise, for the splits, where the operator or comma is that
  // divides the operands (0 for the other forms).
  int Position(Form form, TextSpan span);

  // The text without the brackets that enclose all of it, as often as it is bracketed.
  TextSpan Unwrap(TextSpan span);

  // Details of a span known to have the form asked about.
  double NumberValue(TextSpan span) const;
  double* VariableStorage(TextSpan span) const;
  // The position of the first "(" in span, -1 when none.
  int FirstOpen(TextSpan span) const;
  TMathProcedure FunctionRoutine(Form call, TextSpan span) const;
  // The operator's width (1, or 3 for DIV and MOD) for a split form.
  static int OperatorWidth(Form split);

  // The operand texts of the last split that the recognisers tried on `span`, in the order the builder
  // tries them: false when none was tried.
  bool LastSplitTried(TextSpan span, TextSpan& left, TextSpan& right);

 private:
  struct Trace;

  // Positions of one character class, ordered by bracket depth and then position.
  class DepthIndex {
   public:
    void Add(int depth, int position) { fItems.emplace_back(depth, position); }
    void Seal();
    // The first or last position at `depth` within [low, high), -1 when none.
    int First(int depth, int low, int high) const;
    int Last(int depth, int low, int high) const;

   private:
    std::vector<std::pair<int, int>> fItems;
  };

  int Evaluate(Form form, TextSpan span);
  int Dispatch(Form form, TextSpan span);
  bool HasAnyForm(std::uint16_t forms, TextSpan span);
  bool Balanced(TextSpan span) const;
  int SplitAt(Form form, TextSpan span, Trace* trace);
  int SplitPruned(Form form, TextSpan span);
  bool NarrowSplit(Form form, TextSpan span, int depth, int& low, int& high) const;
  int CommaSplit(TextSpan span, Trace* trace);
  int CommaSplitPruned(TextSpan span);
  void IndexByDepth();
  bool BareSign(int position) const;
  int Depth(int position) const { return fBracketDepth[static_cast<std::size_t>(position)]; }
  bool CallPrefix(TextSpan span, const TFunctionList& functions, int& open) const;
  void Step();

  int EvalNumber(TextSpan span);
  int EvalVariable(TextSpan span);
  int EvalBracketed(TextSpan span);
  int EvalUnaryMinus(TextSpan span);
  int EvalSplit(Form form, TextSpan span);
  int EvalCallOne(TextSpan span);
  int EvalCallTwo(TextSpan span);
  int EvalValid(TextSpan span);

  std::string_view View(TextSpan span) const;

  const std::string& fText;
  const TVariableList& fVariables;
  const TFunctionList& fFunctionOne;
  const TFunctionList& fFunctionTwo;
  bool fPascalNumberformat;

  std::vector<int> fBracketDepth;  // "(" minus ")" before each position
  std::vector<int> fFirstOpen;     // the first "(" at or after each position, or the text's length
  std::vector<int> fOccurrences[static_cast<int>(Form::Count)];  // operator positions per split form
  std::vector<int> fCommas;

  bool fPruned = false;
  std::vector<int> fMatch;  // the position of the ")" that closes each "(", -1 elsewhere
  DepthIndex fOperatorsByDepth[static_cast<int>(Form::Count)];
  DepthIndex fBareSigns, fBarePlus, fStars, fSlashes, fCarets, fCommasByDepth;

  // Remembered answers: key (range, form), value Position() + 1 (0 = empty slot marker is the key).
  std::vector<std::uint64_t> fMemoKeys;
  std::vector<int> fMemoValues;
  std::size_t fMemoUsed = 0;
  int fDepth = 0;
  long fSteps = 0;

  bool MemoFind(std::uint64_t key, int& value) const;
  void MemoStore(std::uint64_t key, int value);
};

}  // namespace P10Build
