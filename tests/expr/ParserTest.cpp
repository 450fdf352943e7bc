/*
 * Checks the expression parser end to end: each text is compiled by SetExpression into a chain of
 * operations that starts at FirstOperation and is linked by NextOperation, and Value then runs
 * that chain over the variable storage. The table test compiles every case on one shared parser
 * and compares either the value, within a relative tolerance, or the exception's class and
 * message. The other tests cover variables set by name, the error handler, number formats and
 * function lists. They also check the kinds and operand pointers of the compiled chain and the
 * component's published properties.
 */
#include "runner/expr/Parser10.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/rtl/SysUtils.h"

namespace {

using P10Build::TMathProcedure;
using P10Build::TOperation;

// Expected value of PI and its multiples; the table compares it within the relative tolerance, not
// bit for bit.
constexpr double kPi = 3.141592653589793;

// The outcome of compiling and evaluating one text: a value, or the class and message of the exception.
struct Outcome {
  // When true, errorClass and message hold the caught exception and value stays 0.
  bool raised = false;
  double value = 0;
  std::string errorClass;
  std::string message;
};

// Lets gtest print the outcome after a failed assertion, so a wrong result shows either the value
// or the class and message that came instead.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  if (o.raised) {
    return os << o.errorClass << " \"" << o.message << "\"";
  }
  return os << o.value;
}

// Variables of every case: A=2, B=3, C=5, D=-7, E=0.5, X=7.9, Y=-4, T=0.
void SetCaseVariables(TParser& parser) {
  // The table's expectations rest on these exact values, e.g. A/T divides by zero because T is 0,
  // and HEAV(E) and SIGN(E) read the variable E, not an exponent.
  parser.SetA(2);
  parser.SetB(3);
  parser.SetC(5);
  parser.SetD(-7);
  parser.SetE(0.5);
  parser.SetX(7.9);
  parser.SetY(-4);
  parser.SetT(0);
}

// Both compiling and running sit inside the try, so an exception from either phase becomes the
// outcome instead of reaching the test.
Outcome CompileAndRun(TParser& parser, const std::string& text) {
  Outcome outcome;
  try {
    parser.SetExpression(text);
    outcome.value = static_cast<double>(parser.Value());
  } catch (const Exception& e) {
    outcome.raised = true;
    outcome.errorClass = e.ClassName();
    outcome.message = e.Message();
  }
  return outcome;
}

// One table row; message is compared exactly, including any carriage returns it holds.
struct Case {
  std::string text;
  double value;
  const char* errorClass;  // nullptr: the value is expected
  std::string message;
};

// value is ignored for Fails rows, whose expected value is 0.
Case V(std::string text, double value) {
  return {std::move(text), value, nullptr, ""};
}
Case Fails(std::string text, const char* errorClass, std::string message) {
  return {std::move(text), 0, errorClass, std::move(message)};
}

// Joins count copies of item with separator, e.g. Repeat("A", "+", 3) is "A+A+A"; a count of 1 or
// less yields item alone, because the loop starts at 1.
std::string Repeat(const std::string& item, const std::string& separator, int count) {
  std::string s = item;
  for (int i = 1; i < count; ++i) {
    s += separator + item;
  }
  return s;
}

// A fully bracketed balanced sum six levels deep whose first `deep` leaves at level 6 are "(A+A)" (an
// operation at level 7 each) and the others "A".
std::string BalancedSum(int depth, int& deep) {
  // A tree six levels deep has 2^6 = 64 leaves; deep counts down as leaves are built, so exactly
  // min(deep, 64) of them become "(A+A)".
  if (depth == 6) {
    return deep-- > 0 ? "(A+A)" : "A";
  }
  // The left half is built first into its own variable because the two operands of + may be
  // evaluated in either order, which would hand the deep leaves to the wrong side.
  const std::string left = BalancedSum(depth + 1, deep);
  return "(" + left + "+" + BalancedSum(depth + 1, deep) + ")";
}

