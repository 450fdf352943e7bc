// The expression evaluator: a non-visual component that owns named numeric variables and the tables of
// callable functions, compiles its Expression into an operation list and yields Value by running that
// list. TParser is the ready-made descendant with the built-in variables A, B, C, D, E, X, Y, T and the
// standard functions.
//
//   TParser parser;
//   parser.SetVariable("COUNT", 3);
//   parser.SetExpression("COUNT*2+1");   // compiles once
//   double v = parser.Value();           // 7; changes of COUNT show in the next Value()
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "framework/classes/Component.h"
#include "framework/classes/Properties.h"
#include "runner/expr/P10Build.h"

class TCustomParser;

// Called instead of raising when a compilation fails: the component and the exception (an
// EMathParserError descendant) whose Message() describes the fault.
using TParserExceptionEvent = std::function<void(TCustomParser* sender, const Exception& e)>;

class TCustomParser : public TComponent {
  OSTWICK_CLASS(TCustomParser, TComponent)

 public:
  explicit TCustomParser(TComponent* owner = nullptr);
  ~TCustomParser() override;
  // Expression, Value (read-only), PascalNumberformat and OnParserError.
  static void Publish(Publisher<TCustomParser>& p);

  // The last text assigned. Assigning compiles it (an empty text compiles nothing); on failure the list is
  // empty, ParserError() is true and OnParserError is called, or without a handler the exception reaches
  // the caller.
  const std::string& Expression() const { return fExpression; }
  void SetExpression(const std::string& text);

  // Runs the compiled list and returns its result; 0 when nothing is compiled. Arithmetic faults raise
  // EZeroDivide, EOverflow, EInvalidOp or EDivByZero with their standard texts.
  long double Value();

  // True: numbers use "." as decimal separator whatever the locale; false: the user's separator.
  bool PascalNumberformat() const { return fPascalNumberformat; }
  void SetPascalNumberformat(bool value) { fPascalNumberformat = value; }

  // Whether the last compilation failed.
  bool ParserError() const { return fParserError; }

  TParserExceptionEvent OnParserError;

  // Sets the variable `name` (ASCII case ignored), creating it when needed, and returns its storage. A new
  // name must be a letter or "_" followed by letters, digits or "_"; otherwise EBadName with the name.
  double* SetVariable(const std::string& name, double value);
  // The variable's value, 0 when there is no such variable.
  double GetVariable(const std::string& name) const;

  // `text` with every blank removed.
  static std::string RemoveBlanks(const std::string& text);

  const P10Build::TVariableList& Variables() const { return fVariables; }
  // The functions callable with one and with two arguments; adding a name already present raises
  // EStringListError.
  P10Build::TFunctionList& FunctionOne() { return fFunctionOne; }
  P10Build::TFunctionList& FunctionTwo() { return fFunctionTwo; }
  // The compiled list, none when nothing is compiled.
  P10Build::TOperation* FirstOperation() const { return fOperations ? fOperations->First() : nullptr; }

 protected:
  // The storage of the built-in variables.
  double fA = 0, fB = 0, fC = 0, fD = 0, fE = 0, fX = 0, fY = 0, fT = 0;

  // The built-in storage of a one-letter name, none for other names.
  double* BuiltInStorage(const std::string& upperName);

 private:
  std::string fExpression;
  bool fPascalNumberformat = true;
  bool fParserError = false;
  P10Build::TVariableList fVariables{dupIgnore};
  std::deque<double> fVariableStorage;  // variables other than the built-in letters
  std::unique_ptr<P10Build::TOperationList> fOperations;
  P10Build::TFunctionList fFunctionOne{dupError};
  P10Build::TFunctionList fFunctionTwo{dupError};
};

class TParser : public TCustomParser {
  OSTWICK_CLASS(TParser, TCustomParser)

 public:
  explicit TParser(TComponent* owner = nullptr);
  // The built-in variables A, B, C, D, E, T, X and Y.
  static void Publish(Publisher<TParser>& p);

  double A() const { return fA; }
  void SetA(double value) { fA = value; }
  double B() const { return fB; }
  void SetB(double value) { fB = value; }
  double C() const { return fC; }
  void SetC(double value) { fC = value; }
  double D() const { return fD; }
  void SetD(double value) { fD = value; }
  double E() const { return fE; }
  void SetE(double value) { fE = value; }
  double T() const { return fT; }
  void SetT(double value) { fT = value; }
  double X() const { return fX; }
  void SetX(double value) { fX = value; }
  double Y() const { return fY; }
  void SetY(double value) { fY = value; }
};

// The routine of each operation kind other than the function calls (14, 15), which carry their own.
P10Build::TMathProcedure OperationRoutine(std::uint8_t kind);

// The standard functions of TParser.
void RegisterStandardFunctions(P10Build::TFunctionList& functionOne, P10Build::TFunctionList& functionTwo);
