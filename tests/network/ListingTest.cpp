// The analysis of directory listings: word functions, detection, and every style's rules against
// fixtures written from what servers print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/rtl/SysUtils.h"
#include "network/NetFtpListing.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::string FixturePath(const std::string& name) {
  return testsupport::SourceDir() + "/tests/data/network/listings/" + name;
}

// One entry per line: kind, name, size, date, attributes, separated by "|".
std::string Describe(std::uint8_t type, const std::vector<std::string>& lines, TDateTime now) {
  std::ostringstream out;
  SplitListingLines(type, lines, now, [&out](const TListingEntry& e) {
    out << (e.IsDirectory ? "D" : "F") << "|" << e.Name << "|" << e.Size << "|" << e.Date << "|"
        << e.Attributes << "\n";
  });
  return out.str();
}

class ListingTest : public ::testing::Test {
 protected:
  ScopedFormatSettings fSettings{TFormatSettings::Invariant()};
  TDateTime fNow = EncodeDateTime(2026, 6, 15, 12, 0, 0, 0);
};

TEST_F(ListingTest, WordAndColumnFunctions) {
  struct Case {
    const char* line;
    int n;
    const char* word;
    const char* column;
  } cases[] = {
      {"a  b   c", 0, "a", "a"}, {"a  b   c", 1, "b", "b"},
      {"a  b   c", 2, "c", ""},  // the last word is a word but never a column
      {"a  b   c", 3, "", ""},   {"", 0, "", ""},
      {" lead x", 0, "", ""},    {" lead x", 1, "lead", "lead"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListWord(c.line, c.n), c.word) << c.line << " / " << c.n;
    EXPECT_EQ(ListColumn(c.line, c.n), c.column) << c.line << " / " << c.n;
  }
  EXPECT_EQ(ListTextAfter("12:00 my file", "12:00"), "my file");
  EXPECT_EQ(ListTextAfter("abc", "zzz"), "");
  EXPECT_EQ(ListTextAfter("abc", ""), "");
  EXPECT_EQ(ListLinkCut(" link -> target "), "link");
  EXPECT_EQ(ListLinkCut(" plain "), "plain");
  EXPECT_EQ(ListLastPos("a.b.c", "."), 4);
  EXPECT_EQ(ListLastPos("abc", "."), 0);
  EXPECT_EQ(ListMonthNumber("DEC"), 12);
  EXPECT_EQ(ListMonthNumber("jan"), 1);
  EXPECT_EQ(ListMonthNumber("June"), -1);
}

TEST_F(ListingTest, DetectionFromTheFirstLineThatIsNotBlank) {
  struct Case {
    std::vector<std::string> lines;
    std::uint8_t type;
  } cases[] = {
      {{"", "  ", "total 12", "drwx"}, kListingUnix},
      {{"TOTAL 3"}, kListingUnix},
      {{"01-15-98  10:30AM <DIR> x"}, kListingNtDos},
      {{"Volume Unit Referred"}, kListingMvs},
      {{"VOLUME x"}, kListingMvs},
      {{"drwxr-xr-x 2 a b 1 Jan 1 12:00 x"}, kListingUnix},
      {{"Directory SYS$USER"}, kListingUnix},
      {{}, kListingAutomatic},  // an empty listing leaves detection on
      {{"", " "}, kListingAutomatic},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectListingStyle(c.lines, kListingAutomatic), c.type) << (c.lines.empty() ? "" : c.lines[0]);
  }
}

// Every fixture of every style against its expected entries.
TEST_F(ListingTest, FixturesOfEveryStyle) {
  struct Case {
    const char* fixture;
    std::uint8_t type;
  } cases[] = {
      {"unix", kListingUnix},       {"unix-nolinks", kListingUnix}, {"ntdos", kListingNtDos},
      {"vms", kListingVmsMultinet}, {"vms", kListingVmsUcx},        {"mvs", kListingMvs},
      {"vm", kListingVm},           {"vmvps", kListingVmVps},       {"hp3000", kListingHp3000},
  };
  for (const auto& c : cases) {
    std::string actual = Describe(c.type, ReadLines(FixturePath(std::string(c.fixture) + ".txt")), fNow);
    std::string expectedPath = FixturePath(std::string(c.fixture) + ".expected");
    if (std::getenv("OSTWICK_WRITE_EXPECTED") != nullptr) {
      std::ofstream(expectedPath, std::ios::binary) << actual;
    }
    EXPECT_EQ(actual, testsupport::ReadFile(expectedPath)) << c.fixture << " as type " << int(c.type);
  }
}

TEST_F(ListingTest, StylesWithoutRulesGiveNoEntries) {
  std::vector<std::string> lines = ReadLines(FixturePath("unix.txt"));
  for (std::uint8_t type : {kListingMac, std::uint8_t{10}, kListingQvt, kListingNcsa, std::uint8_t{13},
                            std::uint8_t{18}, std::uint8_t{255}}) {
    EXPECT_EQ(Describe(type, lines, fNow), "") << int(type);
  }
}

TEST_F(ListingTest, UnixDatesAroundTheTurnOfTheYear) {
  TDateTime newYear = EncodeDateTime(2027, 1, 1, 0, 30, 0, 0);
  TListingEntry entry;
  ASSERT_TRUE(ParseListingLine(kListingUnix, "-rw-r--r--   1 a  b  10 Dec 31 23:59 x", entry, newYear));
  EXPECT_EQ(entry.Date, "2026-12-31 23:59:00");
  ASSERT_TRUE(ParseListingLine(kListingUnix, "-rw-r--r--   1 a  b  10 Jan 10  1998 x", entry, newYear));
  EXPECT_EQ(entry.Date, "1998-01-10");
  ASSERT_TRUE(ParseListingLine(kListingUnix, "-rw-r--r--   1 a  b  10 Jan  1 01:00 x", entry, newYear));
  EXPECT_EQ(entry.Date, "2027-01-01 01:00:00");  // within a day of now: this year
}

TEST_F(ListingTest, NameIsCutByPositionNotByRepeatedText) {
  TListingEntry entry;
  // The date's text "10:00" also appears in the user name column; the name still starts after the date.
  ASSERT_TRUE(
      ParseListingLine(kListingUnix, "-rw-r--r--   1 10:00 b  10 Jun 14 10:00 real name", entry, fNow));
  EXPECT_EQ(entry.Name, "real name");
  EXPECT_EQ(entry.Size, "10");
}

TEST_F(ListingTest, HostileAndOversizedLinesStayInBounds) {
  std::string huge(300000, 'x');
  std::vector<std::string> lines{huge,
                                 "-rw-r--r--   1 a b " + huge,
                                 std::string(1, '\0'),
                                 "d",
                                 "l         ",
                                 "-rw-r--r--   1 a b 1 Jan 1 12:00 " + huge};
  for (std::uint8_t type = 0; type < 20; ++type) {
    SplitListingLines(type, lines, fNow, [](const TListingEntry& e) { EXPECT_FALSE(Trim(e.Name).empty()); });
  }
}

}  // namespace
