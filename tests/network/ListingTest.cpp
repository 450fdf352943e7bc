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

// The entry of one line as kind|name|size|date, or "" when it gives none.
std::string EntryOf(std::uint8_t type, const std::string& line, TDateTime now) {
  std::string entry;
  SplitListingLines(type, {line}, now, [&entry](const TListingEntry& e) {
    entry = std::string(e.IsDirectory ? "D" : "F") + "|" + e.Name + "|" + e.Size + "|" + e.Date;
  });
  return entry;
}

// UNIX lines whose dates are not "Mon DD HH:MM|YYYY", as servers set to other locales or time styles print
// them: the name is all that follows the date, blanks and digits included; the date is read where only
// one reading makes a date, and is now (as for a date that cannot be read) where day and month could stand
// either way round.
TEST_F(ListingTest, UnixLinesWithNumericDatesKeepTheirNames) {
  struct Case {
    const char* line;
    const char* entry;  // kind|name|size|date
  } cases[] = {
      {"-rw-r--r--   1 root     other        531 09-26 2000 05-unix-date file",
       "F|05-unix-date file|531|2000-09-26"},
      {"-rw-r--r--   1 root     other        531 04-01 08:15 spring notes.txt",
       "F|spring notes.txt|531|2026-04-01 08:15:00"},
      // Later this year than tomorrow: last year's.
      {"-rw-r--r--   1 root     other         17 09-26 13:45 README", "F|README|17|2025-09-26 13:45:00"},
      {"-rw-r--r--   1 user     group       2235 1999/10/12 17:12 30-datetest file",
       "F|30-datetest file|2235|1999-10-12 17:12:00"},
      {"drwxr-xr-x   2 user     group       4096 24-04-2003 17:12 Projects 2003",
       "D|Projects 2003|4096|2003-04-24 17:12:00"},
      {"-rw-r--r--   1 user     group         12 04-25-2003 09:00 us order.txt",
       "F|us order.txt|12|2003-04-25 09:00:00"},
      {"-rw-r--r--   1 user     group         12 04-05-2003 09:00 either way.txt",
       "F|either way.txt|12|2026-06-15 12:00:00"},
      {"drwxr-xr-x   2 user     group          9 Oct 08, 2002 09:47 Projects",
       "D|Projects|9|2002-10-08 09:47:00"},
      {"-rw-r--r--   1 user     group         77 Feb 29, 2024 leap day.txt", "F|leap day.txt|77|2024-02-29"},
      {"-rw-r--r--   1 user     group       1024 2004.07.15 notes.txt", "F|notes.txt|1024|2004-07-15"},
      {"-rw-r--r--   1 user     group       1024 2004.07.15 10:05 timed notes.txt",
       "F|timed notes.txt|1024|2004-07-15 10:05:00"},
      {"-rw-r--r--   1 user     group       1024 01-jun-99 old file.txt", "F|old file.txt|1024|1999-06-01"},
      {"-rw-r--r--   1 user     group         20 15-Mar-2021 10:30 march.csv",
       "F|march.csv|20|2021-03-15 10:30:00"},
      {"-rw-r--r--   1 user     group          3 2004-13-45 no such day.txt",
       "F|no such day.txt|3|2026-06-15 12:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryOf(kListingUnix, c.line, fNow), c.entry) << c.line;
  }
}

// Sizes with thousands separators are read; a size rounded to a unit ("33.5k") cannot be read exactly and
// is not known (empty), never 0. A name that begins with a blank keeps it: it starts after the one blank
// that follows the date.
TEST_F(ListingTest, SizesAsServersPrintThemAndNamesThatBeginWithABlank) {
  struct Case {
    std::uint8_t type;
    const char* line;
    const char* entry;  // kind|name|size|date
  } cases[] = {
      {kListingUnix, "-rw-r--r--   1 user     group      9,730 Mar  2 15:13 grouped.txt",
       "F|grouped.txt|9730|2026-03-02 15:13:00"},
      {kListingUnix, "-rw-r--r--   1 user     group  1.234.567 2004.07.15 dotted.bin",
       "F|dotted.bin|1234567|2004-07-15"},
      {kListingUnix, "-rw-r--r--   1 user     group      33.5k Mar  2 15:13 rounded size.pdf",
       "F|rounded size.pdf||2026-03-02 15:13:00"},
      {kListingUnix, "-rw-r--r--   1 user     group       1,2G Mar  2 15:13 big.iso",
       "F|big.iso||2026-03-02 15:13:00"},
      {kListingUnix, "-rw-r--r--   1 user     group 99999999999999999999 Mar  2 15:13 huge",
       "F|huge||2026-03-02 15:13:00"},
      {kListingNtDos, "09-26-00  05:12PM                9,730 report.txt",
       "F|report.txt|9730|2000-09-26 17:12:00"},
      {kListingNtDos, "09-13-10  13:08   1,024 Control.lnk", "F|Control.lnk|1024|2010-09-13 13:08:00"},
      {kListingNtDos, "09-26-00  05:12PM                 2.5M scan.tif", "F|scan.tif||2000-09-26 17:12:00"},
      {kListingUnix, "-rw-r--r--    1 ftp      ftp             5 Jun 15 10:00  lead.txt",
       "F| lead.txt|5|2026-06-15 10:00:00"},
      {kListingUnix, "-rw-r--r--    1 ftp      ftp             5 2026-06-15 10:00   two blanks.txt",
       "F|  two blanks.txt|5|2026-06-15 10:00:00"},
      {kListingUnix, "lrwxrwxrwx    1 ftp      ftp             9 Jun 15 10:00  lead link -> target",
       "D| lead link|9|2026-06-15 10:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryOf(c.type, c.line, fNow), c.entry) << c.line;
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
