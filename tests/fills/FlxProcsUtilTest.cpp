// The library's string, path and rectangle routines, and its system information.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "components/fills/flxprocsUtil.h"
#include "components/fills/flxsysinf.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "tests/fills/FillsFixture.h"

namespace {

using V = std::vector<std::string>;

// Copies the list into a vector so whole lists compare with EXPECT_EQ and print on failure.
V Lines(const TStrings& list) {
  V out;
  for (int i = 0; i < list.Count(); ++i) {
    out.push_back(list[i]);
  }
  return out;
}

TEST(FlxProcsUtil, SplitString) {
  struct Case {
    std::string text;
    V fields;
  };
  // Empty fields are kept between separators and at the start, but a trailing separator adds none.
  // Only 254 characters are split, so the 250 x's, the comma and 3 y's fill that count and the
  // remaining y's are dropped.
  const Case cases[] = {
      {"200,0,1,100,50,740,530", {"200", "0", "1", "100", "50", "740", "530"}},
      {"a,,b", {"a", "", "b"}},
      {"a,b,", {"a", "b"}},
      {",a", {"", "a"}},
      {",", {""}},
      {"one", {"one"}},
      {std::string(250, 'x') + ",yyyyyyyy", {std::string(250, 'x'), "yyy"}},  // 254 characters count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TStringList list;
    // "old" is placed first to show that a non-empty text replaces the list's contents.
    list.Add("old");
    SplitString(c.text, ',', &list);
    EXPECT_EQ(Lines(list), c.fields);
  }
  TStringList list;
  list.Add("kept");
  SplitString("", ',', &list);
  EXPECT_EQ(Lines(list), V{"kept"}) << "an empty text leaves the list";
  // The test requires only that a null list returns.
  SplitString("a,b", ',', nullptr);
}

TEST(FlxProcsUtil, PathsAndJoins) {
  struct Case {
    const char* path;
    const char* added;
    const char* removed;
  };
  // The separator is "/": AddBackslash appends one unless it is already last (so "" gives "/" and
  // "a\" gets "/"), and RemoveBackslash drops one trailing "/".
  for (Case c : {Case{"", "/", ""}, Case{"  ", "  /", "  "}, Case{"/tmp/", "/tmp/", "/tmp"},
                 Case{"/tmp", "/tmp/", "/tmp"}, Case{"a\\", "a\\/", "a\\"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AddBackslash(c.path), c.added);
    EXPECT_EQ(RemoveBackslash(c.path), c.removed);
  }
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank(" x "));
  EXPECT_EQ(JoinStrings({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(JoinStrings({}, ","), "");
  EXPECT_EQ(JoinIntegers({200, 0, -1}, ","), "200,0,-1");
  EXPECT_EQ(MaxIntValue({3, -5, 9, 2}), 9);
  EXPECT_EQ(MinIntValue({3, -5, 9, 2}), -5);
  EXPECT_EQ(MinIntValue({4}), 4);
  EXPECT_EQ(MinFloatValue({2.5L, -0.25L}), -0.25L);
  // ResourceText returns its argument unchanged here.
  EXPECT_EQ(ResourceText("same"), "same");
}

TEST(FlxProcsUtil, Rectangles) {
  EXPECT_EQ(GetRectSize(RECT{10, 20, 110, 70}).cx, 100);
  EXPECT_EQ(GetRectSize(RECT{10, 20, 110, 70}).cy, 50);
  struct FitCase {
    RECT source;
    RECT target;
    RECT fitted;
  };
  // The source's aspect is kept inside the target, at the target's top-left: 200 x 100 into 50 x
  // 50 gives 50 x 25, 3 x 3 into 10 x 7 gives 7 x 7, and a zero-width source gives an empty
  // rectangle.
  for (FitCase c : {FitCase{{0, 0, 200, 100}, {10, 10, 60, 60}, {10, 10, 60, 35}},
                    FitCase{{0, 0, 100, 200}, {0, 0, 50, 50}, {0, 0, 25, 50}},
                    FitCase{{0, 0, 3, 3}, {5, 5, 15, 12}, {5, 5, 12, 12}},
                    FitCase{{0, 0, 0, 10}, {5, 5, 15, 12}, {5, 5, 5, 5}}}) {
    RECT r = FitRectKeepAspect(c.source, c.target);
    EXPECT_TRUE(r == c.fitted) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  struct RotCase {
    RECT in;
    int angle;
    RECT out;
  };
  // Angles of 90 and 270 swap the sides, and 180 keeps them; all three move the box to the origin,
  // while 0 keeps the offset. At 45 degrees, 100 x 100 becomes 100 x √2 = 141.4, which comes out
  // as 142.
  for (RotCase c :
       {RotCase{{5, 7, 105, 27}, 0, {5, 7, 105, 27}}, RotCase{{0, 0, 100, 20}, 90, {0, 0, 20, 100}},
        RotCase{{10, 10, 110, 30}, 180, {0, 0, 100, 20}}, RotCase{{0, 0, 100, 20}, 270, {0, 0, 20, 100}},
        RotCase{{0, 0, 100, 100}, 45, {0, 0, 142, 142}}}) {
    SCOPED_TRACE(c.angle);
    RECT r = c.in;
    RotatedRectSize(r, c.angle);
    EXPECT_TRUE(r == c.out) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

class FlxProcsUtilFolders : public fillstest::FillsTest {};

TEST_F(FlxProcsUtilFolders, PrefixFoldersAndCentring) {
  std::string windows = Home() + "/config/vantorel";
  // The Windows and system folders are both Home() + "/config/vantorel"; the second argument of
  // GetPrefixFolder adds a trailing "/", and ppFixed has no folder of its own.
  EXPECT_EQ(GetWindowsFolder(), windows);
  EXPECT_TRUE(DirectoryExists(windows)) << "made on demand";
  EXPECT_EQ(GetSystemFolder(), windows);
  EXPECT_EQ(GetPrefixFolder(ppWindows, true), windows + "/");
  EXPECT_EQ(GetPrefixFolder(ppSystem, false), windows);
  EXPECT_EQ(GetPrefixFolder(ppProgram, true), ExtractFilePath(ParamStr(0)));
  EXPECT_EQ(GetProgramFolder(), ExtractFilePath(ParamStr(0)));
  EXPECT_EQ(GetPrefixFolder(ppFixed, false), "");
  EXPECT_EQ(GetPrefixFolder(ppFixed, true), "/");

  TForm* form = new TForm(nullptr);
  form->SetBounds(3, 4, 301, 200);
  CenterOnScreen(form);
  // On a 1024 x 768 screen: (1024 - 301) / 2 = 361 and (768 - 200) / 2 = 284; the size stays the
  // same.
  EXPECT_EQ(form->Left(), (1024 - 301) / 2);
  EXPECT_EQ(form->Top(), (768 - 200) / 2);
  EXPECT_EQ(form->Width(), 301);
  form->Free();
}

TEST(FlxSysInf, SystemInformation) {
  EXPECT_EQ(GetDisplayColorDepth(), 24);
  for (auto [release, minor] : {std::pair{"6.1.0-18-amd64", 1}, std::pair{"5.15.90.1-microsoft", 15},
                                std::pair{"6", 0}, std::pair{"4.x", 0}}) {
    EXPECT_EQ(MinorVersionOfRelease(release), minor) << release;
  }
  // pclose is the deleter, so the pipe is closed on every way out of the test, including a failed
  // ASSERT.
  std::unique_ptr<FILE, int (*)(FILE*)> id(popen("id -un", "r"), pclose);
  ASSERT_TRUE(id);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, id.get()), nullptr);
  // Trim removes the newline that fgets keeps.
  EXPECT_EQ(GetNetUserName(), Trim(line)) << "the same user as the system's own tool reports";
}

}  // namespace
