// The analysis of directory listings: word functions, detection, and every style's rules against
// fixtures written from what servers print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/rtl/SysUtils.h"
#include "network/ftp/NetFtpListing.h"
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

// Lines as servers in the wild send them, each read alone (a VMS name with the data line after it): owner
// and group names with blanks, bracketed NetWare rights, IIS 24-hour times, VMS names wrapped onto a line
// of their own and one-digit days, the long-iso UNIX date, MVS names that end the line; and the lines
// around them that must keep reading as before (names with blanks, digits and dates, ACL marks, years).
TEST_F(ListingTest, LinesAsServersSendThem) {
  struct Case {
    std::uint8_t type;
    std::vector<std::string> lines;
    const char* entry;  // kind|name|size|date|attributes
  } cases[] = {
      {kListingUnix,
       {"drwx------   4 maxm     Domain Users       512 Oct  2 10:59 Project Files"},
       "D|Project Files|512|2025-10-02 10:59:00|drwx------"},
      {kListingUnix,
       {"-rw-r--r--   1 john smith  staff   42 Mar  2 15:13 a.txt"},
       "F|a.txt|42|2026-03-02 15:13:00|-rw-r--r--"},
      {kListingUnix,
       {"-rw-r--r--   1 maxm     Domain Users   123 Nov 22  2001 2001 report 2001.pdf"},
       "F|2001 report 2001.pdf|123|2001-11-22|-rw-r--r--"},
      {kListingUnix,
       {"-rw-r--r--   1 1000     1000            7 Jan  5 09:30 9 lives 10:00.txt"},
       "F|9 lives 10:00.txt|7|2026-01-05 09:30:00|-rw-r--r--"},
      {kListingUnix,
       {"-rw-r--r--+  1 alice    Domain Users   42 Feb 29  2024 acl file"},
       "F|acl file|42|2024-02-29|-rw-r--r--"},
      {kListingUnix,
       {"- [RWCEAFMS] rwinston   19968 Mar 12 15:20 Executive Summary.doc"},
       "F|Executive Summary.doc|19968|2026-03-12 15:20:00|-"},
      {kListingUnix, {"d [RWCEAFMS] rwinston  512 Nov 24  2005 Favorites"}, "D|Favorites|512|2005-11-24|d"},
      {kListingUnix,
       {"-rw-r--r-- 1 a b 346 2005-04-08 11:22 services.vsp"},
       "F|services.vsp|346|2005-04-08 11:22:00|-rw-r--r--"},
      {kListingUnix,
       {"drwxr-xr-x  2 alice Domain Users 4096 2026-06-01 08:05 2026-06 reports"},
       "D|2026-06 reports|4096|2026-06-01 08:05:00|drwxr-xr-x"},
      {kListingNtDos,
       {"09-13-10  13:08                   23 Control Panel.lnk"},
       "F|Control Panel.lnk|23|2010-09-13 13:08:00|"},
      {kListingNtDos,
       {"09-13-10  13:08   23 Control Panel.lnk"},
       "F|Control Panel.lnk|23|2010-09-13 13:08:00|"},
      {kListingNtDos,
       {"09-13-10  13:08       <DIR>          My Documents"},
       "D|My Documents|0|2010-09-13 13:08:00|"},
      {kListingNtDos,
       {"09-13-10  13:08       <DIR>           10 years and under"},
       "D|10 years and under|0|2010-09-13 13:08:00|"},
      {kListingNtDos,
       {"04-27-26  09:05PM                 1024 2 Jun 10:00 notes.txt"},
       "F|2 Jun 10:00 notes.txt|1024|2026-04-27 21:05:00|"},
      {kListingVmsUcx,
       {"UCX$REXECD_STARTUP.LOG;1098", "   4/15  24-FEB-2003 13:17:24  [POSTWARE,LP]  (RWED,RWED,RE,)"},
       "F|UCX$REXECD_STARTUP.LOG;1098|4|2003-02-24|----------"},
      {kListingVmsMultinet,
       {"A_VERY_LONG_DIRECTORY_NAME.DIR;1", "\t1/3\t 7-AUG-2011 09:00\t[ALICE]\t(RWE,RWE,RE,E)"},
       "D|A_VERY_LONG_DIRECTORY_NAME.DIR;1|1|2011-08-07|----------"},
      {kListingVmsUcx,
       {"CHANGES.TXT;1             3   2-JUN-1998 07:32:04  [SYSTEM]  (RWED,RWED,RE,)"},
       "F|CHANGES.TXT;1|3|1998-06-02|----------"},
      {kListingMvs,
       {"WYOSPT 3390   2003/05/21  1  200  FB      80  8053  PS  ALICE.JCL.CNTL"},
       "F|ALICE.JCL.CNTL|3390|2003-05-21|----------"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(c.type, c.lines, fNow), std::string(c.entry) + "\n") << c.lines[0];
  }
}

// Lines that give no entry and frame nothing are handed on, so that the files behind them are not lost
// without a word; headers, totals, blank lines and entries of kinds never transferred are not.
TEST_F(ListingTest, LinesThatCannotBeReadAreReported) {
  struct Case {
    std::uint8_t type;
    std::vector<std::string> lines;
    std::vector<std::string> unread;
  } cases[] = {
      {kListingUnix,
       {"total 12", "drwxr-xr-x 2 a b 1 Jan 1 12:00 ok", "", "prw-r--r-- 1 a b 0 Jan 1 00:00 fifo",
        "-rw-r--r-- 1 a b 12 yesterday x", "short", "Listing of /pub:"},
       {"-rw-r--r-- 1 a b 12 yesterday x", "short", "Listing of /pub:"}},
      {kListingVmsUcx,
       {"Directory SYS$USERDISK:[ALICE]", "", "LOGIN.COM;2  2/4  12-JAN-1998 10:20:30  [A]  (RWED,RWED,RE,)",
        "LONG.NAME.WITHOUT.DATA;1", "Total of 2 files, 2/4 blocks.", "Grand total of 1 directory, 2 files."},
       {"LONG.NAME.WITHOUT.DATA;1"}},
      {kListingMvs,
       {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname",
        "Migrated                                                ALICE.OLD",
        "WYOSPT 3390   2003/05/21  1  200  FB      80  8053  PS  ALICE.JCL", "Pseudo Directory"},
       {"Pseudo Directory"}},
      {kListingNtDos, {"01-15-98  10:30AM       <DIR>          Folder", "nonsense"}, {"nonsense"}},
      {kListingMac, {"anything at all"}, {"anything at all"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> unread;
    SplitListingLines(
        c.type, c.lines, fNow, [](const TListingEntry&) {},
        [&unread](const std::string& line) { unread.push_back(line); });
    EXPECT_EQ(unread, c.unread) << int(c.type);
  }
}

}  // namespace