// deep is taken by value, so the caller's count is left unchanged. With A=2 the sum is
// (64+deep)*2, e.g. 228 for 50.
std::string BalancedSum(int deep) {
  return BalancedSum(0, deep);
}

// Syntax-error messages are kParsing followed by the expression text, in some cases with carriage
// returns inside that text, exactly as the rows list them.
const char* const kSyntax = "ESyntaxError";
const std::string kParsing = "Error parsing expression:\r";

std::vector<Case> Cases() {
  // Used for the SINH, COSH and EXP expectations.
  const double e = std::exp(1.0);
  // Limit rows: 21 terms joined by + give 20 operators, and since + groups from the right each one
  // sits a level deeper, which reaches the 20-level limit. 22 terms need 21 levels and fail. Minus
  // groups from the left, and the 21-term chain also stays within the limit with 2-20*2 = -38.
  // BalancedSum(50) puts 50 operations at level 7, and 51 exceeds the 50 per level.
  return {
      // Blanks and brackets.
      V("  A+B  ", 5),
      Fails("A + B", "EExpressionHasBlanks", "Expression has blanks"),
      Fails("(A+B", "EMissMatchingBracket", "Missing brackets in expression"),
      Fails("A+B)", "EMissMatchingBracket", "Missing brackets in expression"),
      Fails(")A(", kSyntax, kParsing + ")A("),
      Fails("   ", kSyntax, kParsing),
      V("(A)", 2),
      V("((A))", 2),
      V("(A+B)*C", 25),
      V("((A+B))*((C))", 25),
      V("-(A+B)", -5),
      V("-((A))", -2),
      V("SIN((0))", 0),
      V("MAX((A),(B+C))", 8),
      Fails("()", kSyntax, kParsing + "()"),
      Fails("(A)(B)", kSyntax, kParsing + "(A)(B)"),
      // Letters are read in either case.
      V("a*b", 6),
      V("max(a,b)", 3),
      // Numbers and PI.
      V("PI", kPi),
      V("pi", kPi),
      V("-PI", -kPi),
      V("2*PI", 2 * kPi),
      V("-3", -3),
      V("A*-3", -6),
      V("A++3", 5),
      V("1E-5-A", 1e-5 - 2),
      V("A*1E-5", 2e-5),
      V("1.5E3+0.25", 1500.25),
      V("2E+2", 200),
      V("1E-999", 0),
      Fails("1E999", kSyntax, kParsing + "1E999"),
      Fails("1.", kSyntax, kParsing + "1."),
      Fails("A*", kSyntax, kParsing + "A*"),
      // Operators: precedence and grouping.
      V("A+B*C", 17),
      V("A*B+C", 11),
      V("A-B+C", 4),
      V("A-B-C", -6),
      V("A/B/C", 2.0 / 3.0 / 5.0),
      V("C-B-A-1", -1),
      V("A+B+C", 10),
      V("A*B*C", 30),
      V("A*B^2", 18),
      V("CMODB*A", 4),
      V("A+CDIVB", 3),
      V("X/AMODB", 0),
      V("CMODB/A", 1),
      V("-A+B", 1),
      V("(-A)-B", -5),
      V("0-A-B", -5),
      V("A*(-B)", -6),
      V("-A^2", -4),
      V("-2^2", -4),
      V("(-2)^2", 4),
      V("-SIN(0)", 0),
      Fails("-A-B", kSyntax, kParsing + "-A-B"),
      Fails("-1-B", kSyntax, kParsing + "-1-B"),
      Fails("A*-B", kSyntax, kParsing + "A\r-B"),
      Fails("A+-B", kSyntax, kParsing + "A+\rB"),
      Fails("A^B^C", kSyntax, kParsing + "A^B\rC"),
      Fails("A-", kSyntax, kParsing + "A-"),
      Fails("--3", kSyntax, kParsing + "--3"),
      Fails("NOSUCH+1", kSyntax, kParsing + "NOSUCH\r1"),
      // Powers: square, cube and fourth, integer, real.
      V("2^3", 8),
      V("A^2", 4),
      V("A^4", 16),
      V("A^5", 32),
      V("A^-2", 0.25),
      V("A^0", 1),
      V("4^0.5", 2),
      V("A^X", std::pow(2.0, 7.9)),
      V("A^(1+2)", 8),
      V("0^0", 1),
      V("0^2.5", 0),
      V("(-2)^(1+2)", -8),
      V("(0.5)^(3000000000)", 0),
      Fails("0^-1", "EZeroDivide", kSZeroDivide),
      Fails("0^-0.5", "EInvalidOp", kSInvalidOp),
      Fails("(-8)^(1/3)", "EInvalidOp", kSInvalidOp),
      Fails("10^400", "EOverflow", kSOverflow),
      Fails("10^400.5", "EOverflow", kSOverflow),
      Fails("A^(3000000000)", "EOverflow", kSOverflow),
      Fails("A^3000000000", "EInvalidOp", kSInvalidOp),
      // MOD and DIV work on the operands truncated to 32-bit integers.
      V("7DIV2", 3),
      V("7MOD2", 1),
      V("-7MOD2", -1),
      V("DMODA", -1),
      V("7MOD-2", 1),
      V("-7DIV2", -3),
      V("7.9DIV2", 3),
      V("XDIVA", 3),
      V("-7.9DIV2", -3),
      V("7.5MOD2.5", 1),
      V("-2147483648DIV-1", 2147483648.0),
      V("-2147483648MOD-1", 0),
      Fails("7DIV0.5", "EDivByZero", kSDivByZero),
      Fails("7MOD0", "EDivByZero", kSDivByZero),
      Fails("3000000000DIV2", "EInvalidOp", kSInvalidOp),
      Fails("2MOD3000000000", "EInvalidOp", kSInvalidOp),
      // Functions.
      V("SIN(PI/2)", 1),
      V("COS(0)", 1),
      V("SIN(1E19)", 0),
      V("COS(-1E19)", 0),
      V("TAN(PI/4)", 1),
      V("ARCTAN(1)", kPi / 4),
      V("SINH(1)", (e - 1 / e) / 2),
      V("COSH(1)", (e + 1 / e) / 2),
      V("EXP(1)", e),
      V("EXP(-1000)", 0),
      V("LN(EXP(2))", 2),
      V("SQRT(16)", 4),
      V("ABS(Y)", 4),
      V("HEAV(0)", 1),
      V("HEAV(E)", 1),
      V("HEAV(Y)", 0),
      V("SIGN(0)", 0),
      V("SIGN(E)", 1),
      V("SIGN(Y)", -1),
      V("ZERO(0)", 0),
      V("ZERO(Y)", 1),
      V("PH(1)", (1.5707963267948966 - 2) * 6.283185307179586),
      V("PH(0.5)", (0.7853981633974483 - 1) * 6.283185307179586),
      V("PH(-3)", (-4.71238898038469 + 5) * 6.283185307179586),
      V("RND(0)", 0),
      V("MAX(A,B)", 3),
      V("MIN(A,B)", 2),
      V("MAX(A,A)", 2),
      V("MAX(Y,MIN(C,B))", 3),
      V("MAX(A,B)*MIN(C,D)", -21),
      V("MAX(MAX(A,B),C)", 5),
      V("SIN(A)^2+COS(A)^2", 1),
      V("SQRT(ABS(Y))^3", 8),
      Fails("SIN", kSyntax, kParsing + "SIN"),
      Fails("SIN(A,B)", kSyntax, kParsing + "SIN(A,B)"),
      Fails("MAX(A)", kSyntax, kParsing + "MAX(A)"),
      Fails("MAX(,A)", kSyntax, kParsing + "MAX(,A)"),
      Fails("FOO(A)", kSyntax, kParsing + "FOO(A)"),
      Fails("(A)SIN(B)", kSyntax, kParsing + "(A)SIN(B)"),
      // Arithmetic faults.
      Fails("A/0", "EZeroDivide", kSZeroDivide),
      Fails("A/T", "EZeroDivide", kSZeroDivide),
      Fails("0/0", "EInvalidOp", kSInvalidOp),
      Fails("LN(0)", "EInvalidOp", kSInvalidOp),
      Fails("LN(Y)", "EInvalidOp", kSInvalidOp),
      Fails("SQRT(-1)", "EInvalidOp", kSInvalidOp),
      Fails("EXP(1000)", "EOverflow", kSOverflow),
      Fails("SINH(1000)", "EOverflow", kSOverflow),
      Fails("COSH(-1000)", "EOverflow", kSOverflow),
      Fails("1E300*1E300", "EOverflow", kSOverflow),
      Fails("1E308+1E308", "EOverflow", kSOverflow),
      Fails("(1E200)^2", "EOverflow", kSOverflow),
      Fails("PH(1.5E308)", "EOverflow", kSOverflow),
      Fails("PH(1E308)", "EInvalidOp", kSInvalidOp),
      // Limits: 20 levels of operations, 50 operations per level.
      V(Repeat("A", "+", 21), 42),
      Fails(Repeat("A", "+", 22), "ETooManyNestings", "Expression contains too many nestings"),
      V(Repeat("A", "-", 21), 2 - 20 * 2),
      Fails(Repeat("A", "-", 22), "ETooManyNestings", "Expression contains too many nestings"),
      V(Repeat("-(", "", 20) + "A" + Repeat(")", "", 20), 2),
      Fails(Repeat("-(", "", 21) + "A" + Repeat(")", "", 21), "ETooManyNestings",
            "Expression contains too many nestings"),
      V(Repeat("(", "", 300) + "A" + Repeat(")", "", 300), 2),
      V(BalancedSum(50), (64 + 50) * 2),
      Fails(BalancedSum(51), "EExpressionTooComplex", "Expression is too complex"),
  };
}

