#include "runner/expr/ExpressionRecogniser.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "framework/rtl/SysUtils.h"

namespace P10Build {

namespace {

// The value that "PI" and "-PI" take.
constexpr double kPi = 3.141592653589793;

// Bounds that keep hostile texts from exhausting the stack or the time of the caller. Any text that can
// compile within the 20 levels and 50 slots stays far below them.
constexpr int kMaxDepth = 1000;
// Counted by Step across one whole recognition, not per call.
constexpr long kStepBudget = 5'000'000;
// 1 << 28 is 268,435,456 characters. This also keeps the memo keys below 2^64.
constexpr std::size_t kMaxTextLength = std::size_t{1} << 28;

// Overview: Decides whether a text is a valid expression and where it divides. Each grammar form
// (number, variable, bracketed text, unary minus, the binary operators, one- and two-argument
// calls, or any of these) is answered for a span of the text as -1 or a position: the split point,
// the opening bracket or the comma. The constructor indexes the bracket depths, operator
// occurrences and commas once. Position remembers each (span, form) answer in a growing hash
// table, while Evaluate bounds the nesting and the total steps. In pruned mode, per-depth indexes
// and NarrowSplit cut the occurrences each split tries. LastSplitTried repeats the plain searches
// to report the last division attempted.
constexpr std::uint16_t Bit(Form form) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(form));
}

// The operand forms each operator accepts on its left and on its right.
constexpr std::uint16_t kCalls = Bit(Form::CallOne) | Bit(Form::CallTwo);
// From these sets, "a*b*c" splits at its first '*', because Times accepts no Times on its left.
// "a/b/c" splits at its last '/', because quotients accept no quotient on their right.
constexpr std::uint16_t kSimple = Bit(Form::Variable) | Bit(Form::Number) | Bit(Form::Bracketed);
constexpr std::uint16_t kQuotients = Bit(Form::Div) | Bit(Form::Mod) | Bit(Form::Slash);
constexpr std::uint16_t kFactorRight = kSimple | Bit(Form::Power) | kCalls;
constexpr std::uint16_t kFactorLeft = kFactorRight | Bit(Form::UnaryMinus) | kQuotients;
constexpr std::uint16_t kTermRight = kFactorRight | Bit(Form::Times) | kQuotients;
constexpr std::uint16_t kTermLeft = kFactorLeft | Bit(Form::Minus) | Bit(Form::Times);
// Plus accepts a Plus only on its right and Minus only on its left, so "a-b-c" divides at the
// second '-' into "a-b" and "c".
constexpr std::uint16_t kSumRight = kTermRight | Bit(Form::Plus) | Bit(Form::Minus);
// Neither side of '^' accepts a Power, so "a^b^c" divides at neither '^'.
constexpr std::uint16_t kPowerOperand = kSimple | kCalls;
// Sets every bit below Valid, which is every form HasAnyForm loops over.
constexpr std::uint16_t kAnyForm = static_cast<std::uint16_t>(Bit(Form::Valid) - 1);

// `width` is the operator's length in characters; `left` and `right` are masks of the forms its
// operands may take.
struct SplitOperator {
  const char* symbol;
  int width;
  std::uint16_t left;
  std::uint16_t right;
};

// Indexed by Form; only the split forms have an operator.
constexpr SplitOperator kSplitOperators[] = {
    {"", 0, 0, 0},                           // Number
    {"", 0, 0, 0},                           // Variable
    {"", 0, 0, 0},                           // Bracketed
    {"", 0, 0, 0},                           // UnaryMinus
    {"+", 1, kTermLeft, kSumRight},          // Plus
    {"-", 1, kTermLeft, kTermRight},         // Minus
    {"*", 1, kFactorLeft, kTermRight},       // Times
    {"DIV", 3, kFactorLeft, kFactorRight},   // Div
    {"MOD", 3, kFactorLeft, kFactorRight},   // Mod
    {"/", 1, kFactorLeft, kFactorRight},     // Slash
    {"^", 1, kPowerOperand, kPowerOperand},  // Power
};

