// The `ostwick` program run as a child process against the scriptable FTP server, which sends each
// folder's listing byte for byte as servers of other kinds send it: GET * and GETTREE must fetch every
// listed file under its real name, with its content, whatever the layout of the listing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

extern char** environ;

namespace {

using testsupport::SplitLines;
namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs the built ostwick on a script, headless, with its settings in `home`.
ProgramRun RunOstwick(const std::string& script, const std::string& home) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("VANTOREL_") && !entry.starts_with("HOME=") &&
        !entry.starts_with("XDG_CONFIG_HOME=")) {
      environment.push_back(entry);
    }
  }
  environment.insert(environment.end(),
                     {"VANTOREL_DISPLAY=headless", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config"});
  std::vector<std::string> argv = {testsupport::BinaryDir() + "/bin/ostwick", script};
  std::vector<char*> cargv;
  for (std::string& a : argv) {
    cargv.push_back(a.data());
  }
  cargv.push_back(nullptr);
  std::vector<char*> cenv;
  for (std::string& e : environment) {
    cenv.push_back(e.data());
  }
  cenv.push_back(nullptr);
  const std::string outputFile = home + "/stdout";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
  pid_t pid = -1;
  ProgramRun run;
  EXPECT_EQ(posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), cenv.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = testsupport::ReadFile(outputFile);
  return run;
}

Files TreeFiles(const std::string& folder) {
  Files files;
  if (!fs::exists(folder)) {
    return files;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.emplace_back(fs::relative(entry.path(), folder).string(),
                         testsupport::ReadFile(entry.path().string()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Content(const std::string& path) {
  return "content of " + path + "\n";
}

// Writes each folder's canned listing (lines ending in CR LF) below the server's root.
void PutListings(const testsupport::FtpTestServer& server,
                 const std::map<std::string, std::vector<std::string>>& listings) {
  for (const auto& [folder, lines] : listings) {
    std::string bytes;
    for (const std::string& line : lines) {
      bytes += line + "\r\n";
    }
    fs::create_directories(fs::path(server.Root()) / folder);
    testsupport::WriteBytes((fs::path(server.Root()) / folder / ".listing").string(), bytes);
  }
}

std::string Login(const testsupport::FtpTestServer& server) {
  return "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) + "\r\nUSER=user\r\nPASSWORD=secret\r\n";
}

struct Layout {
  const char* name;
  const char* serverType;  // the SERVERTYPE= value; empty for automatic detection
  // Each served folder ("" for the top) with its listing, lines ending in CR LF as servers send them.
  std::map<std::string, std::vector<std::string>> listings;
  // Every served file; those without a folder are what GET * fetches, all of them what GETTREE fetches.
  std::vector<std::string> files;
};

const Layout kLayouts[] = {
    {"unix_blanks_in_owner_and_group",
     "",
     {{"",
       {"total 12", "drwx------   4 maxm     Domain Users       512 Oct  2 10:59 Project Files",
        "-rw-r--r--   1 john smith  staff   42 Mar  2 15:13 a.txt",
        "-rw-r--r--   1 maxm     Domain Users   123 Nov 22  2001 2001 report 2001.pdf",
        "-rw-r--r--+  1 alice    staff          13 Feb 29  2024 acl file",
        "-rw-r--r--   1 alice    staff           9 Jun 15 10:00 Jun 15 10:00 name"}},
      {"Project Files",
       {"total 1", "-rw-r--r--   1 maxm     Domain Users   11 Oct  2 10:59 inner 10 file.txt"}}},
     {"a.txt", "2001 report 2001.pdf", "acl file", "Jun 15 10:00 name", "Project Files/inner 10 file.txt"}},
    {"netware_brackets",
     "",
     {{"",
       {"total 0", "- [RWCEAFMS] rwinston   19968 Mar 12 15:20 Executive Summary.doc",
        "d [RWCEAFMS] rwinston  512 Nov 24  2005 Favorites"}},
      {"Favorites", {"- [RWCEAFMS] rwinston       5 Nov 24  2005 2005 Plan.txt"}}},
     {"Executive Summary.doc", "Favorites/2005 Plan.txt"}},
    {"iis_24_hour",
     "",
     {{"",
       {"09-13-10  13:08       <DIR>          My Documents",
        "09-13-10  13:08       <DIR>           10 years and under",
        "09-13-10  13:08                   23 Control Panel.lnk",
        "04-27-26  09:05PM                 1024 2 Jun 10:00 notes.txt"}},
      {"My Documents", {"09-13-10  13:08                   11 1 Letter.txt"}},
      {"10 years and under", {"01-02-11  07:45                    4 9 lives.txt"}}},
     {"Control Panel.lnk", "2 Jun 10:00 notes.txt", "My Documents/1 Letter.txt",
      "10 years and under/9 lives.txt"}},
    {"vms_wrapped_names",
     "VMSUCX",
     {{"",
       {"", "Directory SYS$USERDISK:[ALICE]", "", "UCX$REXECD_STARTUP.LOG;1098",
        "   4/15  24-FEB-2003 13:17:24  [POSTWARE,LP]  (RWED,RWED,RE,)",
        "CHANGES.TXT;1             3   2-JUN-1998 07:32:04  [SYSTEM]  (RWED,RWED,RE,)",
        "A_VERY_LONG_DIRECTORY_NAME.DIR;1",
        "                          1/3   7-AUG-2011 09:00:00  [ALICE]  (RWE,RWE,RE,E)", "",
        "Total of 3 files, 8/21 blocks."}},
      {"A_VERY_LONG_DIRECTORY_NAME.DIR;1",
       {"Directory SYS$USERDISK:[ALICE.A_VERY_LONG_DIRECTORY_NAME]", "", "INNER_FILE_WITH_A_LONG_NAME.TXT;2",
        "                          2/3   1-JAN-2020 00:00:00  [ALICE]  (RWED,RWED,RE,)", "",
        "Total of 1 file, 2/3 blocks."}}},
     {"UCX$REXECD_STARTUP.LOG;1098", "CHANGES.TXT;1",
      "A_VERY_LONG_DIRECTORY_NAME.DIR;1/INNER_FILE_WITH_A_LONG_NAME.TXT;2"}},
    {"unix_long_iso",
     "",
     {{"",
       {"total 8", "-rw-r--r-- 1 a b 346 2005-04-08 11:22 services.vsp",
        "drwxr-xr-x 2 a b 4096 2026-06-01 08:05 2026-06 reports"}},
      {"2026-06 reports", {"total 4", "-rw-r--r-- 1 a b 3 2026-06-01 08:05 june 1.txt"}}},
     {"services.vsp", "2026-06 reports/june 1.txt"}},
    // Dates in the shapes of other locales and time styles; names with blanks and digits after them, sizes
    // with separators or rounded.
    {"unix_numeric_dates",
     "",
     {{"",
       {"total 20", "-rw-r--r--   1 root     other        531 09-26 2000 05-unix-date file",
        "-rw-r--r--   1 user     group       2235 1999/10/12 17:12 30-datetest file",
        "-rw-r--r--   1 user     group         12 24-04-2003 17:12 24 april.txt",
        "drwxr-xr-x   2 user     group          9 Oct 08, 2002 09:47 Projects",
        "-rw-r--r--   1 user     group       1024 2004.07.15 notes.txt",
        "-rw-r--r--   1 user     group       1024 01-jun-99 old file.txt",
        "-rw-r--r--   1 user     group      9,730 Mar  2 15:13 grouped size.txt",
        "-rw-r--r--   1 user     group      33.5k Mar  2 15:13 rounded size.txt"}},
      {"Projects", {"total 1", "-rw-r--r--   1 user     group          7 09-26 13:45 inner 09-26.txt"}}},
     {"05-unix-date file", "30-datetest file", "24 april.txt", "notes.txt", "old file.txt",
      "grouped size.txt", "rounded size.txt", "Projects/inner 09-26.txt"}},
    {"iis_grouped_sizes",
     "",
     {{"",
       {"09-26-00  05:12PM                9,730 report 2000.txt",
        "09-26-00  05:12PM       <DIR>          Old Reports"}},
      {"Old Reports", {"01-02-01  07:45AM            1,048,576 1 MiB.bin"}}},
     {"report 2000.txt", "Old Reports/1 MiB.bin"}},
    {"mvs_names_end_the_line",
     "",
     {{"",
       {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname",
        "WYOSPT 3390   2003/05/21  1  200  FB      80  8053  PS  ALICE.JCL.CNTL",
        "WYOSPT 3390   2010/11/30  2   15  VB     255  6233  PS  ALICE.DATA",
        "Migrated                                                ALICE.OLD"}}},
     {"ALICE.JCL.CNTL", "ALICE.DATA"}},
};

void PrintTo(const Layout& layout, std::ostream* out) {
  *out << layout.name;
}

class ListingLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ListingLayoutTest, GetAndGetTreeFetchEveryListedFileUnderItsName) {
  const Layout& layout = GetParam();
  testsupport::FtpTestServer server({.faults = {"listing-here"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  PutListings(server, layout.listings);
  Files expectedGet;
  Files expectedTree;
  for (const std::string& file : layout.files) {
    testsupport::WriteBytes(server.Root() + "/" + file, Content(file));
    expectedTree.emplace_back(file, Content(file));
    if (file.find('/') == std::string::npos) {
      expectedGet.emplace_back(file, Content(file));
    }
  }
  std::sort(expectedGet.begin(), expectedGet.end());
  std::sort(expectedTree.begin(), expectedTree.end());

  testsupport::TempDir dir;
  fs::create_directories(dir.File("Get"));
  std::string script = Login(server);
  if (*layout.serverType != '\0') {
    script += std::string("SERVERTYPE=") + layout.serverType + "\r\n";
  }
  script +=
      "CONNECT\r\nGET * " + dir.File("Get") + "\r\nGETTREE /*.* " + dir.File("Tree") + "\r\nDISCONNECT\r\n";
  dir.Write("layout.ftp", script);
  const ProgramRun run = RunOstwick(dir.File("layout.ftp"), dir.Path());

  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(TreeFiles(dir.File("Get")), expectedGet) << run.output;
  EXPECT_EQ(TreeFiles(dir.File("Tree")), expectedTree) << run.output;
  EXPECT_EQ(run.output.find("not read"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ListingLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& test) {
                           return std::string(test.param.name);
                         });

// GETIFNEWER compares the dates of numeric listings with local copies of yesterday: a file listed with an
// older date is skipped, a newer one is fetched, and one whose day and month could stand either way round
// counts as listed now (as a date that cannot be read does), so it is fetched rather than missed.
TEST(ListingDateTest, GetIfNewerComparesNumericDates) {
  testsupport::FtpTestServer server({.faults = {"listing-here"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  PutListings(server,
              {{"",
                {"total 3", "-rw-r--r--   1 user     group          7 24-04-2003 17:12 old report.txt",
                 "-rw-r--r--   1 user     group          7 2099/01/01 00:00 new report.txt",
                 "-rw-r--r--   1 user     group          7 04-05-2003 09:00 either.txt"}}});
  testsupport::TempDir dir;
  for (const char* name : {"old report.txt", "new report.txt", "either.txt"}) {
    testsupport::WriteBytes(server.Root() + "/" + name, "remote\n");
    const std::string local = dir.File(std::string("In/") + name);
    testsupport::WriteBytes(local, "local\n");
    fs::last_write_time(local, fs::file_time_type::clock::now() - std::chrono::hours(24));
  }
  dir.Write("newer.ftp", Login(server) + "CONNECT\r\nGETIFNEWER * " + dir.File("In") + "\r\nDISCONNECT\r\n");
  const ProgramRun run = RunOstwick(dir.File("newer.ftp"), dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(
      TreeFiles(dir.File("In")),
      (Files{{"either.txt", "remote\n"}, {"new report.txt", "remote\n"}, {"old report.txt", "local\n"}}))
      << run.output;
  EXPECT_NE(run.output.find("   ---> Skipped: old report.txt\n"), std::string::npos) << run.output;
}

// Sizes as servers print them, where the runner reads sizes from listings (a server without SIZE):
// remote-filesize( reads thousands separators, and a rounded size is not known (-1), never 0; RESUME-SEND
// onto a file whose size is not known sends the whole file, replacing it.
TEST(ListingSizeTest, SizesWithSeparatorsAreReadAndRoundedOnesAreNotKnown) {
  testsupport::FtpTestServer server({.faults = {"listing-here", "size-500"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  PutListings(server, {{"dos", {"09-26-00  05:12PM                9,730 report.txt"}},
                       {"unix", {"-rw-r--r--   1 user     group      33.5k Mar  2 15:13 rounded.txt"}}});
  testsupport::WriteBytes(server.Root() + "/dos/report.txt", std::string(9730, 'r'));
  testsupport::WriteBytes(server.Root() + "/unix/rounded.txt", "partial");
  testsupport::TempDir dir;
  dir.Write("rounded.txt", "the whole of it\n");
  dir.Write("sizes.ftp",
            Login(server) +
                "CONNECT\r\n"
                "IF remote-filesize(dos/report.txt) = 9730\r\nCHARVARIABLE grouped_size_read\r\nENDIF\r\n"
                "DISCONNECT\r\nCONNECT\r\n"
                "IF remote-filesize(unix/rounded.txt) = -1\r\nCHARVARIABLE rounded_size_unknown\r\n"
                "ENDIF\r\n"
                "RESUME-SEND rounded.txt unix/rounded.txt\r\nDISCONNECT\r\n");
  const ProgramRun run = RunOstwick(dir.File("sizes.ftp"), dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(" CHARVARIABLE grouped_size_read\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" CHARVARIABLE rounded_size_unknown\n"), std::string::npos) << run.output;
  EXPECT_EQ(testsupport::ReadFile(server.Root() + "/unix/rounded.txt"), "the whole of it\n");
  EXPECT_EQ(server.CommandLog().find("REST"), std::string::npos) << server.CommandLog();
}

// A line that no rule reads is named in the history once for the listing that held it; the files the
// listing does name still arrive, and the line changes nothing else: the run goes on as it would.
TEST(ListingUnreadLineTest, EachUnreadLineIsLoggedOncePerListing) {
  testsupport::FtpTestServer server({.faults = {"listing-here"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::WriteBytes(server.Root() + "/.listing",
                          "total 2\r\n-rw-r--r-- 1 a b 5 Jan  5 09:30 good.txt\r\n"
                          "-rw-r--r-- 1 a b 12 yesterday lost.txt\r\n");
  testsupport::WriteBytes(server.Root() + "/good.txt", "good\n");
  testsupport::TempDir dir;
  fs::create_directories(dir.File("Get"));
  dir.Write("unread.ftp", "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                              "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\nGET * " + dir.File("Get") +
                              "\r\nIF success\r\nCHARVARIABLE flag set\r\nENDIF\r\nDISCONNECT\r\n");
  const ProgramRun run = RunOstwick(dir.File("unread.ftp"), dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(TreeFiles(dir.File("Get")), (Files{{"good.txt", "good\n"}}));
  const std::vector<std::string> lines = SplitLines(run.output);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "   ---> Listing line not read: -rw-r--r-- 1 a b 12 yesterday lost.txt"),
            1)
      << run.output;
  EXPECT_NE(std::find(lines.begin(), lines.end(), " CHARVARIABLE flag set"), lines.end()) << run.output;
  const std::string history = testsupport::ReadFile(dir.File("unread.History.txt"));
  EXPECT_NE(history.find("   ---> Listing line not read: -rw-r--r-- 1 a b 12 yesterday lost.txt\r\n"),
            std::string::npos)
      << history;
}

// A listing that names one local file twice (here a path that ends in a name listed before it) cannot make a
// wildcard GET overwrite the file that the first of them brought: the later ones are skipped, and the log
// says so.
TEST(ListingUnreadLineTest, NamesThatMeetInOneLocalFileDoNotOverwriteEachOther) {
  testsupport::FtpTestServer server({.faults = {"listing-here"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::WriteBytes(server.Root() + "/.listing",
                          "total 3\r\n-rw-r--r-- 1 a b 4 Jan  5 09:30 x.txt\r\n"
                          "-rw-r--r-- 1 a b 5 Jan  5 09:30 sub/x.txt\r\n");
  testsupport::WriteBytes(server.Root() + "/x.txt", "top\n");
  fs::create_directories(server.Root() + "/sub");
  testsupport::WriteBytes(server.Root() + "/sub/x.txt", "deep\n");
  testsupport::TempDir dir;
  fs::create_directories(dir.File("Get"));
  dir.Write("twice.ftp", "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                             "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\nGET * " + dir.File("Get") +
                             "\r\nDISCONNECT\r\n");
  const ProgramRun run = RunOstwick(dir.File("twice.ftp"), dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(TreeFiles(dir.File("Get")), (Files{{"x.txt", "top\n"}})) << run.output;
  const std::vector<std::string> lines = SplitLines(run.output);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "   ---> Skipped: sub/x.txt (its local file is taken by another listed file)"),
            1)
      << run.output;
}

}  // namespace
