#include "runner/expr/P10Build.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Ascii.h"
#include "runner/expr/ExpressionRecogniser.h"

namespace P10Build {

namespace {

constexpr int kMaxLevel = 20;
constexpr int kSlotsPerLevel = 50;

bool HasTwoOperands(std::uint8_t kind) {
  return (kind >= kOpAdd && kind <= kOpRealPower) || kind == kOpFunction2;
}

// The kinds tried on a piece of text, in order; the first that fits decides. The splits are given with the
// kind of operation they make (power's kind then depends on its exponent).
struct NodeForm {
  Form form;
  std::uint8_t kind;
};
constexpr NodeForm kNodeForms[] = {
    {Form::Variable, kOpVariable}, {Form::Number, kOpNumber},     {Form::UnaryMinus, kOpNegate},
    {Form::Plus, kOpAdd},          {Form::Minus, kOpSubtract},    {Form::Times, kOpMultiply},
    {Form::Div, kOpDiv},           {Form::Mod, kOpMod},           {Form::Slash, kOpDivide},
    {Form::Power, kOpRealPower},   {Form::CallOne, kOpFunction1}, {Form::CallTwo, kOpFunction2},
};

}  // namespace

// Walks the operand tree depth first, first operands before second ones, and places every operation in the
// level table: the operation of a node at level L goes to a slot of level L + 1, shared by its operands,
// and a node feeds the operation in its own slot (as Arg1 when it is a first operand, Arg2 when second).
class ExpressionBuilder {
 public:
  explicit ExpressionBuilder(ExpressionRecogniser& recogniser)
      : fRecogniser(recogniser), fList(std::make_unique<TOperationList>()) {}

  std::unique_ptr<TOperationList> Build(TextSpan root) {
    fCounters[0] = 1;
    fSlots[0][1] = NewOperation(kOpVariable);  // the placeholder that receives the root's result
    BuildNode(root, 0, 1, 1);
    Chain();
    return std::move(fList);
  }

 private:
  struct Match {
    std::uint8_t kind = kOpVariable;
    TextSpan first, second;
    double* storage = nullptr;  // a variable's storage or a number's new storage
    TMathProcedure routine = nullptr;
  };

  void BuildNode(TextSpan text, int level, int index, int side) {
    const Match match = Classify(text);
    if (match.kind == kOpVariable || match.kind == kOpNumber) {
      Feed(level, index, side, match.storage);
      return;
    }
    const int childLevel = level + 1;
    const int childIndex = OpenChild(childLevel);
    TOperation* operation = NewOperation(match.kind);
    operation->Routine = match.routine;
    operation->Dest = NewStorage(0);
    fSlots[childLevel][childIndex] = operation;
    Feed(level, index, side, operation->Dest);
    const bool two = HasTwoOperands(match.kind);
    if (!two) {
      ++fCounters[childLevel];
    }
    BuildNode(match.first, childLevel, childIndex, 1);
    if (two) {
      OpenChild(childLevel);
      ++fCounters[childLevel];
      BuildNode(match.second, childLevel, childIndex, 2);
    }
  }

  // The index of the next slot of `level`, after checking the limits.
  int OpenChild(int level) {
    if (level > kMaxLevel) {
      throw ETooManyNestings(kSTooManyNestings);
    }
    const int index = fCounters[level] + 1;
    if (index > kSlotsPerLevel) {
      throw EExpressionTooComplex(kSExpressionTooComplex);
    }
    return index;
  }

  void Feed(int level, int index, int side, double* storage) {
    TOperation* operation = fSlots[level][index];
    if (operation == nullptr) {
      throw EParserInternalError(kSParserInternalError);
    }
    (side == 1 ? operation->Arg1 : operation->Arg2) = storage;
  }

  Match Classify(TextSpan text) {
    for (const NodeForm& candidate : kNodeForms) {
      const int at = fRecogniser.Position(candidate.form, text);
      if (at >= 0) {
        return Describe(candidate, text, at);
      }
    }
    RaiseSyntaxError(text);
  }

