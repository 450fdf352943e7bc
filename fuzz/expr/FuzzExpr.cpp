// Compiles any text as an expression: the result is a list of operations or an exception of the parser's
// family, never a crash or a hang. A compiled list is run too (arithmetic faults are expected), and short
// texts are also examined both ways by the recogniser, which must give the same answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/rtl/System.h"
#include "runner/expr/ExpressionRecogniser.h"
#include "runner/expr/Parser10.h"

namespace {

using namespace P10Build;

constexpr std::size_t kMaxInput = 1024;
constexpr std::size_t kMaxCompared = 24;

TParser& Parser() {
  static TParser* parser = [] {
    auto* p = new TParser;
    for (const char* name : {"INDIV", "MODE", "X1E", "_1"}) {
      p->SetVariable(name, 1.5);
    }
    p->SetA(2);
    p->SetB(-3);
    return p;
  }();
  return *parser;
}

void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void CheckList(TParser& parser) {
  int count = 0;
  for (P10Build::TOperation* op = parser.FirstOperation(); op != nullptr; op = op->NextOperation) {
    Require(op->Routine != nullptr && op->Dest != nullptr && op->Arg1 != nullptr);
    Require(++count <= 20 * 50);
  }
  Require(count > 0);
  try {
    parser.Value();
  } catch (const EMathError&) {
    // arithmetic faults of arbitrary expressions are expected results
  } catch (const EIntError&) {
    // arithmetic faults of arbitrary expressions are expected results
  }
}

void CompareExaminations(TParser& parser, const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    c = UpCase(c);
  }
  ExpressionRecogniser pruned(upper, parser.Variables(), parser.FunctionOne(), parser.FunctionTwo(), true,
                              Examination::Pruned);
  ExpressionRecogniser plain(upper, parser.Variables(), parser.FunctionOne(), parser.FunctionTwo(), true,
                             Examination::Plain);
  const int n = static_cast<int>(upper.size());
  for (int begin = 0; begin < n; ++begin) {
    for (int end = begin + 1; end <= n; ++end) {
      for (int f = 0; f < static_cast<int>(Form::Count); ++f) {
        Require(pruned.Position(static_cast<Form>(f), {begin, end}) ==
                plain.Position(static_cast<Form>(f), {begin, end}));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size < kMaxInput ? size : kMaxInput);
  TParser& parser = Parser();
  bool compiled = false;
  try {
    parser.SetExpression(text);
    compiled = !text.empty();
  } catch (const EMathParserError&) {
    Require(parser.ParserError() && parser.FirstOperation() == nullptr);
  }
  if (compiled) {
    CheckList(parser);
  }
  if (text.size() <= kMaxCompared) {
    CompareExaminations(parser, text);
  }
  return 0;
}
