// TStrings and TStringList.
#include <gtest/gtest.h>

#include "framework/rtl/Classes.h"
#include "framework/rtl/SysUtils.h"
#include "tests/support/StringLists.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::LinesOf;

using V = std::vector<std::string>;

// One row of the table: the input text and the lines it must split into.
struct SplitCase {
  std::string text;
  V lines;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// SetText and LoadFromStream must split the same text identically.
TEST_P(SplitTest, TextSplitsAtEveryLineEnd) {
  TStringList list;
  list.SetText(GetParam().text);
  EXPECT_EQ(LinesOf(list), GetParam().lines);
  // The same through a stream.
  TStringStream stream(GetParam().text);
  TStringList loaded;
  loaded.LoadFromStream(stream);
  EXPECT_EQ(LinesOf(loaded), GetParam().lines);
}

// CR LF, a lone LF and a lone CR each end one line, and a final line end adds no empty line. So
// "\r\n" is one empty line, "a\n\r" is LF then CR giving "a" and "", and "a\r\r\nb" is CR then CR
// LF giving "a", "", "b". Blanks, tabs and NUL bytes stay inside lines.
INSTANTIATE_TEST_SUITE_P(Table, SplitTest,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}},
                                           SplitCase{"a\r\n", {"a"}}, SplitCase{"a\n", {"a"}},
                                           SplitCase{"a\r", {"a"}}, SplitCase{"a\r\nb", {"a", "b"}},
                                           SplitCase{"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
                                           SplitCase{"\r\n", {""}}, SplitCase{"\n\n", {"", ""}},
                                           SplitCase{"a\n\r", {"a", ""}},
                                           SplitCase{"a\r\r\nb", {"a", "", "b"}},
                                           SplitCase{"a\r\n\r\n", {"a", ""}}, SplitCase{" x \t", {" x \t"}},
                                           SplitCase{std::string("a\0b\n", 4), {std::string("a\0b", 3)}}));

// CR LF follows every line, the last included, so an empty line is a bare CR LF and an empty list
// writes a zero-byte file.
TEST(StringList, TextAndSaveWriteCrLfAfterEveryLine) {
  testsupport::TempDir dir;
  TStringList list;
  list.Add("one");
  list.Add("");
  list.Add("three");
  EXPECT_EQ(list.Text(), "one\r\n\r\nthree\r\n");
  list.SaveToFile(dir.File("out.txt"));
  EXPECT_EQ(testsupport::ReadFile(dir.File("out.txt")), "one\r\n\r\nthree\r\n");
  TStringList empty;
  empty.SaveToFile(dir.File("empty.txt"));
  EXPECT_EQ(testsupport::ReadFile(dir.File("empty.txt")), "");
  // Saving replaces a longer file.
  dir.Write("long.txt", std::string(10000, 'x'));
  // The 10000-byte file must shrink to the 14 bytes written, so saving truncates rather than
  // overwriting in place.
  list.SaveToFile(dir.File("long.txt"));
  EXPECT_EQ(testsupport::ReadFile(dir.File("long.txt")), "one\r\n\r\nthree\r\n");
  // Loading what was saved gives the same lines; mixed line ends come back as CR LF.
  dir.Write("mixed.txt", "a\nb\rc\r\n");
  TStringList loaded;
  loaded.LoadFromFile(dir.File("mixed.txt"));
  EXPECT_EQ(LinesOf(loaded), (V{"a", "b", "c"}));
  loaded.SaveToFile(dir.File("mixed.txt"));
  EXPECT_EQ(testsupport::ReadFile(dir.File("mixed.txt")), "a\r\nb\r\nc\r\n");
  EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.txt")), EFOpenError);
}

// Equals compares the reloaded list with the original line by line, after the count and the last
// line are checked directly.
TEST(StringList, LargeFileRoundTrip) {
  testsupport::TempDir dir;
  TStringList list;
  for (int i = 0; i < 50000; ++i)
    list.Add("line " + IntToStr(i));
  list.SaveToFile(dir.File("big.txt"));
  TStringList back;
  back.LoadFromFile(dir.File("big.txt"));
  ASSERT_EQ(back.Count(), 50000);
  EXPECT_EQ(back[49999], "line 49999");
  EXPECT_TRUE(back.Equals(list));
}