// One parser is reused for every row, so each SetExpression must fully replace the previous row's
// compiled chain.
TEST(ParserTest, TableOfExpressions) {
  TParser parser;
  SetCaseVariables(parser);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.text);
    const Outcome got = CompileAndRun(parser, c.text);
    if (c.errorClass == nullptr) {
      // ASSERT returns from the whole test, so the first row that raises unexpectedly, or fails to
      // raise, ends the loop.
      ASSERT_FALSE(got.raised) << got;
      // The tolerance scales with the expected size: 1e-14 absolute for values up to 1, about
      // 1.5e-11 for 1500.25.
      EXPECT_NEAR(got.value, c.value, 1e-14 * std::max(1.0, std::fabs(c.value)));
    } else {
      ASSERT_TRUE(got.raised) << got;
      EXPECT_EQ(got.errorClass, c.errorClass);
      EXPECT_EQ(got.message, c.message);
    }
  }
}

// The compiled chain points at variable storage, so later changes to A, B or COUNT show up in
// Value without recompiling. Names match regardless of case.
TEST(ParserTest, CompiledListFollowsVariableChanges) {
  TParser parser;
  parser.SetA(3);
  parser.SetB(4);
  EXPECT_THROW(parser.SetExpression("A*B+COUNT"), ESyntaxError) << "COUNT is not a variable yet";
  parser.SetVariable("count", 1);
  parser.SetExpression("A*B+COUNT");
  EXPECT_FALSE(parser.ParserError());
  // 3*4+1 = 13; after A becomes 5, 5*4+1 = 21; after COUNT=100 and B=0.5, 5*0.5+100 = 102.5.
  EXPECT_EQ(parser.Value(), 13);
  parser.SetA(5);
  EXPECT_EQ(parser.Value(), 21);
  parser.SetVariable("Count", 100);
  parser.SetVariable("b", 0.5);
  EXPECT_EQ(parser.Value(), 102.5);
  EXPECT_EQ(parser.GetVariable("COUNT"), 100);
}