// The split forms in the order the builder tries them.
constexpr Form kSplitOrder[] = {Form::Plus, Form::Minus, Form::Times, Form::Div,
                                Form::Mod,  Form::Slash, Form::Power};

// ASCII digits only, whatever the locale.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Returns the first index at or after i that holds no digit, or the text size.
std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
  }
  return i;
}

// The decimal magnitude of a number text whose conversion was out of range: > 0 means too large.
long Magnitude(std::string_view digits, std::size_t intStart, std::size_t intEnd, std::size_t fracStart,
               std::size_t fracEnd, long exponent) {
  // The first nonzero integer digit sets the magnitude: "123e5" gives 3 + 5 = 8. With only zeros
  // before the point, the fraction decides: "0.005e-400" gives -2 - 400 = -402.
  for (std::size_t i = intStart; i < intEnd; ++i) {
    if (digits[i] != '0') {
      return static_cast<long>(intEnd - i) + exponent;
    }
  }
  for (std::size_t i = fracStart; i < fracEnd; ++i) {
    if (digits[i] != '0') {
      return -static_cast<long>(i - fracStart) + exponent;
    }
  }
  return -1;
}

}  // namespace

bool TryPascalNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  // One optional sign, then at least one integer digit, so ".5" is rejected.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  const std::size_t intStart = i;
  i = SkipDigits(text, i);
  const std::size_t intEnd = i;
  if (intEnd == intStart) {
    return false;
  }
  std::size_t fracStart = i, fracEnd = i;
  if (i < text.size() && text[i] == '.') {
    fracStart = i + 1;
    i = fracEnd = SkipDigits(text, fracStart);
    // A point must have digits after it, so "1." is rejected.
    if (fracEnd == fracStart) {
      return false;
    }
  }
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative = text[i++] == '-';
    }
    const std::size_t expStart = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      // Clamped at 1,000,000,000, so a long run of exponent digits cannot overflow.
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000L);
    }
    // "1E" and "1E+" are rejected.
    if (i == expStart) {
      return false;
    }
    exponent = negative ? -exponent : exponent;
  }
  // Any trailing character, a blank included, rejects the text.
  if (i != text.size()) {
    return false;
  }
  // The leading '+' is skipped because std::from_chars accepts no plus sign.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  double parsed = 0;
  auto result = std::from_chars(first, last, parsed, std::chars_format::general);
  if (result.ec == std::errc() && result.ptr == last) {
    value = parsed;
    // A value that parses but is infinite is rejected.
    return std::isfinite(parsed);
  }
  // If out of range, a magnitude of 0 or less is an underflow that reads as zero, and a positive
  // magnitude is an overflow that fails.
  if (result.ec == std::errc::result_out_of_range &&
      Magnitude(text, intStart, intEnd, fracStart, fracEnd, exponent) <= 0) {
    value = 0;  // too small for a double: reads as zero
    return true;
  }
  return false;
}

// ---- Recording the splits tried ------------------------------------------------------------------------

struct ExpressionRecogniser::Trace {
  // Record overwrites, so only the last split tried is kept.
  bool found = false;
  TextSpan left, right;
  void Record(TextSpan l, TextSpan r) {
    found = true;
    left = l;
    right = r;
  }
};

// ---- Set-up --------------------------------------------------------------------------------------------