TEST(StringList, EditingAndObjects) {
  TStringList list;
  int one = 1, two = 2;
  // Add returns the new index. Insert(0) shifts the existing entries, so "b" lands at 1 with no
  // object, which is why Objects(1) is nullptr.
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.AddObject("c", &two), 1);
  list.Insert(0, "a");
  list.PutObject(0, &one);
  EXPECT_EQ(LinesOf(list), (V{"a", "b", "c"}));
  EXPECT_EQ(list.Objects(0), &one);
  EXPECT_EQ(list.Objects(1), nullptr);
  EXPECT_EQ(list.Objects(2), &two);
  EXPECT_EQ(list.IndexOfObject(&two), 2);
  // Exchange swaps strings together with their objects. Move(0, 2) takes index 0 out and reinserts
  // it at 2, so "c","b","a" becomes "b","a","c" with &two still on "c".
  list.Exchange(0, 2);
  EXPECT_EQ(LinesOf(list), (V{"c", "b", "a"}));
  EXPECT_EQ(list.Objects(0), &two);
  list.Move(0, 2);
  EXPECT_EQ(LinesOf(list), (V{"b", "a", "c"}));
  EXPECT_EQ(list.Objects(2), &two);
  list.Put(1, "A");
  EXPECT_EQ(list[1], "A");
  list.Delete(0);
  EXPECT_EQ(LinesOf(list), (V{"A", "c"}));
  // After Delete(0) the list is "A","c", so the case-insensitive IndexOf finds "a" at 0. Once case
  // sensitivity is on, it finds nothing.
  EXPECT_EQ(list.IndexOf("a"), 0);  // case-insensitive by default
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("a"), -1);
  // The message carries the bad index. Get(-1) and Insert(3) on a two-line list throw the same
  // error type.
  try {
    list.Delete(5);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
  EXPECT_THROW(list.Get(-1), EStringListError);
  EXPECT_THROW(list.Insert(3, "x"), EStringListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, SortedWithDuplicates) {
  struct Case {
    TDuplicates duplicates;
    bool caseSensitive;
    V expected;
  };
  const V input = {"pear", "Apple", "apple", "fig", "pear", "Fig"};
  // As in the system, an accepted duplicate goes before the equal strings already there.
  for (const Case& c : {Case{dupAccept, false, {"apple", "Apple", "Fig", "fig", "pear", "pear"}},
                        Case{dupIgnore, false, {"Apple", "fig", "pear"}},
                        Case{dupIgnore, true, {"Apple", "Fig", "apple", "fig", "pear"}}}) {
    TStringList list;
    list.SetCaseSensitive(c.caseSensitive);
    list.SetDuplicates(c.duplicates);
    list.SetSorted(true);
    for (const auto& s : input)
      list.Add(s);
    EXPECT_EQ(LinesOf(list), c.expected);
  }
  TStringList strict;
  strict.SetDuplicates(dupError);
  strict.SetSorted(true);
  strict.Add("x");
  try {
    // "X" equals "x" case-insensitively, so dupError rejects it. Insert is refused on a sorted
    // list, and Add returns the sorted slot, 0 for "a".
    strict.Add("X");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  EXPECT_THROW(strict.Insert(0, "a"), EStringListError);
  EXPECT_EQ(strict.Add("a"), 0);
  int index = -1;
  // On a hit, Find sets the index of the match. On a miss, it sets the insertion point: "m" would
  // go between "a" and "x", at 1.
  EXPECT_TRUE(strict.Find("X", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(strict.Find("m", index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(strict.IndexOf("x"), 1);
  // Turning Sorted on sorts what is there.
  TStringList later;
  later.SetText("c\nb\na\n");
  later.SetSorted(true);
  EXPECT_EQ(LinesOf(later), (V{"a", "b", "c"}));
}

// Items with blanks, commas or quotes are quoted, with inner quotes doubled. A lone empty item
// becomes "" so it survives the round trip, while empties between others stay bare.
TEST(StringList, CommaText) {
  struct Case {
    V lines;
    std::string text;
  };
  for (const Case& c :
       {Case{{}, ""}, Case{{""}, "\"\""}, Case{{"a", "b"}, "a,b"}, Case{{"a b", "c"}, "\"a b\",c"},
        Case{{"x,y"}, "\"x,y\""}, Case{{"say \"hi\""}, "\"say \"\"hi\"\"\""}, Case{{"a", "", "b"}, "a,,b"}}) {
    TStringList list;
    for (const auto& s : c.lines)
      list.Add(s);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(back), c.lines) << c.text;
  }
  TStringList list;
  // Unquoted blanks also split items ("a b" gives two), blanks around items are dropped, and the
  // trailing comma adds a final empty item.
  list.SetCommaText(" a b , \"c, d\" ,e,");
  EXPECT_EQ(LinesOf(list), (V{"a", "b", "c, d", "e", ""}));
  // With the default double-quote QuoteChar, apostrophes are ordinary text. After QuoteChar
  // becomes an apostrophe, a quoted item may hold the delimiter, and DelimitedText quotes it back.
  list.Delimiter = ';';
  list.SetDelimitedText("x;'y';z");
  EXPECT_EQ(LinesOf(list), (V{"x", "'y'", "z"}));
  list.QuoteChar = '\'';
  list.SetDelimitedText("x;'y;z'");
  EXPECT_EQ(LinesOf(list), (V{"x", "y;z"}));
  EXPECT_EQ(list.DelimitedText(), "x;'y;z'");
}

// A name is the text before the first "=", and the value is everything after it, so "Path=a=b"
// gives "a=b". Name lookup ignores case, and a line without "=" has an empty name.
TEST(StringList, NamesAndValues) {
  TStringList list;
  list.SetText("Host=example.org\nPort=21\nempty=\nnoequals\nPath=a=b\n");
  EXPECT_EQ(list.Names(0), "Host");
  EXPECT_EQ(list.Names(3), "");
  EXPECT_EQ(list.Values("port"), "21");
  EXPECT_EQ(list.Values("Path"), "a=b");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("EMPTY"), 2);
  EXPECT_EQ(list.ValueFromIndex(4), "a=b");
  // SetValues rewrites an existing line in place and appends a new name at index 5. An empty value
  // deletes the line, taking the count from 6 back to 5.
  list.SetValues("Port", "2121");
  EXPECT_EQ(list[1], "Port=2121");
  list.SetValues("User", "anon");
  EXPECT_EQ(list[5], "User=anon");
  list.SetValues("Host", "");
  EXPECT_EQ(list.IndexOfName("Host"), -1);
  EXPECT_EQ(list.Count(), 5);
}

// A single Add fires one OnChanging and one OnChange. Assign copies strings and objects behind one
// notification. BeginUpdate nests, and only the outermost EndUpdate fires OnChange.
TEST(StringList, AssignAddStringsAndChangeEvents) {
  TStringList source;
  int object = 0;
  source.AddObject("x", &object);
  source.Add("y");
  TStringList target;
  int changes = 0, changings = 0;
  target.OnChange = [&](TStrings* sender) {
    EXPECT_EQ(sender, &target);
    ++changes;
  };
  target.OnChanging = [&](TStrings*) { ++changings; };
  target.Add("old");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changings, 1);
  target.Assign(source);
  EXPECT_EQ(LinesOf(target), (V{"x", "y"}));
  EXPECT_EQ(target.Objects(0), &object);
  EXPECT_EQ(changes, 2);  // one notification for the whole update
  target.BeginUpdate();
  target.Add("a");
  target.Add("b");
  target.BeginUpdate();
  target.Delete(0);
  target.EndUpdate();
  EXPECT_EQ(changes, 2);
  target.EndUpdate();
  EXPECT_EQ(changes, 3);
  // The list is "y","a","b" here ("x" was deleted inside the update). Adding itself appends one
  // copy of those three rather than looping over the growing list.
  target.AddStrings(target);  // adding itself copies once
  EXPECT_EQ(LinesOf(target), (V{"y", "a", "b", "y", "a", "b"}));
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetText("b\na\n");
  // Assign copies the source's lines in the source's sorted order.
  target.Assign(sorted);
  EXPECT_EQ(LinesOf(target), (V{"a", "b"}));
}

TEST(StringList, CustomSort) {
  TStringList list;
  list.SetText("10\n9\n100\n");
  // The callback returns negative, zero or positive like a comparison, so the order is numeric (9,
  // 10, 100) instead of the text order (10, 100, 9).
  list.CustomSort([](TStringList& l, int a, int b) { return StrToInt(l[a]) - StrToInt(l[b]); });
  EXPECT_EQ(LinesOf(list), (V{"9", "10", "100"}));
}

}  // namespace