// Without a handler the exception reaches the caller; the list is empty either way.
TEST(ParserTest, CompilationErrorsWithAndWithoutHandler) {
  // A failed compile without a handler throws, sets ParserError, leaves Value at 0 and still keeps
  // the rejected text in Expression.
  TParser parser;
  parser.SetA(2);
  parser.SetExpression("A*3");
  EXPECT_EQ(parser.Value(), 6);

  EXPECT_THROW(parser.SetExpression("A*"), ESyntaxError);
  EXPECT_TRUE(parser.ParserError());
  EXPECT_EQ(parser.Value(), 0);
  EXPECT_EQ(parser.Expression(), "A*");

  std::vector<std::string> seen;
  TCustomParser* sender = nullptr;
  // Once a handler is assigned, SetExpression calls it with the parser as sender instead of
  // throwing, which is why the blank-containing text below raises nothing.
  parser.OnParserError = [&](TCustomParser* s, const Exception& e) {
    sender = s;
    seen.push_back(std::string(e.ClassName()) + ":" + e.Message());
  };
  parser.SetExpression("A*3");
  // A successful compile clears the error flag left by the earlier failure.
  EXPECT_FALSE(parser.ParserError());
  parser.SetExpression("A + 1");
  EXPECT_EQ(sender, &parser);
  EXPECT_EQ(seen, std::vector<std::string>{"EExpressionHasBlanks:Expression has blanks"});
  EXPECT_TRUE(parser.ParserError());
  EXPECT_EQ(parser.Value(), 0);
  EXPECT_EQ(parser.FirstOperation(), nullptr);
}

