#include "runner/expr/ExpressionRecogniser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runner/expr/Parser10.h"

namespace {

using namespace P10Build;

// Lists like TParser's, plus names that hold DIV, MOD and an exponent-like ending.
struct Lists {
  TVariableList variables{dupIgnore};
  TFunctionList one{dupError};
  TFunctionList two{dupError};
  double storage = 0;
  Lists() {
    for (const char* name : {"A", "B", "E", "X", "INDIV", "MODE", "X1E", "_1"}) {
      variables.Add(name, &storage);
    }
    RegisterStandardFunctions(one, two);
  }
};

// Random texts from pieces that exercise every operator, sign context and bracket.
std::string RandomText(std::mt19937& random) {
  static const char* const kPieces[] = {"A", "B",    "E",    "X",  "1",     "2",    ".5",  "E",  "+", "-",
                                        "-", "*",    "/",    "^",  "DIV",   "MOD",  "(",   ")",  "(", ")",
                                        ",", "SIN(", "MAX(", "PI", "INDIV", "MODE", "X1E", "1E", "3"};
  std::uniform_int_distribution<int> count(1, 9);
  std::uniform_int_distribution<int> piece(0, static_cast<int>(std::size(kPieces)) - 1);
  std::string text;
  for (int n = count(random); n > 0; --n) {
    text += kPieces[piece(random)];
  }
  return text;
}

// Pruned examination must answer exactly as the plain one for every piece of the text and every form.
void ExpectSameAnswers(const std::string& text, Lists& lists) {
  ExpressionRecogniser pruned(text, lists.variables, lists.one, lists.two, true, Examination::Pruned);
  ExpressionRecogniser plain(text, lists.variables, lists.one, lists.two, true, Examination::Plain);
  const int n = static_cast<int>(text.size());
  for (int begin = 0; begin < n; ++begin) {
    for (int end = begin + 1; end <= n; ++end) {
      for (int f = 0; f < static_cast<int>(Form::Count); ++f) {
        const TextSpan span{begin, end};
        ASSERT_EQ(pruned.Position(static_cast<Form>(f), span), plain.Position(static_cast<Form>(f), span))
            << "text " << text << " piece " << text.substr(begin, end - begin) << " form " << f;
      }
    }
  }
}

// The random texts are checked in shards that CTest runs as separate tests, side by side: every shard draws
// the same sequence of texts from the one seed and checks every kShards-th of them, so that together they
// check each text once, as one long run would.
constexpr int kShards = 8;
constexpr int kRandomTexts = 20000;

class PruningShard : public testing::TestWithParam<int> {};

TEST_P(PruningShard, PruningGivesThePlainAnswers) {
  Lists lists;
  std::mt19937 random(20261212);
  for (int i = 0; i < kRandomTexts; ++i) {
    const std::string text = RandomText(random);
    if (i % kShards != GetParam()) {
      continue;
    }
    ExpectSameAnswers(text, lists);
    if (HasFatalFailure()) {
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RecogniserTest, PruningShard, testing::Range(0, kShards));

TEST(RecogniserTest, PruningGivesThePlainAnswersOnChosenTexts) {
  Lists lists;
  for (const char* text : {"A-B-C", "INDIV-3", "MODE-1E-5", "X1E-1", "A*-3", "7MOD-2", "XDIV-2", "-A^-2",
                           "--2^2", "MAX(A,MAX(B,E))", "SIN((A))-MAX((A),B)", "A/B*C", "ADIVBMODE/X"}) {
    ExpectSameAnswers(text, lists);
  }
}

TEST(RecogniserTest, PascalNumbers) {
  const struct {
    const char* text;
    bool accepted;
    double value;
  } cases[] = {
      {"0", true, 0},      {"-3", true, -3},         {"+3", true, 3},        {"1.25", true, 1.25},
      {"1E3", true, 1000}, {"1E+3", true, 1000},     {"2.5E-1", true, 0.25}, {"1e3", true, 1000},
      {"1E-400", true, 0}, {"0.0001E-320", true, 0}, {"1E308", true, 1e308}, {"1E309", false, 0},
      {"1.", false, 0},    {".5", false, 0},         {"1E", false, 0},       {"1E+", false, 0},
      {"-", false, 0},     {"", false, 0},           {"1,5", false, 0},      {"0x10", false, 0},
      {"INF", false, 0},   {"NAN", false, 0},        {"1 ", false, 0},       {"--1", false, 0},
  };
  for (const auto& c : cases) {
    double value = -99;
    EXPECT_EQ(TryPascalNumber(c.text, value), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
