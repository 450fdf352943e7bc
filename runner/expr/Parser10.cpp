/*
 * Runs the parser component. SetExpression compiles the text into an operation list, gives each
 * non-function record the routine for its kind, and keeps the list. Value walks that chain,
 * calling each routine. Variables are kept in a name list that points either at the built-in
 * letter fields or at slots in a deque, so compiled pointers read current values. TParser
 * registers the eight letters and the standard functions when it is built.
 */
#include "runner/expr/Parser10.h"

#include <algorithm>

#include "platform/core/Ascii.h"

// ---- TCustomParser -------------------------------------------------------------------------------------

TCustomParser::TCustomParser(TComponent* owner) : TComponent(owner) {}

TCustomParser::~TCustomParser() = default;

void TCustomParser::Publish(Publisher<TCustomParser>& p) {
  p.Property("Expression", &TCustomParser::Expression, &TCustomParser::SetExpression);
  p.Property("Value", &TCustomParser::Value);
  p.Property("PascalNumberformat", &TCustomParser::PascalNumberformat, &TCustomParser::SetPascalNumberformat)
      .Default(true);
  p.Event("OnParserError", &TCustomParser::OnParserError);
}

void TCustomParser::SetExpression(const std::string& text) {
  // The old list is dropped first, so after a failed compilation no list remains and Value returns
  // 0.
  fOperations.reset();
  fExpression = text;
  if (text.empty()) {
    return;
  }
  try {
    std::unique_ptr<P10Build::TOperationList> list =
        P10Build::CompileExpression(text, fVariables, fFunctionOne, fFunctionTwo, fPascalNumberformat);
    for (P10Build::TOperation* operation = list->First(); operation != nullptr;
         operation = operation->NextOperation) {
      // Function-call records already carry their routine from CompileExpression; the routine of
      // every other kind is looked up here before the list is kept.
      if (operation->Kind != P10Build::kOpFunction1 && operation->Kind != P10Build::kOpFunction2) {
        operation->Routine = OperationRoutine(operation->Kind);
      }
    }
    fOperations = std::move(list);
    fParserError = false;
  } catch (const Exception& e) {
    // With a handler the exception goes no further than the handler call; without one it is
    // rethrown unchanged.
    fParserError = true;
    if (!OnParserError) {
      throw;
    }
    OnParserError(this, e);
  }
}

long double TCustomParser::Value() {
  if (!fOperations) {
    return 0;
  }
  for (P10Build::TOperation* operation = fOperations->First(); operation != nullptr;
       operation = operation->NextOperation) {
    operation->Routine(*operation);
  }
  // The builder lays out the root's operation (or, for a bare operand, the placeholder whose Dest
  // is that operand) last, so this Dest holds the result.
  return *fOperations->Last()->Dest;
}

double* TCustomParser::BuiltInStorage(const std::string& upperName) {
  if (upperName.size() != 1) {
    return nullptr;
  }
  switch (upperName[0]) {
    case 'A':
      return &fA;
    case 'B':
      return &fB;
    case 'C':
      return &fC;
    case 'D':
      return &fD;
    case 'E':
      return &fE;
    case 'X':
      return &fX;
    case 'Y':
      return &fY;
    case 'T':
      return &fT;
    default:
      return nullptr;
  }
}

double* TCustomParser::SetVariable(const std::string& name, double value) {
  const std::string upperName = plat::AsciiUpperCase(name);
  // An existing name only has its value overwritten, so pointers already compiled into a list stay
  // valid.
  double* storage = fVariables.Lookup(upperName, nullptr);
  if (storage == nullptr) {
    storage = BuiltInStorage(upperName);
    if (storage == nullptr) {
      // Only new names that are not built-in letters are checked, so "X" is still accepted for
      // TParser.
      if (!IsIdentifierName(upperName)) {
        throw EBadName(upperName);
      }
      // A deque keeps each earlier slot's address when a slot is added.
      storage = &fVariableStorage.emplace_back(0);
    }
    fVariables.Add(upperName, storage);
  }
  *storage = value;
  return storage;
}

double TCustomParser::GetVariable(const std::string& name) const {
  const double* storage = fVariables.Lookup(plat::AsciiUpperCase(name), nullptr);
  return storage != nullptr ? *storage : 0;
}

std::string TCustomParser::RemoveBlanks(const std::string& text) {
  std::string result = text;
  result.erase(std::remove(result.begin(), result.end(), ' '), result.end());
  return result;
}

// ---- TParser -------------------------------------------------------------------------------------------

TParser::TParser(TComponent* owner) : TCustomParser(owner) {
  // Listing the letters lets expressions name them, and their storage is the fields, so SetA and
  // the others change what compiled lists read.
  for (const char* name : {"A", "B", "C", "D", "E", "X", "Y", "T"}) {
    SetVariable(name, 0);
  }
  RegisterStandardFunctions(FunctionOne(), FunctionTwo());
}

void TParser::Publish(Publisher<TParser>& p) {
  p.Property("A", &TParser::A, &TParser::SetA);
  p.Property("B", &TParser::B, &TParser::SetB);
  p.Property("C", &TParser::C, &TParser::SetC);
  p.Property("D", &TParser::D, &TParser::SetD);
  p.Property("E", &TParser::E, &TParser::SetE);
  p.Property("T", &TParser::T, &TParser::SetT);
  p.Property("X", &TParser::X, &TParser::SetX);
  p.Property("Y", &TParser::Y, &TParser::SetY);
}