// A fresh parser and an empty text both have no chain, and Value is 0.
TEST(ParserTest, EmptyExpressionIsZero) {
  TParser parser;
  EXPECT_EQ(parser.Value(), 0);
  parser.SetA(4);
  parser.SetExpression("A");
  EXPECT_EQ(parser.Value(), 4);
  parser.SetExpression("");
  EXPECT_EQ(parser.Value(), 0);
  EXPECT_EQ(parser.FirstOperation(), nullptr);
}

TEST(ParserTest, SetVariableNames) {
  TParser parser;
  // SetVariable returns the address of the stored value; setting the same name again in another
  // case reuses that address and overwrites the value in place.
  double* ab1 = parser.SetVariable("ab1", 1.5);
  EXPECT_EQ(parser.GetVariable("AB1"), 1.5);
  EXPECT_EQ(parser.SetVariable("AB1", 2), ab1);
  EXPECT_EQ(*ab1, 2);
  parser.SetVariable("_x_2", 7);
  EXPECT_EQ(parser.GetVariable("_X_2"), 7);

  // One-letter names map onto the built-in storage, so "x" is the value X() returns.
  parser.SetVariable("x", 9);
  EXPECT_EQ(parser.X(), 9);
  // An unknown name reads as 0 rather than raising.
  EXPECT_EQ(parser.GetVariable("nosuch"), 0);

  // Each rejected name raises EBadName whose message is the upper-cased name, and nothing is
  // stored under it.
  for (const char* bad : {"1AB", "1ab", "", "A B", "A-B", "\xC3\xA9t\xC3\xA9"}) {
    try {
      parser.SetVariable(bad, 1);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const EBadName& e) {
      EXPECT_EQ(e.Message(), UpperCase(bad));
    }
    EXPECT_EQ(parser.GetVariable(bad), 0);
  }
}