ExpressionRecogniser::ExpressionRecogniser(const std::string& text, const TVariableList& variables,
                                           const TFunctionList& functionOne, const TFunctionList& functionTwo,
                                           bool pascalNumberformat, Examination examination)
    : fText(text),
      fVariables(variables),
      fFunctionOne(functionOne),
      fFunctionTwo(functionTwo),
      fPascalNumberformat(pascalNumberformat) {
  // Rejected before any table is built.
  if (text.size() >= kMaxTextLength) {
    throw EExpressionTooComplex(kSExpressionTooComplex);
  }
  const int n = static_cast<int>(text.size());
  // fBracketDepth[i] is the count of '(' minus ')' before position i, so "(a)" gives 0,1,1,0.
  // fFirstOpen[i] is the first '(' at or after i, or n when there is none; the loop below fills it
  // from the right.
  fBracketDepth.assign(static_cast<std::size_t>(n) + 1, 0);
  fFirstOpen.assign(static_cast<std::size_t>(n) + 1, n);
  for (int i = 0; i < n; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    fBracketDepth[static_cast<std::size_t>(i) + 1] =
        fBracketDepth[static_cast<std::size_t>(i)] + (c == '('   ? 1
                                                      : c == ')' ? -1
                                                                 : 0);
    switch (c) {
      case '+':
        fOccurrences[static_cast<int>(Form::Plus)].push_back(i);
        break;
      case '-':
        fOccurrences[static_cast<int>(Form::Minus)].push_back(i);
        break;
      case '*':
        fOccurrences[static_cast<int>(Form::Times)].push_back(i);
        break;
      case '/':
        fOccurrences[static_cast<int>(Form::Slash)].push_back(i);
        break;
      case '^':
        fOccurrences[static_cast<int>(Form::Power)].push_back(i);
        break;
      case ',':
        fCommas.push_back(i);
        break;
      default:
        break;
    }
    // The letters count wherever they appear, also inside a longer name. The side checks in
    // SplitAt decide whether they really divide.
    if (text.compare(static_cast<std::size_t>(i), 3, "DIV") == 0) {
      fOccurrences[static_cast<int>(Form::Div)].push_back(i);
    } else if (text.compare(static_cast<std::size_t>(i), 3, "MOD") == 0) {
      fOccurrences[static_cast<int>(Form::Mod)].push_back(i);
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    fFirstOpen[static_cast<std::size_t>(i)] =
        text[static_cast<std::size_t>(i)] == '(' ? i : fFirstOpen[static_cast<std::size_t>(i) + 1];
  }
  // The slot is chosen with a mask, so the size must stay a power of two. A key of 0 marks an
  // empty slot.
  fMemoKeys.assign(1024, 0);
  fMemoValues.assign(1024, 0);
  // Pruning treats '+', '-', '*', '/', '^', '(', ')' and ',' as operators at fixed depths. So it
  // is enabled only when the decimal separator is none of them and every name list passes
  // AllIdentifiers.
  const bool plainSeparator =
      pascalNumberformat ||
      std::string_view("+-*/^(),").find(FormatSettings.DecimalSeparator) == std::string_view::npos;
  fPruned = examination == Examination::Pruned && plainSeparator && variables.AllIdentifiers() &&
            functionOne.AllIdentifiers() && functionTwo.AllIdentifiers();
  if (fPruned) {
    IndexByDepth();
  }
}

// A "+" or "-" that can only be a binary operator: not at the start of an operand (after an operator, a
// "(" or a ",") and not the sign of an exponent.
bool ExpressionRecogniser::BareSign(int position) const {
  const std::size_t i = static_cast<std::size_t>(position);
  if (i == 0) {
    return false;
  }
  const char before = fText[i - 1];
  // A sign after an operator, '(' or ',' starts an operand.
  if (std::string_view("(,*/^+-").find(before) != std::string_view::npos) {
    return false;
  }
  if (i >= 3 && (fText.compare(i - 3, 3, "DIV") == 0 || fText.compare(i - 3, 3, "MOD") == 0)) {
    return false;
  }
  // In "2E-3" the '-' follows 'E' after a digit and is an exponent sign. In "XE-3" it is a bare
  // minus.
  if (before == 'E' && i >= 2) {
    const char mantissa = fText[i - 2];
    return !(IsDigit(mantissa) || mantissa == '.' || mantissa == FormatSettings.DecimalSeparator);
  }
  return true;
}

// fMatch pairs each '(' with its ')', or -1 when unmatched; an unmatched ')' is ignored. Each
// index keeps (depth, position) pairs for its character.
void ExpressionRecogniser::IndexByDepth() {
  const int n = static_cast<int>(fText.size());
  fMatch.assign(static_cast<std::size_t>(n), -1);
  std::vector<int> open;
  for (int i = 0; i < n; ++i) {
    const char c = fText[static_cast<std::size_t>(i)];
    const int depth = Depth(i);
    if (c == '(') {
      open.push_back(i);
    } else if (c == ')' && !open.empty()) {
      fMatch[static_cast<std::size_t>(open.back())] = i;
      open.pop_back();
    } else if (c == '+' || c == '-') {
      if (BareSign(i)) {
        fBareSigns.Add(depth, i);
        if (c == '+') {
          fBarePlus.Add(depth, i);
        }
      }
    } else if (c == '*') {
      fStars.Add(depth, i);
    } else if (c == '/') {
      fSlashes.Add(depth, i);
    } else if (c == '^') {
      fCarets.Add(depth, i);
    } else if (c == ',') {
      fCommasByDepth.Add(depth, i);
    }
  }
  // Relies on Plus through Power being numbered consecutively, as the kSplitOperators rows show.
  for (int f = static_cast<int>(Form::Plus); f <= static_cast<int>(Form::Power); ++f) {
    for (int position : fOccurrences[f]) {
      fOperatorsByDepth[f].Add(Depth(position), position);
    }
    fOperatorsByDepth[f].Seal();
  }
  for (DepthIndex* index : {&fBareSigns, &fBarePlus, &fStars, &fSlashes, &fCarets, &fCommasByDepth}) {
    index->Seal();
  }
}

void ExpressionRecogniser::DepthIndex::Seal() {
  // Sorting by (depth, position) lets First and Last search with lower_bound.
  std::sort(fItems.begin(), fItems.end());
}

// Returns the smallest position p at `depth` with low <= p < high, else -1. With items (1,4),
// (1,9), (2,6), First(1, 5, 20) finds 9.
int ExpressionRecogniser::DepthIndex::First(int depth, int low, int high) const {
  auto it = std::lower_bound(fItems.begin(), fItems.end(), std::make_pair(depth, low));
  return it != fItems.end() && it->first == depth && it->second < high ? it->second : -1;
}

// Returns the largest position p at `depth` with low <= p < high, else -1.
int ExpressionRecogniser::DepthIndex::Last(int depth, int low, int high) const {
  auto it = std::lower_bound(fItems.begin(), fItems.end(), std::make_pair(depth, high));
  if (it == fItems.begin()) {
    return -1;
  }
  --it;
  return it->first == depth && it->second >= low ? it->second : -1;
}

std::string_view ExpressionRecogniser::View(TextSpan span) const {
  return std::string_view(fText).substr(static_cast<std::size_t>(span.Begin),
                                        static_cast<std::size_t>(span.Length()));
}

// Compares the net depth at both ends, so "(a" is unbalanced and "(a)" is balanced.
bool ExpressionRecogniser::Balanced(TextSpan span) const {
  return fBracketDepth[static_cast<std::size_t>(span.End)] ==
         fBracketDepth[static_cast<std::size_t>(span.Begin)];
}

int ExpressionRecogniser::FirstOpen(TextSpan span) const {
  const int open = fFirstOpen[static_cast<std::size_t>(span.Begin)];
  // -1 when the first '(' at or after Begin lies past the span.
  return open < span.End ? open : -1;
}

int ExpressionRecogniser::OperatorWidth(Form split) {
  return kSplitOperators[static_cast<int>(split)].width;
}

void ExpressionRecogniser::Step() {
  if (++fSteps > kStepBudget) {
    throw EExpressionTooComplex(kSExpressionTooComplex);
  }
}

// ---- Remembered answers --------------------------------------------------------------------------------

bool ExpressionRecogniser::MemoFind(std::uint64_t key, int& value) const {
  // Linear probing stops at the key or at an empty slot. MemoStore keeps the table at most half
  // full, so an empty slot always exists.
  const std::size_t mask = fMemoKeys.size() - 1;
  for (std::size_t slot = (key * 0x9E3779B97F4A7C15ull >> 20) & mask;; slot = (slot + 1) & mask) {
    if (fMemoKeys[slot] == key) {
      value = fMemoValues[slot];
      return true;
    }
    if (fMemoKeys[slot] == 0) {
      return false;
    }
  }
}

void ExpressionRecogniser::MemoStore(std::uint64_t key, int value) {
  // The table doubles before it would become more than half full. Re-inserting into the empty,
  // larger table cannot trigger another growth.
  if (2 * (fMemoUsed + 1) > fMemoKeys.size()) {
    std::vector<std::uint64_t> keys(fMemoKeys.size() * 2, 0);
    std::vector<int> values(fMemoKeys.size() * 2, 0);
    keys.swap(fMemoKeys);
    values.swap(fMemoValues);
    fMemoUsed = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != 0) {
        MemoStore(keys[i], values[i]);
      }
    }
  }
  const std::size_t mask = fMemoKeys.size() - 1;
  std::size_t slot = (key * 0x9E3779B97F4A7C15ull >> 20) & mask;
  while (fMemoKeys[slot] != 0) {
    slot = (slot + 1) & mask;
  }
  fMemoKeys[slot] = key;
  fMemoValues[slot] = value;
  ++fMemoUsed;
}

