// Compile time of expressions with 1 to 20 operators, of long and of hostile texts, and evaluations per
// second of a compiled 10-operator expression against the same arithmetic written in C++.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runner/expr/Parser10.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per call of `work`, repeated until at least 0.2 s have passed.
double SecondsPerCall(const std::function<void()>& work) {
  long calls = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    for (int i = 0; i < 16; ++i) {
      work();
    }
    calls += 16;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < 0.2);
  return elapsed / static_cast<double>(calls);
}

double CompileSeconds(TParser& parser, const std::string& text) {
  return SecondsPerCall([&] {
    try {
      parser.SetExpression(text);
    } catch (const EMathParserError&) {
      // a text that does not compile is timed like one that does
    }
  });
}

// A mixed expression of `count` operators that stays within the nesting limit: sums of products and
// quotients with the occasional power, call and bracket.
std::string Mixed(int count) {
  static const char* const kTerms[] = {"A",   "B*C",      "SIN(X)", "(D-E)", "X^2",
                                       "Y/T", "MAX(A,B)", "7DIV2",  "C-1"};
  static const int kTermOperators[] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
  std::string text = "A";
  int used = 0;
  for (int i = 0; used < count; ++i) {
    const int t = i % 9;
    if (used + 1 + kTermOperators[t] > count) {
      text += "+B";
      ++used;
      continue;
    }
    text += (i % 2 == 0 ? "+" : "-");
    text += kTerms[t];
    used += 1 + kTermOperators[t];
  }
  return text;
}

// Chains that group from the left: every prefix is a candidate operand.
std::string LeftChain(int count) {
  std::string text = "A";
  for (int i = 0; i < count; ++i) {
    text += (i % 3 == 0 ? "-" : i % 3 == 1 ? "/" : "DIV");
    text += "B";
  }
  return text;
}

// A text that almost parses: every operator is tried and fails late.
std::string NearMiss(int count) {
  return LeftChain(count) + "*";
}

// Whether every text of the growth table compiles.
const char* Outcome(TParser& parser, const std::string& text) {
  try {
    parser.SetExpression(text);
    return "compiles";
  } catch (const EMathParserError& e) {
    return e.ClassName();
  }
}

void CompileTable(TParser& parser) {
  std::printf("Compile time by number of operators (microseconds; ratio to 1 operator)\n");
  std::printf("%9s %12s %8s %12s %8s %12s %8s\n", "operators", "mixed", "ratio", "left chain", "ratio",
              "near miss", "ratio");
  const double mixed1 = CompileSeconds(parser, Mixed(1));
  const double chain1 = CompileSeconds(parser, LeftChain(1));
  const double miss1 = CompileSeconds(parser, NearMiss(1));
  for (int n = 1; n <= 20; ++n) {
    const double mixed = CompileSeconds(parser, Mixed(n));
    const double chain = CompileSeconds(parser, LeftChain(n));
    const double miss = CompileSeconds(parser, NearMiss(n));
    std::printf("%9d %12.2f %8.1f %12.2f %8.1f %12.2f %8.1f  %s\n", n, mixed * 1e6, mixed / mixed1,
                chain * 1e6, chain / chain1, miss * 1e6, miss / miss1, Outcome(parser, Mixed(n)));
  }
}

void LongTexts(TParser& parser) {
  std::printf("\nLong and hostile texts (microseconds per compile)\n");
  const std::string twoHundred =
      "(A+B)*(C-D)/(E+X)-SIN(Y)*COS(T)+MAX(A,B)^2-7DIV2+B*C-LN(A+1)*EXP(B/10)+SQRT(ABS(D))-(A-B)*(C+D)"
      "+ARCTAN(X)/(1+Y^2)-HEAV(A-B)*SIGN(C)+MIN(D,E)*PI-5MOD3+TAN(A/10)*(B+C)-ZERO(D)+ABS(E-X)*2.5E-1+COSH(T/"
      "90)";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"200-character expression", twoHundred},
      {"sum of 21 terms",
       [] {
         std::string s = "A";
         for (int i = 0; i < 20; ++i) {
           s += "+A";
         }
         return s;
       }()},
      {"300 nested brackets", std::string(300, '(') + "A" + std::string(300, ')')},
      {"left chain, 100 operators", LeftChain(100)},
      {"near miss, 100 operators", NearMiss(100)},
      {"near miss, 400 operators", NearMiss(400)},
      {"near miss, 2000 operators", NearMiss(2000)},
      {"5000 nested brackets", std::string(5000, '(') + "A" + std::string(5000, ')')},
  };
  for (const auto& c : cases) {
    const double seconds = CompileSeconds(parser, c.text);
    std::string outcome = "compiles";
    try {
      parser.SetExpression(c.text);
    } catch (const EMathParserError& e) {
      outcome = e.ClassName();
    }
    std::printf("%-30s %6zu chars %12.2f  %s\n", c.name, c.text.size(), seconds * 1e6, outcome.c_str());
  }
}

void Evaluations(TParser& parser) {
  // Ten operations: + * - / + ^2 - SIN * MAX.
  parser.SetExpression("A+B*C-D/E+X^2-SIN(Y)*MAX(A,B)");
  std::printf("\nEvaluation of \"%s\" (%d operations)\n", parser.Expression().c_str(), [&] {
    int n = 0;
    for (P10Build::TOperation* op = parser.FirstOperation(); op != nullptr; op = op->NextOperation) {
      ++n;
    }
    return n;
  }());
  volatile double sink = 0;
  double a = 1;
  const double compiled = SecondsPerCall([&] {
    parser.SetA(a);
    a += 1e-9;
    sink = static_cast<double>(parser.Value());
  });
  volatile double va = 1, vb = 3, vc = 5, vd = 7, ve = 0.5, vx = 2, vy = 0.3;
  const double native = SecondsPerCall([&] {
    const double m = va > vb ? va : vb;
    sink = va + vb * vc - vd / ve + vx * vx - std::sin(vy) * m;
  });
  std::printf("compiled list: %12.0f evaluations per second\n", 1 / compiled);
  std::printf("same in C++:   %12.0f evaluations per second (list is %.1f times slower)\n", 1 / native,
              compiled / native);
}

}  // namespace

int main() {
  TParser parser;
  parser.SetA(1);
  parser.SetB(3);
  parser.SetC(5);
  parser.SetD(7);
  parser.SetE(0.5);
  parser.SetX(2);
  parser.SetY(0.3);
  parser.SetT(4);
  CompileTable(parser);
  LongTexts(parser);
  Evaluations(parser);
  return 0;
}