// The base component has no functions and no variables until they are set; one-letter names still use
// the built-in storage.
TEST(ParserTest, CustomParserStartsEmpty) {
  TCustomParser parser;
  EXPECT_THROW(parser.SetExpression("A+1"), ESyntaxError);
  parser.SetVariable("a", 2);
  parser.SetExpression("A+1");
  EXPECT_EQ(parser.Value(), 3);
  // Without registered functions SIN is an unknown name, so compiling fails.
  EXPECT_THROW(parser.SetExpression("SIN(A)"), ESyntaxError);
}

TEST(ParserTest, FunctionListsRefuseDuplicates) {
  TParser parser;
  // A one-argument routine reads *op.Arg1 and writes *op.Dest; TENFOLD(A)+1 with A=1.5 gives 15+1
  // = 16.
  TMathProcedure mine = [](TOperation& op) { *op.Dest = *op.Arg1 * 10; };
  // Adding an existing name raises EStringListError, matched regardless of case ("max" clashes
  // with MAX).
  EXPECT_THROW(parser.FunctionOne().Add("SIN", mine), EStringListError);
  EXPECT_THROW(parser.FunctionTwo().Add("max", mine), EStringListError);
  parser.FunctionOne().Add("TENFOLD", mine);
  parser.SetA(1.5);
  parser.SetExpression("TENFOLD(A)+1");
  EXPECT_EQ(parser.Value(), 16);
}

TEST(ParserTest, RandomFunctionStaysInRange) {
  TParser parser;
  // Each Value call draws again, so 100 calls sample the range; the checks keep every result at or
  // above 0 and below 10.
  parser.SetExpression("RND(10)");
  for (int i = 0; i < 100; ++i) {
    const long double v = parser.Value();
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 10);
  }
  // For a negative argument the checks keep the result at or below 0 and above -3.
  parser.SetExpression("RND(-3.7)");
  const long double v = parser.Value();
  EXPECT_LE(v, 0);
  EXPECT_GT(v, -3);
}

TEST(ParserTest, RemoveBlanks) {
  // Every blank is removed, so "7 MOD 4 + 7 DIV 4" becomes 7MOD4+7DIV4 = 3+1 = 4.
  EXPECT_EQ(TCustomParser::RemoveBlanks(" A + B * 7 DIV 2 "), "A+B*7DIV2");
  EXPECT_EQ(TCustomParser::RemoveBlanks("   "), "");
  TParser parser;
  parser.SetExpression(TCustomParser::RemoveBlanks("7 MOD 4 + 7 DIV 4"));
  EXPECT_EQ(parser.Value(), 4);
}

TEST(ParserTest, NumberFormat) {
  // Copies the invariant settings with a comma as decimal separator and makes them current for
  // this scope.
  TFormatSettings comma = TFormatSettings::Invariant();
  comma.DecimalSeparator = ',';
  ScopedFormatSettings scoped(comma);
  TParser parser;
  parser.SetExpression("1.5*2");
  EXPECT_EQ(parser.Value(), 3) << "the locale does not change the default conversion";
  EXPECT_THROW(parser.SetExpression("1,5*2"), ESyntaxError);

  // With Pascal format off the number reader uses the current separator, so "1,5" is 1.5, "2,5E1"
  // is 25 and a dot is refused.
  parser.SetPascalNumberformat(false);
  parser.SetExpression("1,5*2");
  EXPECT_EQ(parser.Value(), 3);
  EXPECT_THROW(parser.SetExpression("1.5*2"), ESyntaxError);
  parser.SetExpression("2,5E1");
  EXPECT_EQ(parser.Value(), 25);
}

// ---- The compiled lists --------------------------------------------------------------------------------

std::vector<int> Kinds(TCustomParser& parser) {
  // Walks NextOperation from FirstOperation, so the kinds come out in run order.
  std::vector<int> kinds;
  for (TOperation* op = parser.FirstOperation(); op != nullptr; op = op->NextOperation) {
    kinds.push_back(op->Kind);
  }
  return kinds;
}