// ---- The recognisers -----------------------------------------------------------------------------------

int ExpressionRecogniser::Position(Form form, TextSpan span) {
  // An empty span fails every form and is not remembered.
  if (span.Length() <= 0) {
    return -1;
  }
  // Worked example: with a text of 9 characters (n = 10), span [2,5) and form 4, the key is
  // (2*10+5)*16+4+1 = 405. The *16 leaves room for the form, and the +1 keeps every key away from
  // the empty-slot 0.
  const std::uint64_t n = fText.size() + 1;
  const std::uint64_t key =
      ((static_cast<std::uint64_t>(span.Begin) * n + static_cast<std::uint64_t>(span.End)) * 16 +
       static_cast<std::uint64_t>(form)) +
      1;
  int stored = 0;
  if (MemoFind(key, stored)) {
    return stored;
  }
  const int result = Evaluate(form, span);
  MemoStore(key, result);
  return result;
}

int ExpressionRecogniser::Evaluate(Form form, TextSpan span) {
  // Counts nested evaluations and throws past 1000, before the stack can run out.
  if (++fDepth > kMaxDepth) {
    throw EExpressionTooComplex(kSExpressionTooComplex);
  }
  Step();
  const int result = Dispatch(form, span);
  --fDepth;
  return result;
}

int ExpressionRecogniser::Dispatch(Form form, TextSpan span) {
  switch (form) {
    case Form::Number:
      return EvalNumber(span);
    case Form::Variable:
      return EvalVariable(span);
    case Form::Bracketed:
      return EvalBracketed(span);
    case Form::UnaryMinus:
      return EvalUnaryMinus(span);
    case Form::CallOne:
      return EvalCallOne(span);
    case Form::CallTwo:
      return EvalCallTwo(span);
    case Form::Valid:
      return EvalValid(span);
    default:
      return EvalSplit(form, span);
  }
}

