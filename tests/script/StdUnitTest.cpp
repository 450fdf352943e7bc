/*
 * Tests the text helpers of the script unit and the shell folder lookup. FieldCount, GetField and
 * SetField treat a string as one-based fields split by a separator, including entries that join a
 * name and a value with kVariableSeparator. RemoveBlanks, StripQuotes and ReplaceAllText are
 * checked against tables of inputs and expected outputs. GetShellFolder is checked first against
 * its default under a temporary home, then against a value written to the settings store, which
 * takes precedence.
 */
#include "script/StdUnit.h"

#include <gtest/gtest.h>

#include "platform/sys/SettingsStore.h"
#include "platform/sys/ShellFolders.h"
#include "tests/support/TempDir.h"

namespace {

// kVariableSeparator as a one-character string, so name and value entries can be built by
// concatenation.
const std::string kDot(1, kVariableSeparator);

TEST(FieldsTest, CountGetAndSet) {
  struct CountCase {
    std::string text;
    char separator;
    std::int32_t count;
  };
  // Empty or whitespace-only text has zero fields. Otherwise the count is the number of separators
  // plus one, so "a,b," and "a,b,   " both count 3 even though their last field is empty or blank.
  for (const CountCase& c : std::vector<CountCase>{{"", ',', 0},
                                                   {"   ", ',', 0},
                                                   {"a", ',', 1},
                                                   {"a,b", ',', 2},
                                                   {"a,b,", ',', 3},
                                                   {"a,b,   ", ',', 3},
                                                   {"NAME" + kDot + "value", kVariableSeparator, 2}}) {
    EXPECT_EQ(FieldCount(c.text, c.separator), c.count) << c.text;
  }

  const std::string entry = "NAME" + kDot + " value ";
  EXPECT_EQ(GetField(1, entry, kVariableSeparator), "NAME");
  EXPECT_EQ(GetField(2, entry, kVariableSeparator), " value ");
  // Indexes are one-based: 0, negative and past-the-end indexes all give "". Fields keep their
  // surrounding spaces, as " value " shows.
  EXPECT_EQ(GetField(3, entry, kVariableSeparator), "");
  EXPECT_EQ(GetField(0, entry, kVariableSeparator), "");
  EXPECT_EQ(GetField(-1, entry, kVariableSeparator), "");
  EXPECT_EQ(GetField(3, "a,b,", ','), "");
  // An empty middle field comes back as "" and does not shift later fields: field 3 of "a,,c" is
  // still "c".
  EXPECT_EQ(GetField(2, "a,,c", ','), "");
  EXPECT_EQ(GetField(3, "a,,c", ','), "c");

  EXPECT_EQ(SetField(2, "NAME" + kDot + "old", "new", kVariableSeparator), "NAME" + kDot + "new");
  // Setting a field past the end pads with empty fields. Field 4 of the two-field "a,b" needs two
  // more separators, giving "a,b,,d".
  EXPECT_EQ(SetField(4, "a,b", "d", ','), "a,b,,d");
  EXPECT_EQ(SetField(1, "", "x", ','), "x");
  EXPECT_EQ(SetField(2, "a,b,c", "X", ','), "a,X,c");
}

TEST(StringRoutinesTest, RemoveBlanksAndStripQuotes) {
  // Only spaces are removed; the tab between b and c survives.
  EXPECT_EQ(RemoveBlanks(" a b\tc  "), "ab\tc");
  struct Case {
    std::string in;
    std::string out;
  };
  // StripQuotes trims surrounding whitespace, tab and CR included, then drops at most one quote
  // from each end. Inner quotes stay, so "\"\"abc\"\"" keeps one pair, and a lone quote becomes
  // "".
  for (const Case& c : std::vector<Case>{{"\"", ""},
                                         {"\"\"", ""},
                                         {"\"abc", "abc"},
                                         {"abc\"", "abc"},
                                         {"  \"abc\"  ", "abc"},
                                         {"\t\"a\"b\"\r", "a\"b"},
                                         {"\"\"abc\"\"", "\"abc\""},
                                         {"plain", "plain"}}) {
    EXPECT_EQ(StripQuotes(c.in), c.out) << c.in;
  }
}

TEST(StringRoutinesTest, ReplaceAllText) {
  struct Case {
    std::string text, pattern, replacement, result;
  };
  // Matching ignores ASCII case ("ABCabc" with "bc" gives "A-a-"). The text is scanned left to
  // right without overlaps ("aaa" with "aa" gives "ba"), and inserted text is not rescanned
  // ("banana" doubling each a). An empty pattern changes nothing.
  for (const Case& c : std::vector<Case>{
           {"a/b/c", "/", "\\", "a\\b\\c"},
           {"banana", "a", "aa", "baanaanaa"},
           {"hh:MM:mm", "m", "n", "hh:nn:nn"},
           {"it's 'x'", "'", "\"", "it\"s \"x\""},
           {"abc", "", "x", "abc"},
           {"abc", "z", "x", "abc"},
           {"ABCabc", "bc", "-", "A-a-"},
           {"aaa", "aa", "b", "ba"},
           {"x\xE4y", "\xC4", "_", "x\xE4y"},  // only ASCII letters fold
       }) {
    EXPECT_EQ(ReplaceAllText(c.text, c.pattern, c.replacement), c.result) << c.text << " " << c.pattern;
  }
}

TEST(ShellFolderTest, StoredValueWinsAndUnknownNameIsEmpty) {
  testsupport::TempHome home;
  // Under the temporary home, an unknown name gives "" and SendTo falls back to a folder under the
  // XDG data home.
  EXPECT_EQ(GetShellFolder("NoSuchFolderName"), "");
  EXPECT_EQ(GetShellFolder("SendTo"), plat::XdgDataHome() + "/applications/vantorel-sendto");

  plat::SettingsStore store;
  // A value written under the shell folders key overrides the default. It is found by "sendto"
  // even though it was stored as "SendTo", so the name lookup ignores case.
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, plat::kShellFoldersKey, true), plat::SettingsResult::Ok);
  ASSERT_EQ(store.WriteString(HKEY_CURRENT_USER, plat::kShellFoldersKey, "SendTo", home.Path() + "/mine"),
            plat::SettingsResult::Ok);
  EXPECT_EQ(GetShellFolder("sendto"), home.Path() + "/mine");
}

}  // namespace