  Match Describe(const NodeForm& candidate, TextSpan text, int at) {
    Match match;
    match.kind = candidate.kind;
    switch (candidate.form) {
      case Form::Variable:
        match.storage = fRecogniser.VariableStorage(text);
        break;
      case Form::Number:
        match.storage = NewStorage(fRecogniser.NumberValue(text));
        break;
      case Form::UnaryMinus:
        match.first = fRecogniser.Unwrap({text.Begin + 1, text.End});
        break;
      case Form::CallOne:
        match.first = fRecogniser.Unwrap({at, text.End});
        match.routine = fRecogniser.FunctionRoutine(Form::CallOne, text);
        break;
      case Form::CallTwo:
        // A bracketed argument is read without its brackets, as every other operand is.
        match.first = fRecogniser.Unwrap({fRecogniser.FirstOpen(text) + 1, at});
        match.second = fRecogniser.Unwrap({at + 1, text.End - 1});
        match.routine = fRecogniser.FunctionRoutine(Form::CallTwo, text);
        break;
      default:
        DescribeSplit(match, candidate.form, text, at);
        break;
    }
    return match;
  }

  void DescribeSplit(Match& match, Form form, TextSpan text, int at) {
    const TextSpan right{at + ExpressionRecogniser::OperatorWidth(form), text.End};
    match.first = fRecogniser.Unwrap({text.Begin, at});
    match.second = fRecogniser.Unwrap(right);
    if (form == Form::Power) {
      match.kind = PowerKind(right);
    }
  }

  // A constant exponent 2, 3 or 4 makes a square, cube or fourth power; another whole number an integer
  // power; anything else a real power.
  std::uint8_t PowerKind(TextSpan exponent) {
    if (!fRecogniser.Is(Form::Number, exponent)) {
      return kOpRealPower;
    }
    const double value = fRecogniser.NumberValue(exponent);
    if (std::trunc(value) != value) {
      return kOpRealPower;
    }
    return value == 2 ? kOpSquare : value == 3 ? kOpCube : value == 4 ? kOpFourth : kOpIntPower;
  }

  [[noreturn]] void RaiseSyntaxError(TextSpan text) {
    TextSpan left, right;
    std::string message = kSErrorParsing;
    if (fRecogniser.LastSplitTried(text, left, right)) {
      message += "\r" + fRecogniser.Piece(left) + "\r" + fRecogniser.Piece(right);
    } else {
      message += "\r" + fRecogniser.Piece(text);
    }
    throw ESyntaxError(message);
  }

  TOperation* NewOperation(std::uint8_t kind) {
    fMade.emplace_back();
    fMade.back().Kind = kind;
    return &fMade.back();
  }

  double* NewStorage(double value) {
    fList->fStorage.push_back(value);
    return &fList->fStorage.back();
  }

  // Lays the operations out from the deepest level up to level 1, slots in order; the root's operation
  // comes last. A bare variable or number leaves only the placeholder, whose result is its operand.
  void Chain() {
    std::vector<TOperation>& out = fList->fOperations;
    if (fCounters[1] == 0) {
      TOperation placeholder = *fSlots[0][1];
      placeholder.Dest = placeholder.Arg1;
      out.push_back(placeholder);
      return;
    }
    int deepest = 1;
    while (deepest < kMaxLevel && fCounters[deepest + 1] > 0) {
      ++deepest;
    }
    for (int level = deepest; level >= 1; --level) {
      for (int index = 1; index <= fCounters[level]; ++index) {
        out.push_back(*fSlots[level][index]);
      }
    }
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
      out[i].NextOperation = &out[i + 1];
    }
  }

  ExpressionRecogniser& fRecogniser;
  std::unique_ptr<TOperationList> fList;
  std::deque<TOperation> fMade;
  TOperation* fSlots[kMaxLevel + 1][kSlotsPerLevel + 1] = {};
  int fCounters[kMaxLevel + 1] = {};
};

namespace {

std::string PrepareText(const std::string& text) {
  std::string prepared = plat::AsciiUpperCase(text);
  const std::size_t first = prepared.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  prepared = prepared.substr(first, prepared.find_last_not_of(' ') - first + 1);
  if (prepared.find(' ') != std::string::npos) {
    throw EExpressionHasBlanks(kSExpressionHasBlanks);
  }
  if (std::count(prepared.begin(), prepared.end(), '(') !=
      std::count(prepared.begin(), prepared.end(), ')')) {
    throw EMissMatchingBracket(kSMissingBrackets);
  }
  return prepared;
}

}  // namespace

std::unique_ptr<TOperationList> CompileExpression(const std::string& text, const TVariableList& variables,
                                                  const TFunctionList& functionOne,
                                                  const TFunctionList& functionTwo, bool pascalNumberformat) {
  const std::string prepared = PrepareText(text);
  ExpressionRecogniser recogniser(prepared, variables, functionOne, functionTwo, pascalNumberformat);
  const TextSpan root = recogniser.Unwrap({0, static_cast<int>(prepared.size())});
  return ExpressionBuilder(recogniser).Build(root);
}

}  // namespace P10Build