// Tries the forms in enum order and stops at the first that matches. Each test goes through the
// memo.
bool ExpressionRecogniser::HasAnyForm(std::uint16_t forms, TextSpan span) {
  for (int f = 0; f < static_cast<int>(Form::Valid); ++f) {
    if ((forms & Bit(static_cast<Form>(f))) != 0 && Is(static_cast<Form>(f), span)) {
      return true;
    }
  }
  return false;
}

int ExpressionRecogniser::EvalNumber(TextSpan span) {
  double value = 0;
  const std::string_view text = View(span);
  // "PI" and "-PI" count as numbers in both formats; NumberValue gives them ±kPi.
  if (text == "PI" || text == "-PI") {
    return 0;
  }
  if (fPascalNumberformat) {
    return TryPascalNumber(text, value) ? 0 : -1;
  }
  // The user's conversion; blanks and control characters around a number are not part of an expression.
  const bool plain =
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
  // Uses the user's FormatSettings, so the decimal separator follows the locale.
  return plain && TryStrToFloat(std::string(text), value, FormatSettings) ? 0 : -1;
}

double ExpressionRecogniser::NumberValue(TextSpan span) const {
  const std::string_view text = View(span);
  if (text == "PI" || text == "-PI") {
    return text[0] == '-' ? -kPi : kPi;
  }
  double value = 0;
  if (fPascalNumberformat) {
    TryPascalNumber(text, value);
  } else {
    TryStrToFloat(std::string(text), value, FormatSettings);
  }
  return value;
}

