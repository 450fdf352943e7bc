/*
 * Tests how script lines protect their secrets. ScrambleField is a byte substitution that undoes
 * itself. ScrambleScriptFields rewrites password settings into a quoted Password="…" or
 * DialLoginPassword="…" form, with the scrambled value framed by kFieldFrame bytes.
 * UnscrambleScriptFields restores whatever sits between the first pair of frames on any line.
 */
#include "script/ProtectedFields.h"

#include <gtest/gtest.h>

namespace {

const std::string kFF(1, kFieldFrame);

// Byte b lands at index b, so position i in the result is byte i; the frame byte is left out
// because a value may not hold it.
std::string AllBytesBut0xFF() {
  std::string value;
  for (int b = 0; b < 255; ++b) {
    value += static_cast<char>(b);
  }
  return value;
}

TEST(ProtectedFieldsTest, SubstitutionIsAnInvolutionOverEveryByte) {
  const std::string all = AllBytesBut0xFF();
  const std::string scrambled = ScrambleField(all);
  EXPECT_EQ(scrambled.size(), all.size());
  // Scrambling twice gives the input back, so scrambling and unscrambling agree on any single
  // field.
  EXPECT_EQ(ScrambleField(scrambled), all);
  EXPECT_EQ(UnscrambleField(scrambled), all);

  // Every printable ASCII character but the double quote and the apostrophe changes, as do the seven
  // Latin-1 letters of the tables; no byte becomes 0xFF or a control character.
  int changed = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    changed += (scrambled[i] != all[i]) ? 1 : 0;
    EXPECT_NE(scrambled[i], kFieldFrame);
    if (all[i] >= ' ' && all[i] < 127 && all[i] != '"' && all[i] != '\'') {
      EXPECT_NE(scrambled[i], all[i]) << "byte " << i;
    }
    // The cast keeps bytes 128 to 254 from reading as negative and being taken for control
    // characters.
    if (static_cast<unsigned char>(all[i]) < ' ') {
      EXPECT_EQ(scrambled[i], all[i]) << "control characters pass through";
    }
  }
  // 95 printable characters minus the two quotes give 93, and the seven Latin-1 letters bring it
  // to 100.
  EXPECT_EQ(changed, 100);
}

TEST(ProtectedFieldsTest, ScriptLinesRoundTripByteForByte) {
  const std::string latin1 = "p\xE4ss w\xF6rd\xDF!\"'";
  std::vector<std::string> lines = {
      "HOST=\"ftp.example\"", "Password=\"" + latin1 + "\"",
      "  password = abc  ",   "DialLoginPassword=\"secret\"",
      "PASSWORDS=x",          "Password",
      "ProxyPassword=\"x\"",  "Password=\"\"",
  };
  // Names are matched without regard to case, and spaces around them are trimmed. PASSWORDS=x is
  // stored as Password. A bare name and ProxyPassword stay as they are, and an empty value becomes
  // two adjacent frames.
  std::vector<std::string> stored = lines;
  ScrambleScriptFields(stored);
  EXPECT_EQ(stored[0], lines[0]);
  EXPECT_EQ(stored[1], "Password=\"" + kFF + ScrambleField(latin1) + kFF + "\"");
  EXPECT_EQ(stored[2], "Password=\"" + kFF + ScrambleField("abc") + kFF + "\"");
  EXPECT_EQ(stored[3], "DialLoginPassword=\"" + kFF + ScrambleField("secret") + kFF + "\"");
  EXPECT_EQ(stored[4], "Password=\"" + kFF + ScrambleField("x") + kFF + "\"");
  EXPECT_EQ(stored[5], "Password");
  EXPECT_EQ(stored[6], "ProxyPassword=\"x\"");
  EXPECT_EQ(stored[7], "Password=\"" + kFF + kFF + "\"");
  // The first four clear bytes of the value must appear nowhere in the stored line.
  EXPECT_EQ(stored[1].find(latin1.substr(0, 4)), std::string::npos);

  std::vector<std::string> loaded = stored;
  UnscrambleScriptFields(loaded);
  EXPECT_EQ(loaded[1], "Password=\"" + latin1 + "\"");
  EXPECT_EQ(loaded[2], "Password=\"abc\"");
  EXPECT_EQ(loaded[3], "DialLoginPassword=\"secret\"");
  EXPECT_EQ(loaded[7], "Password=\"\"");

  // Saving again protects the clear values again: byte-identical to the first save.
  std::vector<std::string> again = loaded;
  ScrambleScriptFields(again);
  EXPECT_EQ(again, stored);
}

TEST(ProtectedFieldsTest, StringListsAreRewrittenInPlace) {
  TStringList lines;
  lines.Add("HOST=h");
  // The list itself is attached as the object, so the check below shows the object stays with its
  // rewritten line.
  lines.AddObject("  PASSWORD = \"p w\"", &lines);
  ScrambleScriptFields(lines);
  EXPECT_EQ(lines[0], "HOST=h");
  EXPECT_EQ(lines[1], "Password=\"" + kFF + ScrambleField("p w") + kFF + "\"");
  EXPECT_EQ(lines.Objects(1), &lines);
  UnscrambleScriptFields(lines);
  EXPECT_EQ(lines[1], "Password=\"p w\"");
}

TEST(ProtectedFieldsTest, UnscrambleTakesTheFirstPairOfAnyLine) {
  // The first line holds two frame pairs; the second line holds a single frame.
  std::vector<std::string> lines = {"x" + kFF + ScrambleField("ab") + kFF + "y" + kFF + "z" + kFF,
                                    "one" + kFF + "only", "none"};
  UnscrambleScriptFields(lines);
  EXPECT_EQ(lines[0], "xaby" + kFF + "z" + kFF);
  EXPECT_EQ(lines[1], "one" + kFF + "only");
  EXPECT_EQ(lines[2], "none");
}

TEST(ProtectedFieldsTest, ValueHolding0xFFIsRefusedAndNothingChanges) {
  std::vector<std::string> lines = {"Password=\"ok\"", "DialLoginPassword=\"a" + kFF + "b\""};
  const std::vector<std::string> before = lines;
  // The first line is valid yet stays unchanged too, so every value is checked before any line is
  // rewritten.
  EXPECT_THROW(ScrambleScriptFields(lines), EProtectedFieldError);
  EXPECT_EQ(lines, before);
}

}  // namespace
