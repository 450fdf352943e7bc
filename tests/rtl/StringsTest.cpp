// String routines, the system unit's routines and masks.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "framework/rtl/SysUtils.h"

namespace {

// Any byte up to and including the blank is trimmed, control bytes such as \x01 and \x1f included,
// and only at the ends.
TEST(Trim, CharactersUpToTheBlank) {
  EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
  EXPECT_EQ(Trim(std::string("\x01x\x1f", 3)), "x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim("\xC3\xA9 "), "\xC3\xA9");  // bytes above 127 are not blanks
}

// Only the ASCII letters change case, so multibyte sequences pass through untouched.
TEST(Case, AsciiOnly) {
  EXPECT_EQ(UpperCase("abc-xyz \xC3\xA9"), "ABC-XYZ \xC3\xA9");
  EXPECT_EQ(LowerCase("ABC \xC3\x89"), "abc \xC3\x89");
}

// One table row: a lowercase string and its simple uppercase form.
struct CasePair {
  const char* lower;
  const char* upper;
};

class AnsiCaseTest : public ::testing::TestWithParam<CasePair> {};

// Each row is checked in both directions, so every pair must map one-to-one.
TEST_P(AnsiCaseTest, SimpleCaseMapping) {
  EXPECT_EQ(AnsiUpperCase(GetParam().lower), GetParam().upper);
  EXPECT_EQ(AnsiLowerCase(GetParam().upper), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnsiCaseTest,
    ::testing::Values(CasePair{"abc", "ABC"},
                      CasePair{"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C"},  // äöü
                      CasePair{"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},                // été
                      CasePair{"\xC3\xBE", "\xC3\x9E"},                                  // þ
                      CasePair{"\xC5\x82\xC3\xB3"
                               "d\xC5\xBA",
                               "\xC5\x81\xC3\x93"
                               "D\xC5\xB9"},                                             // łódź
                      CasePair{"\xC4\x8D\xC5\xA1\xC5\xBE", "\xC4\x8C\xC5\xA0\xC5\xBD"},  // čšž
                      CasePair{"\xC3\xBF", "\xC5\xB8"},                                  // ÿ
                      CasePair{"\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\x91\xCE\x92\xCE\x93"},  // αβγ
                      CasePair{"\xCE\xAC\xCF\x8E", "\xCE\x86\xCE\x8F"},                  // άώ
                      CasePair{"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                               "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2"},  // привет
                      CasePair{"\xD1\x91\xD1\x97", "\xD0\x81\xD0\x87"}));            // ёї

// These mappings do not round-trip, or the input holds no mappable letter. Bytes that are not
// valid UTF-8 are copied as they are, while ASCII letters around them are still mapped.
TEST(AnsiCase, OneWayMappingsAndOtherBytes) {
  EXPECT_EQ(AnsiUpperCase("\xCF\x82"), "\xCE\xA3");          // final sigma upper-cases to Sigma
  EXPECT_EQ(AnsiLowerCase("\xCE\xA3"), "\xCF\x83");          // and Sigma lowers to the medial form
  EXPECT_EQ(AnsiUpperCase("\xC3\x9F"), "\xC3\x9F");          // sharp s has no simple upper case
  EXPECT_EQ(AnsiUpperCase("\xE4\xB8\xAD"), "\xE4\xB8\xAD");  // CJK untouched
  EXPECT_EQ(AnsiUpperCase("a\xE9z"), "A\xE9Z");              // invalid UTF-8 (Windows-1252 é) left alone
  EXPECT_EQ(AnsiUpperCase("\xC3"), "\xC3");                  // truncated sequence
  EXPECT_EQ(AnsiUpperCase("\xC3\xB7"), "\xC3\xB7");          // division sign is no letter
}

// CompareStr compares bytes, so "A" (65) sorts before "a" (97). CompareText folds ASCII case only,
// and a shorter prefix sorts first.
TEST(Compare, Forms) {
  EXPECT_LT(CompareStr("A", "a"), 0);
  EXPECT_EQ(CompareStr("a", "a"), 0);
  EXPECT_GT(CompareStr("b", "a"), 0);
  EXPECT_EQ(CompareText("Hello", "hELLO"), 0);
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_LT(CompareText("ab", "ABC"), 0);
  EXPECT_TRUE(SameText("User", "USER"));
  EXPECT_FALSE(SameText("\xC3\xA9", "\xC3\x89"));     // ASCII only
  EXPECT_TRUE(AnsiSameText("\xC3\xA9", "\xC3\x89"));  // Unicode case folding
  EXPECT_EQ(AnsiCompareText("\xD0\x90", "\xD0\xB0"), 0);
}

TEST(Strings, Helpers) {
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
  // QuotedStr doubles embedded quotes. AnsiDequotedStr undoes that up to the closing quote, drops
  // what follows, and returns unquoted input unchanged.
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiDequotedStr("'it''s' rest", '\''), "it's");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
  EXPECT_EQ(StringReplace("a.b.c", ".", "/", rfReplaceAll), "a/b/c");
  // Flags of 0 replace only the first match. Replacement text is never rescanned, so "aaa" becomes
  // six "a"s rather than growing without end.
  EXPECT_EQ(StringReplace("a.b.c", ".", "/", 0), "a/b.c");
  EXPECT_EQ(StringReplace("Hello HELLO", "hello", "x", rfReplaceAll | rfIgnoreCase), "x x");
  EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
  // The result is 1-based: the last "." or "/" in "/a/b.txt" is the "." at position 5.
  EXPECT_EQ(LastDelimiter("/.", "/a/b.txt"), 5);
  EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
}

// Positions are 1-based. Copy treats 0 as 1, clips the count and gives "" past the end. Pos gives
// 0 for no match or an empty pattern. Delete past the end does nothing, and Insert past the end
// appends.
TEST(System, OneBasedPrimitives) {
  EXPECT_EQ(Copy("Hello", 2, 3), "ell");
  EXPECT_EQ(Copy("Hello", 0, 2), "He");
  EXPECT_EQ(Copy("Hello", 4, 100), "lo");
  EXPECT_EQ(Copy("Hello", 6, 1), "");
  EXPECT_EQ(Copy("Hello", 3), "llo");
  EXPECT_EQ(Pos("l", "Hello"), 3);
  EXPECT_EQ(Pos("x", "Hello"), 0);
  EXPECT_EQ(Pos("", "Hello"), 0);
  EXPECT_EQ(PosEx("l", "Hello", 4), 4);
  EXPECT_EQ(PosEx("l", "Hello", 6), 0);
  std::string s = "Hello";
  Delete(s, 2, 2);
  EXPECT_EQ(s, "Hlo");
  Delete(s, 10, 1);
  EXPECT_EQ(s, "Hlo");
  Insert("el", s, 2);
  EXPECT_EQ(s, "Hello");
  Insert("!", s, 100);
  EXPECT_EQ(s, "Hello!");
}

struct RoundCase {
  double value;
  std::int64_t rounded;
  std::int64_t truncated;
};

// Exact halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and 1e15 + 0.5 gives the
// even 1e15. Trunc cuts toward zero. Values that cannot become a 64-bit integer, and NaN, raise
// EInvalidOp.
TEST(System, RoundHalvesToEvenAndTrunc) {
  for (RoundCase c : {RoundCase{0.5, 0, 0}, RoundCase{1.5, 2, 1}, RoundCase{2.5, 2, 2}, RoundCase{3.5, 4, 3},
                      RoundCase{-0.5, 0, 0}, RoundCase{-1.5, -2, -1}, RoundCase{-2.5, -2, -2},
                      RoundCase{2.4999, 2, 2}, RoundCase{2.5001, 3, 2}, RoundCase{-2.7, -3, -2},
                      RoundCase{1e15 + 0.5, 1000000000000000LL, 1000000000000000LL}}) {
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
  }
  EXPECT_THROW(Round(1e300), EInvalidOp);
  EXPECT_THROW(Trunc(std::nan("")), EInvalidOp);
  // Int and Frac keep the sign: -2.75 splits into -2 and -0.75.
  EXPECT_DOUBLE_EQ(Int(-2.75), -2);
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
}

TEST(System, MulDiv) {
  EXPECT_EQ(MulDiv(10, 3, 4), 8);    // 7.5 rounds away from zero
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);  // -7.5 too
  EXPECT_EQ(MulDiv(10, 1, 3), 3);
  EXPECT_EQ(MulDiv(10, 2, 3), 7);
  EXPECT_EQ(MulDiv(100000, 100000, 1000), 10000000);  // 64-bit product
  EXPECT_EQ(MulDiv(INT_MAX, INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, 4, 1), -1);  // overflow
  EXPECT_EQ(MulDiv(5, -4, -2), 10);
}

// The same RandSeed must replay the same sequence. In 1000 draws, Random(7) must stay in 0..6 and
// hit all seven values, and Random() must stay in [0, 1).
TEST(System, RandomStaysInRangeAndRepeatsForASeed) {
  RandSeed = 12345;
  std::vector<int> first;
  for (int i = 0; i < 20; ++i)
    first.push_back(Random(10));
  RandSeed = 12345;
  std::set<int> seen;
  for (int i = 0; i < 20; ++i) {
    int r = Random(10);
    EXPECT_EQ(r, first[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < 1000; ++i) {
    int r = Random(7);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
    seen.insert(r);
    double f = Random();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(Random(0), 0);
  Randomize();
}

// SetCommandLine replaces the arguments. ParamCount leaves out argv[0], and any index out of range
// gives "". SetCommandLine(0, nullptr) clears the list.
TEST(System, ParamStr) {
  const char* argv[] = {"prog", "one", "two words"};
  SetCommandLine(3, argv);
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "one");
  EXPECT_EQ(ParamStr(2), "two words");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamStr(-1), "");
  EXPECT_EQ(ParamStr(0).front(), '/');  // the executable's full path
  SetCommandLine(0, nullptr);
  EXPECT_EQ(ParamCount(), 0);
}

// One table row: the name, the mask and whether they must match.
struct MaskCase {
  const char* name;
  const char* mask;
  bool matches;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, Matches) {
  EXPECT_EQ(MatchesMask(GetParam().name, GetParam().mask), GetParam().matches)
      << GetParam().name << " ~ " << GetParam().mask;
}

// Matching is case-sensitive. "*.*" also matches names without a dot and the empty name. "?" takes
// exactly one character, and a two-byte UTF-8 letter counts as one. An empty mask matches only an
// empty name, and a backslash is a literal character.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskTest,
    ::testing::Values(MaskCase{"a.txt", "*.txt", true}, MaskCase{"a.TXT", "*.txt", false},
                      MaskCase{"a.txt.bak", "*.txt", false}, MaskCase{".txt", "*.txt", true},
                      MaskCase{"README", "*.*", true}, MaskCase{"a.b", "*.*", true},
                      MaskCase{"", "*.*", true}, MaskCase{"x", "*", true}, MaskCase{"abc", "a?c", true},
                      MaskCase{"ac", "a?c", false}, MaskCase{"abbc", "a?c", false},
                      MaskCase{"a\xC3\xA9"
                               "c",
                               "a?c", true},
                      MaskCase{"data2024.csv", "data????.csv", true},
                      MaskCase{"data24.csv", "data????.csv", false}, MaskCase{"abc", "abc", true},
                      MaskCase{"abc", "ABC", false}, MaskCase{"abc", "", false}, MaskCase{"", "", true},
                      MaskCase{"aXbXc", "a*b*c", true}, MaskCase{"abcbc", "*bc", true},
                      MaskCase{"abc", "*b", false}, MaskCase{"a*c", "a*c", true}, MaskCase{"ab", "ab*", true},
                      MaskCase{"back\\slash", "back\\*", true}, MaskCase{"x.tar.gz", "*.gz", true},
                      MaskCase{"x.tar.gz", "*.tar", false}));

}  // namespace