int ExpressionRecogniser::EvalVariable(TextSpan span) {
  int index = 0;
  return fVariables.Find(View(span), index) ? 0 : -1;
}

double* ExpressionRecogniser::VariableStorage(TextSpan span) const {
  return fVariables.Lookup(View(span), nullptr);
}

int ExpressionRecogniser::EvalBracketed(TextSpan span) {
  // In pruned mode the opening bracket must match the final one. "(a)+(b)" starts and ends with
  // brackets but is not Bracketed, because its '(' at 0 closes at 2.
  const bool enclosed = span.Length() >= 2 && fText[static_cast<std::size_t>(span.Begin)] == '(' &&
                        fText[static_cast<std::size_t>(span.End) - 1] == ')' &&
                        (!fPruned || fMatch[static_cast<std::size_t>(span.Begin)] == span.End - 1);
  return enclosed && Is(Form::Valid, {span.Begin + 1, span.End - 1}) ? 0 : -1;
}

TextSpan ExpressionRecogniser::Unwrap(TextSpan span) {
  // Strips every enclosing layer, so "((x))" becomes "x".
  while (Is(Form::Bracketed, span)) {
    span = {span.Begin + 1, span.End - 1};
  }
  return span;
}

// A minus followed by a bracketed expression, a variable, a power or a call. A number after the minus is a
// negative number, not a unary minus.
int ExpressionRecogniser::EvalUnaryMinus(TextSpan span) {
  if (fText[static_cast<std::size_t>(span.Begin)] != '-') {
    return -1;
  }
  const TextSpan rest{span.Begin + 1, span.End};
  // Number is not an option, because "-5" is itself a Number. "-2^3" is a unary minus over the
  // Power "2^3".
  const bool operand = Is(Form::Bracketed, rest) || Is(Form::Variable, rest) || Is(Form::Power, rest) ||
                       Is(Form::CallOne, rest) || Is(Form::CallTwo, rest);
  return operand ? 0 : -1;
}

int ExpressionRecogniser::EvalSplit(Form form, TextSpan span) {
  return fPruned ? SplitPruned(form, span) : SplitAt(form, span, nullptr);
}

// Tries the operator's occurrences from the left. A one-character operator in the first or last position
// ends the search; DIV and MOD there are passed over. The first occurrence whose two sides are balanced and
// have forms the operator accepts divides the text.
int ExpressionRecogniser::SplitAt(Form form, TextSpan span, Trace* trace) {
  const SplitOperator& op = kSplitOperators[static_cast<int>(form)];
  const std::vector<int>& positions = fOccurrences[static_cast<int>(form)];
  // The occurrences were collected left to right, so they are sorted. The loop ends once the
  // operator would run past the span.
  for (auto it = std::lower_bound(positions.begin(), positions.end(), span.Begin);
       it != positions.end() && *it + op.width <= span.End; ++it) {
    const int at = *it;
    // For Plus on "+a+b" the search ends at position 0, so the text is never a Plus.
    if (at == span.Begin || at + op.width == span.End) {
      if (op.width == 1) {
        break;
      }
      continue;
    }
    Step();
    const TextSpan left{span.Begin, at}, right{at + op.width, span.End};
    if (trace != nullptr) {
      trace->Record(left, right);
    }
    // The cheap balance tests run before the recursive form tests.
    if (Balanced(left) && Balanced(right) && HasAnyForm(op.left, left) && HasAnyForm(op.right, right)) {
      return at;
    }
  }
  return -1;
}

