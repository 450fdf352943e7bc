#include "script/Keywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

std::set<std::string> Texts(bool (*pick)(const ScriptKeyword&), std::string_view ScriptKeyword::*column) {
  std::set<std::string> texts;
  for (const ScriptKeyword& keyword : kScriptKeywords) {
    if (pick(keyword)) {
      texts.emplace(keyword.*column);
    }
  }
  return texts;
}

// The intended differences between the check and the runner: three settings the runner obeys are refused by
// the check, three lines the check accepts are handled before the runner asks the table; every other row
// has one keyword in both, and the colouring paints it from the same prefix, its trailing blank aside.
TEST(KeywordsTest, TheCheckAndTheRunnerDifferOnlyInTheRowsThatSaySo) {
  EXPECT_EQ(Texts([](const ScriptKeyword& k) { return !k.text.empty() && k.checkPrefix.empty(); },
                  &ScriptKeyword::text),
            (std::set<std::string>{"NODIALOGS", "SHOWDIALOGS", "TRANSTIMEOUT="}));
  EXPECT_EQ(Texts([](const ScriptKeyword& k) { return k.text.empty(); }, &ScriptKeyword::checkPrefix),
            (std::set<std::string>{"ALLPARAMS ", "#INCLUDE ", "ENDIF"}));
  for (const ScriptKeyword& k : kScriptKeywords) {
    SCOPED_TRACE(std::string(k.text) + "|" + std::string(k.checkPrefix));
    EXPECT_EQ(k.text.empty(), k.code == kCmdNone);
    if (!k.text.empty() && !k.checkPrefix.empty()) {
      EXPECT_EQ(k.text, k.checkPrefix);
    }
    EXPECT_EQ(k.colourPrefix.empty(), k.checkPrefix.empty());
    if (!k.checkPrefix.empty()) {
      EXPECT_TRUE(k.colourPrefix == k.checkPrefix || std::string(k.colourPrefix) + " " == k.checkPrefix);
      EXPECT_GT(k.coloured, 0);
      EXPECT_LE(k.coloured, static_cast<int>(k.colourPrefix.size()));
    }
  }
}

// Rows are tested in order, so a row whose keyword an earlier one begins would never be reached.
TEST(KeywordsTest, NoRowIsHiddenByAnEarlierOneInAnyColumn) {
  for (std::string_view ScriptKeyword::*column :
       {&ScriptKeyword::text, &ScriptKeyword::colourPrefix, &ScriptKeyword::checkPrefix}) {
    for (std::size_t i = 0; i < kScriptKeywords.size(); ++i) {
      const std::string_view earlier = kScriptKeywords[i].*column;
      for (std::size_t j = i + 1; j < kScriptKeywords.size() && !earlier.empty(); ++j) {
        EXPECT_FALSE((kScriptKeywords[j].*column).starts_with(earlier))
            << "'" << earlier << "' hides '" << kScriptKeywords[j].*column << "'";
      }
    }
  }
}

TEST(KeywordsTest, TheRunnerRecognisesOnlyRowsWithACommand) {
  struct Case {
    const char* line;
    CommandCode code;
    std::size_t length;
  };
  for (const Case& c : {Case{"NoDialogs", kCmdNoDialogs, 9}, Case{"TransTimeout=30", kCmdTransTimeout, 13},
                        Case{"Get\ta.txt", kCmdGet, 4}, Case{"GetIfNewer a", kCmdGetIfNewer, 11},
                        Case{"EndIf", kCmdNone, 0}, Case{"AllParams Get a", kCmdNone, 0},
                        Case{"#Include x.ftp", kCmdNone, 0}, Case{"; Get a", kCmdNone, 0}}) {
    std::size_t length = 99;
    EXPECT_EQ(RecognizeCommand(c.line, length), c.code) << c.line;
    EXPECT_EQ(length, c.length) << c.line;
  }
}

}  // namespace