// Operations appear in run order, e.g. in "A*B+C" the product runs before the sum. The exponent's
// form picks the kind: a bare 2, 3 or 4 each have their own, other integer constants share one,
// and real, variable or bracketed exponents share another.
TEST(CompilerTest, OperationKinds) {
  const struct {
    const char* text;
    std::vector<int> kinds;
  } cases[] = {
      {"A", {0}},
      {"(A)", {0}},
      {"((A))", {0}},
      {"7", {0}},
      {"2^3", {12}},
      {"A^2", {11}},
      {"A^4", {13}},
      {"2^2.5", {10}},
      {"2^5", {9}},
      {"2^-1", {9}},
      {"2^X", {10}},
      {"2^(3)", {10}},
      {"-A", {2}},
      {"A+B", {3}},
      {"A-B", {4}},
      {"A*B", {5}},
      {"A/B", {6}},
      {"AMODB", {7}},
      {"ADIVB", {8}},
      {"SIN(A)", {14}},
      {"MAX(A,B)", {15}},
      {"-A^2", {11, 2}},
      {"A*B+C", {5, 3}},
      {"A-B-C", {4, 4}},
      {"(A+B)*(C-D)", {3, 4, 5}},
      {"SIN(A)^2", {14, 11}},
      {"MAX(A*B,C)", {5, 15}},
  };
  TParser parser;
  for (const auto& c : cases) {
    parser.SetExpression(c.text);
    EXPECT_EQ(Kinds(parser), c.kinds) << c.text;
  }
}

// A bare operand compiles to one kind-0 entry whose Arg1 and Dest both point at the variable's own
// storage.
TEST(CompilerTest, BareOperandIsItsOwnResult) {
  TParser parser;
  double* a = parser.SetVariable("A", 1);
  for (const char* text : {"A", "(A)", "((A))"}) {
    parser.SetExpression(text);
    TOperation* op = parser.FirstOperation();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->Kind, 0);
    EXPECT_EQ(op->Arg1, a);
    EXPECT_EQ(op->Dest, a);
    EXPECT_EQ(op->NextOperation, nullptr);
  }
}

TEST(CompilerTest, OperandsAndGrouping) {
  TParser parser;
  double* a = parser.SetVariable("A", 1);
  double* b = parser.SetVariable("B", 2);
  double* c = parser.SetVariable("C", 3);

  // A-B-C is (A-B)-C: the root reads the first subtraction's result as its first operand.
  parser.SetExpression("A-B-C");
  TOperation* inner = parser.FirstOperation();
  TOperation* root = inner->NextOperation;
  EXPECT_EQ(inner->Arg1, a);
  EXPECT_EQ(inner->Arg2, b);
  EXPECT_EQ(root->Arg1, inner->Dest);
  EXPECT_EQ(root->Arg2, c);

  // A+B+C is A+(B+C).
  parser.SetExpression("A+B+C");
  inner = parser.FirstOperation();
  root = inner->NextOperation;
  EXPECT_EQ(root->Arg1, a);
  EXPECT_EQ(root->Arg2, inner->Dest);
  EXPECT_EQ(inner->Arg1, b);
  EXPECT_EQ(inner->Arg2, c);

  // 1E-5-A is (1E-5)-A; 2*PI has the number PI on the right.
  parser.SetExpression("1E-5-A");
  root = parser.FirstOperation();
  // A literal is held in storage the operation points to, so the check reads through Arg1.
  EXPECT_EQ(*root->Arg1, 1e-5);
  EXPECT_EQ(root->Arg2, a);
  parser.SetExpression("2*PI");
  EXPECT_EQ(*parser.FirstOperation()->Arg2, 3.141592653589793);

  // The square takes only its base.
  parser.SetExpression("C^2");
  EXPECT_EQ(parser.FirstOperation()->Arg1, c);
  // The square has no second operand; Arg2 is null.
  EXPECT_EQ(parser.FirstOperation()->Arg2, nullptr);
}