// The same answer as SplitAt, trying only occurrences at the text's own bracket depth (others leave an
// unbalanced side) within the range that NarrowSplit leaves.
int ExpressionRecogniser::SplitPruned(Form form, TextSpan span) {
  const SplitOperator& op = kSplitOperators[static_cast<int>(form)];
  // Mirrors SplitAt's stop at a one-character operator in the first position.
  if (op.width == 1 && fText[static_cast<std::size_t>(span.Begin)] == op.symbol[0]) {
    return -1;  // an operator in the first position ends the search
  }
  const int depth = Depth(span.Begin);
  // Candidates lie strictly inside the span and leave a nonempty right side.
  int low = span.Begin + 1, high = span.End - op.width;
  // Ends at different depths mean no occurrence can leave both sides balanced.
  if (Depth(span.End) != depth || !NarrowSplit(form, span, depth, low, high)) {
    return -1;
  }
  const DepthIndex& positions = fOperatorsByDepth[static_cast<int>(form)];
  for (int at = positions.First(depth, low, high); at >= 0; at = positions.First(depth, at + 1, high)) {
    Step();
    if (HasAnyForm(op.left, {span.Begin, at}) && HasAnyForm(op.right, {at + op.width, span.End})) {
      return at;
    }
  }
  return -1;
}

// Narrows [low, high) to the occurrences that can divide the text, or answers false when none can. At the
// text's own depth: no operand of `*`, DIV, MOD, `/` or `^` holds a bare sign, and none of their right
// operands a `*` or `/`; the left operand of `+` holds no bare `+`, the right operand of `-` no bare sign;
// the left operands of `*` and `^` hold no `*` and `^` respectively.
bool ExpressionRecogniser::NarrowSplit(Form form, TextSpan span, int depth, int& low, int& high) const {
  // Example for Plus on "a-b+c+d": the first bare '+' is at 3, so high becomes 4 and only that '+'
  // is tried. For Minus, low moves to the last bare sign, since the right operand may hold none.
  // The default case starts at the last '/', because no quotient's right side may hold one.
  const int b = span.Begin, e = span.End;
  // Begins at b+1 because a sign in the first position belongs to the operand.
  const bool bareSign = fBareSigns.First(depth, b + 1, e) >= 0;
  switch (form) {
    case Form::Plus: {
      const int plus = fBarePlus.First(depth, b + 1, e);
      high = plus >= 0 ? std::min(high, plus + 1) : high;
      return true;
    }
    case Form::Minus: {
      if (fBarePlus.First(depth, b + 1, e) >= 0) {
        return false;
      }
      low = std::max(low, fBareSigns.Last(depth, b + 1, e));
      return true;
    }
    case Form::Times: {
      const int star = fStars.First(depth, b, e);
      high = star >= 0 ? std::min(high, star + 1) : high;
      return !bareSign;
    }
    case Form::Power: {
      const int caret = fCarets.First(depth, b, e);
      high = caret >= 0 ? std::min(high, caret + 1) : high;
      return !bareSign && fStars.First(depth, b, e) < 0 && fSlashes.First(depth, b, e) < 0;
    }
    default: {  // DIV, MOD, /
      low = std::max(low, fSlashes.Last(depth, b, e));
      return !bareSign && fStars.First(depth, b, e) < 0;
    }
  }
}

// The text begins with a name of `functions` followed by "(" at its second position or later.
bool ExpressionRecogniser::CallPrefix(TextSpan span, const TFunctionList& functions, int& open) const {
  open = FirstOpen(span);
  int index = 0;
  // The name is the text before the first '(' and must be nonempty: "SIN(x)" gives open 3 and the
  // name "SIN".
  return open > span.Begin && functions.Find(View({span.Begin, open}), index);
}

int ExpressionRecogniser::EvalCallOne(TextSpan span) {
  int open = 0;
  // Answers the position of the '('. "SIN(x)+1" fails because "(x)+1" is not Bracketed.
  return CallPrefix(span, fFunctionOne, open) && Is(Form::Bracketed, {open, span.End}) ? open : -1;
}

int ExpressionRecogniser::EvalCallTwo(TextSpan span) {
  int open = 0;
  if (fText[static_cast<std::size_t>(span.End) - 1] != ')' || !CallPrefix(span, fFunctionTwo, open)) {
    return -1;
  }
  if (fPruned) {
    // The call's '(' must close at the final ')' before the arguments are split.
    return fMatch[static_cast<std::size_t>(open)] == span.End - 1 ? CommaSplitPruned({open, span.End}) : -1;
  }
  return CommaSplit({open, span.End}, nullptr);
}

// `span` runs from the call's "(" to its final ")". Commas inside are tried from the left; one in the first
// or last position inside ends the search.
int ExpressionRecogniser::CommaSplit(TextSpan span, Trace* trace) {
  // first and last are the positions just inside the brackets. For "MAX(a,b)" spanning 3..8 they
  // are 4 and 6, and the comma at 5 gives "a" at [4,5) and "b" at [6,7).
  const int first = span.Begin + 1, last = span.End - 2;
  for (auto it = std::lower_bound(fCommas.begin(), fCommas.end(), first); it != fCommas.end() && *it <= last;
       ++it) {
    if (*it == first || *it == last) {
      break;
    }
    Step();
    const TextSpan left{first, *it}, right{*it + 1, span.End - 1};
    if (trace != nullptr) {
      trace->Record(left, right);
    }
    if (Is(Form::Valid, left) && Is(Form::Valid, right)) {
      return *it;
    }
  }
  return -1;
}

// Valid arguments hold commas only inside brackets, so only the first comma at the depth of the inside can
// divide them; the plain search also stops there when that comma is in the first or last position.
int ExpressionRecogniser::CommaSplitPruned(TextSpan span) {
  const int first = span.Begin + 1, last = span.End - 2;
  // Finds the first comma at the depth just inside the brackets, at or before `last`.
  const int comma = fCommasByDepth.First(Depth(first), first, last + 1);
  if (comma < 0 || comma == first || comma == last) {
    return -1;
  }
  Step();
  return Is(Form::Valid, {first, comma}) && Is(Form::Valid, {comma + 1, span.End - 1}) ? comma : -1;
}

TMathProcedure ExpressionRecogniser::FunctionRoutine(Form call, TextSpan span) const {
  const TFunctionList& functions = call == Form::CallOne ? fFunctionOne : fFunctionTwo;
  const int open = FirstOpen(span);
  // The routine registered under the name before the first '(', or nullptr when the span holds no
  // '('.
  return open < 0 ? nullptr : functions.Lookup(View({span.Begin, open}), nullptr);
}

int ExpressionRecogniser::EvalValid(TextSpan span) {
  // A span is Valid when it takes any form listed before Valid.
  return HasAnyForm(kAnyForm, span) ? 0 : -1;
}

bool ExpressionRecogniser::LastSplitTried(TextSpan span, TextSpan& left, TextSpan& right) {
  Trace trace;
  for (Form form : kSplitOrder) {
    // Runs the plain search for every split form, then for the commas of a two-argument call, each
    // recording into the same trace. The answer is therefore the last division attempted of all,
    // and false means none was tried.
    SplitAt(form, span, &trace);
  }
  int open = 0;
  if (span.Length() > 0 && fText[static_cast<std::size_t>(span.End) - 1] == ')' &&
      CallPrefix(span, fFunctionTwo, open)) {
    CommaSplit({open, span.End}, &trace);
  }
  left = trace.left;
  right = trace.right;
  return trace.found;
}

}  // namespace P10Build