TEST(CompilerTest, FunctionCallsCarryTheirRoutine) {
  TParser parser;
  parser.SetExpression("MAX(A,B)");
  TOperation* op = parser.FirstOperation();
  EXPECT_EQ(op->Kind, 15);
  // The routine pointer is the one the function list returns for that name.
  EXPECT_EQ(op->Routine, parser.FunctionTwo().Lookup("MAX", nullptr));
  parser.SetExpression("LN(A)");
  EXPECT_EQ(parser.FirstOperation()->Routine, parser.FunctionOne().Lookup("LN", nullptr));
}

// Operations whose operands lie deeper run first; each level's slots run in order.
TEST(CompilerTest, DeeperLevelsRunFirst) {
  TParser parser;
  parser.SetExpression("(A+B)*(C-D)/(E-X)");
  // "*" groups from the right: (A+B)*((C-D)/(E-X)). Levels: "*" at 1; "+" and "/" at 2; both "-" at 3.
  EXPECT_EQ(Kinds(parser), (std::vector<int>{4, 4, 3, 6, 5}));
}

TEST(CompilerTest, HostileTextsEndWithAnException) {
  TParser parser;
  // 5000 nested brackets go past the nesting the compiler accepts, and the compile must end with
  // an exception.
  const std::string deep = Repeat("(", "", 5000) + "A" + Repeat(")", "", 5000);
  EXPECT_THROW(parser.SetExpression(deep), EExpressionTooComplex);
  const std::string mixed = Repeat("A-B*C", "-", 3000);
  // EXPECT_THROW also accepts any class derived from EMathParserError, so which limit triggers is
  // left open.
  EXPECT_THROW(parser.SetExpression(mixed), EMathParserError);
}

// The component: owned and freed by its owner, its published properties read and written by name.
TEST(ParserComponentTest, PublishedPropertiesWorkByName) {
  TComponent owner(nullptr);
  // The owner frees the parser when it goes out of scope, so there is no delete here.
  auto* parser = new TParser(&owner);
  EXPECT_EQ(parser->ClassName(), "TParser");
  EXPECT_TRUE(parser->InheritsFrom(TCustomParser::StaticClass()));
  EXPECT_EQ(owner.ComponentCount(), 1);

  const ClassInfo& cls = TParser::StaticClass();
  for (const char* name : {"A", "B", "C", "D", "E", "T", "X", "Y"}) {
    const PropInfo* prop = GetPropInfo(cls, name);
    ASSERT_NE(prop, nullptr) << name;
    // Each float property writes the variable of the same name.
    SetFloatProp(*parser, *prop, 2.5);
    EXPECT_EQ(parser->GetVariable(name), 2.5) << name;
    EXPECT_EQ(GetFloatProp(*parser, *prop), 2.5) << name;
  }
  const PropInfo* pascal = GetPropInfo(cls, "PascalNumberformat");
  ASSERT_NE(pascal, nullptr);
  // PascalNumberformat starts at its default value.
  EXPECT_TRUE(IsDefaultPropValue(*parser, *pascal));
  SetStrProp(*parser, *GetPropInfo(cls, "Expression"), "A*X+1");
  EXPECT_EQ(parser->Expression(), "A*X+1");
  // X and A both hold 2.5 from the loop above, so A*X+1 = 7.25.
  EXPECT_EQ(GetFloatProp(*parser, *GetPropInfo(cls, "Value")), 2.5L * 2.5L + 1);

  const PropInfo* onError = GetPropInfo(cls, "OnParserError");
  ASSERT_NE(onError, nullptr);
  // Assigning OnParserError makes the published method property read as assigned.
  EXPECT_FALSE(IsMethodAssigned(*parser, *onError));
  parser->OnParserError = [](TCustomParser*, const Exception&) {};
  EXPECT_TRUE(IsMethodAssigned(*parser, *onError));
}

}  // namespace
