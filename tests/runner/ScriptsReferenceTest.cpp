// The command reference editor/Scripts.txt as a script writer uses it: every example in it (a block of
// lines set two blanks further in than the descriptions) runs as written with the built runner against
// the tests' FTP server (its port in place of the reference's 2121), after the reference's own
// connection example, and ends with status 0 and no line "Error: "; where a test can see what the text
// says an example does, it is checked. The crontab line of the reference runs as cron runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/runner/ProgramProcess.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace runnertest;
namespace fs = std::filesystem;

// Example blocks start exactly this many blanks in; ReadExamples strips this many from every line
// of a block, so nested lines keep only their extra indentation.
constexpr std::size_t kExampleIndent = 17;
// Each occurrence in an example line is swapped for the live server's port by WithPort.
constexpr const char* kReferencePort = "2121";

struct Example {
  int line = 0;  // of its first line in the reference, from 1
  std::vector<std::string> lines;
};

// Read afresh on each call; both tests parse it on their own.
std::string Reference() {
  return testsupport::ReadFile(testsupport::SourceDir() + "/editor/Scripts.txt");
}

// Splits on LF only, so a CR before it stays in the line; a final LF adds no empty last line, and
// empty text gives no lines. For example, "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Counts leading blanks only; a tab counts as text, and an empty or all-blank line gives npos.
std::size_t Indent(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string::npos : first;
}

// Each block of lines that begins with a line indented by exactly kExampleIndent blanks and goes on with
// the lines indented at least as far (nested lines of an IF), each without its indentation.
std::vector<Example> ReadExamples(const std::string& text) {
  std::vector<Example> examples;
  const std::vector<std::string> lines = LinesOf(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Only a line indented by exactly 17 starts a block; deeper lines outside a block are skipped.
    if (Indent(lines[i]) != kExampleIndent) {
      continue;
    }
    Example example;
    example.line = static_cast<int>(i) + 1;
    // The npos test is needed because npos compares above 17 and would otherwise keep blank lines
    // in the block. The line that ends the block is then skipped by the outer ++i, which is
    // harmless because it cannot start one.
    for (; i < lines.size() && Indent(lines[i]) != std::string::npos && Indent(lines[i]) >= kExampleIndent;
         ++i) {
      // Safe because every line kept here has at least 17 leading blanks.
      example.lines.push_back(lines[i].substr(kExampleIndent));
    }
    examples.push_back(example);
  }
  return examples;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    // Goes through unsigned char so bytes above 127 never reach toupper as negative values.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

// Compares whole lines after dropping each line's own leading blanks, so a line nested inside an
// IF still matches. Matching is case-sensitive and never partial. No kept line is all blanks, so
// Indent never gives npos here.
bool Holds(const Example& example, const std::string& line) {
  for (const std::string& own : example.lines) {
    if (own.substr(Indent(own)) == line) {
      return true;
    }
  }
  return false;
}

// CONNECT counts only as a whole line in any case with no blanks around it, so an indented connect
// nested in an IF does not count.
bool Connects(const Example& example) {
  for (const std::string& line : example.lines) {
    if (Upper(line) == "CONNECT") {
      return true;
    }
  }
  return false;
}

// Searches again from one past the start of each replacement. With port 40000, "PORT=2121" becomes
// "PORT=40000".
std::string WithPort(std::string line, int port) {
  for (std::size_t at = line.find(kReferencePort); at != std::string::npos;
       at = line.find(kReferencePort, at + 1)) {
    line.replace(at, std::string(kReferencePort).size(), std::to_string(port));
  }
  return line;
}

// The reference's connection example: the one that sets the host and connects.
const Example* ConnectionExample(const std::vector<Example>& examples) {
  for (const Example& example : examples) {
    bool host = false;
    for (const std::string& line : example.lines) {
      // rfind at position 0 is a prefix test: the line must begin with HOST=, in any case.
      host = host || Upper(line).rfind("HOST=", 0) == 0;
    }
    // The first block that both sets the host and connects is the one used.
    if (host && Connects(example)) {
      return &example;
    }
  }
  return nullptr;
}

// The lines that run before an example: the connection example's settings, and its CONNECT unless the
// example connects itself.
std::vector<std::string> Prologue(const Example& connection, const Example& example) {
  std::vector<std::string> lines;
  // The connection example already holds its settings and CONNECT, so it gets an empty prologue.
  if (&connection == &example) {
    return lines;
  }
  // Only the lines before the first CONNECT are copied; whatever the connection example does after
  // connecting is left out.
  for (const std::string& line : connection.lines) {
    if (Upper(line) == "CONNECT") {
      break;
    }
    lines.push_back(line);
  }
  if (!Connects(example)) {
    // Lower case is enough, since the runner's scripts are matched here without regard to case.
    lines.push_back("connect");
  }
  return lines;
}

// Missing parent folders are made first. The mode is set after writing, so the file gets exactly
// the given mode, whatever the umask.
void Write(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  fs::create_directories(fs::path(path).parent_path());
  testsupport::WriteBytes(path, bytes);
  chmod(path.c_str(), mode);
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    // Deterministic bytes: byte i is i*31 mod 251. Bytes 0, 1 and 2 are 0, 31 and 62, and byte 9
    // is 279 mod 251 = 28. Because prefixes are shared, resumed transfers can be checked against
    // the whole pattern.
    bytes[i] = static_cast<char>(i * 31 % 251);
  }
  return bytes;
}

// The files and folders the examples name, on the server and here.
void LayOut(const std::string& remote, const std::string& local) {
  Write(remote + "/pub/report.txt", "the server's report\n");
  Write(remote + "/pub/notes.txt", "notes\n");
  Write(remote + "/pub/big.iso", Pattern(100000));
  Write(remote + "/pub/log.txt", "the server's log\n");
  Write(remote + "/pub/daily.csv", "day,count\n");
  Write(remote + "/pub/docs/a.txt", "a\n");
  Write(remote + "/pub/docs/more/b.txt", "b\n");
  Write(remote + "/pub/ready.flag", "");
  Write(remote + "/pub/old/x.tmp", "old\n");
  Write(remote + "/pub/old/keep.txt", "kept\n");
  fs::create_directories(remote + "/incoming");
  Write(remote + "/logs/all.log", "yesterday\n");
  Write(remote + "/report.new", "the new report\n");
  // Mode 0600 lets the chmod example's check see a change to 644.
  Write(remote + "/report.txt", "the old report\n", 0600);

  Write(local + "/out/report.txt", "the local report\n");
  Write(local + "/out/today.log", "today\n");
  Write(local + "/out/data.csv", "1,2,3\n");
  Write(local + "/out/daily.csv", "day,count\n");
  Write(local + "/out/ready.flag", "");
  Write(local + "/out/big.iso", Pattern(80000));
  Write(local + "/out/README.TXT", "read me\n");
  // The first 30000 of the server's 100000 bytes, so Resume-Get must fetch the rest for the file
  // to equal Pattern(100000).
  Write(local + "/in/big.iso", Pattern(100000).substr(0, 30000));
  Write(local + "/in/all.log", "earlier\n");
  Write(local + "/in/report.txt", "fetched before\n");
  fs::create_directories(local + "/done");
  Write(local + "/work/a.tmp", "a\n");
  Write(local + "/work/b.tmp", "b\n");
  Write(local + "/work/keep.txt", "kept\n");
  Write(local + "/site/index.html", "<p>home</p>\n");
  Write(local + "/site/img/logo.png", "picture\n");
  // CRLF line ends, the same as the scripts the test writes.
  Write(local + "/common.ftp", "CharVariable from common.ftp\r\n");
}

// Today's local date and time, or the calendar day `daysAgo` before it, as the strftime format says.
std::string Stamp(const char* format, int daysAgo = 0) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (daysAgo != 0) {
    // Stepping the day of the month back and letting mktime normalise handles month and year
    // edges: on 1 March, day 0 becomes the last day of February.
    local.tm_mday -= daysAgo;
    local.tm_hour = 12;  // a day away from any change of the clock
    // -1 lets mktime decide whether daylight saving applies on the earlier day.
    local.tm_isdst = -1;
    const std::time_t then = std::mktime(&local);
    localtime_r(&then, &local);
  }
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

std::string Now(const char* format) {
  return Stamp(format);
}

std::string Yesterday(const char* format) {
  return Stamp(format, 1);
}

// The week number the runner gives: the ISO week, with a 53rd week and the days of last year's last week
// counted as week 1.
std::string WeekNumber() {
  const int iso = std::stoi(Now("%V"));
  // An ISO week of 52 or more in January belongs to last year, so it gives 1. A December day in
  // ISO week 53 gives 1 through iso == 53.
  const bool lastYears = iso >= 52 && std::stoi(Now("%m")) == 1;
  return std::to_string(iso == 53 || lastYears ? 1 : iso);
}

// Whole-line equality, so the runner's leading blanks, as in " CharVariable ...", are part of what
// is sought.
bool HasLine(const std::string& output, const std::string& line) {
  for (const std::string& own : LinesOf(output)) {
    if (own == line) {
      return true;
    }
  }
  return false;
}

// What a check reads after a run: the local working folder, the server root, the script's path,
// the phone book folder and the program's status, output and errors.
struct ExampleRun {
  std::string local;
  std::string remote;
  std::string script;
  std::string phoneBook;
  ProgramRun program;
};

// What the text of an example says it does, where a test can see it; each is looked up by a line of its
// example that no other example holds.
struct Said {
  const char* line;
  std::function<void(const ExampleRun&)> check;
};

// The name is taken relative to the run's local working folder.
std::string Local(const ExampleRun& run, const std::string& name) {
  return testsupport::ReadFile(run.local + "/" + name);
}
// The name is taken relative to the server's root, not to its pub folder.
std::string Remote(const ExampleRun& run, const std::string& name) {
  return testsupport::ReadFile(run.remote + "/" + name);
}

const std::vector<Said>& WhatTheTextSays() {
  // Built once, on the first call. Each line must occur in exactly one example, which the first
  // test asserts.
  static const std::vector<Said> kSaid = {
      {"CharVariable No connection tonight",
       [](const ExampleRun& r) {
         // The script must not reach this CharVariable, so its echo line must be absent.
         EXPECT_FALSE(HasLine(r.program.output, " CharVariable No connection tonight"));
       }},
      {"NoDialogs",
       [](const ExampleRun& r) {
         EXPECT_TRUE(HasLine(r.program.output, "   ---> No error dialogs will be shown"));
       }},
      {"get \"/pub/*.txt\" \"in\"",
       [](const ExampleRun& r) {
         // The mask brings both .txt files from /pub and overwrites the in/report.txt that LayOut
         // put there.
         EXPECT_EQ(Local(r, "in/report.txt"), "the server's report\n");
         EXPECT_EQ(Local(r, "in/notes.txt"), "notes\n");
       }},
      {"send \"out/*.txt\" \"/incoming\"",
       [](const ExampleRun& r) { EXPECT_EQ(Remote(r, "incoming/report.txt"), "the local report\n"); }},
      {"Append-Get \"/pub/log.txt\" \"in/all.log\"",
       [](const ExampleRun& r) { EXPECT_EQ(Local(r, "in/all.log"), "earlier\nthe server's log\n"); }},
      {"Append-Send \"out/today.log\" \"/logs/all.log\"",
       [](const ExampleRun& r) { EXPECT_EQ(Remote(r, "logs/all.log"), "yesterday\ntoday\n"); }},
      {"Resume-Get \"/pub/big.iso\" \"in/big.iso\"",
       [](const ExampleRun& r) { EXPECT_EQ(Local(r, "in/big.iso"), Pattern(100000)); }},
      {"Resume-Send \"out/big.iso\" \"/incoming/big.iso\"",
       [](const ExampleRun& r) { EXPECT_EQ(Remote(r, "incoming/big.iso"), Pattern(80000)); }},
      {"GetIfNew \"/pub/*.txt\" \"in\"",
       [](const ExampleRun& r) { EXPECT_EQ(Local(r, "in/notes.txt"), "notes\n"); }},
      {"SendIfNewer \"out/*.txt\" \"/incoming\"",
       [](const ExampleRun& r) { EXPECT_EQ(Remote(r, "incoming/report.txt"), "the local report\n"); }},
      {"HostTzDiff \"-2\"",
       [](const ExampleRun& r) {
         EXPECT_TRUE(HasLine(r.program.output, "   ---> Host timezone difference: -2 hrs"));
       }},
      {"Incremental-Get \"/pub/daily.csv\" \"in/daily.csv\"",
       [](const ExampleRun& r) { EXPECT_EQ(Local(r, "in/daily.csv.1"), "day,count\n"); }},
      {"Incremental-Send \"out/daily.csv\" \"/incoming/daily.csv\"",
       [](const ExampleRun& r) { EXPECT_EQ(Remote(r, "incoming/daily.csv.1"), "day,count\n"); }},
      {"CharVariable Next %%NEXT%% and %%NEXTREMOTE%%",
       [](const ExampleRun& r) {
         // The incremental examples store daily.csv.1 locally and remotely, and the two variables
         // must report those names.
         EXPECT_TRUE(HasLine(r.program.output, " CharVariable Next in/daily.csv.1 and /incoming/daily.csv.1"))
             << r.program.output;
       }},
      {"SendTree \"site/*.*\" \"/www\"",
       [](const ExampleRun& r) {
         EXPECT_EQ(Remote(r, "www/index.html"), "<p>home</p>\n");
         EXPECT_EQ(Remote(r, "www/img/logo.png"), "picture\n");
       }},
      {"GetTree \"/pub/docs/*.*\" \"docs\"",
       [](const ExampleRun& r) {
         EXPECT_EQ(Local(r, "docs/a.txt"), "a\n");
         EXPECT_EQ(Local(r, "docs/more/b.txt"), "b\n");
       }},
      {"ForceLowerOn",
       [](const ExampleRun& r) {
         EXPECT_EQ(Remote(r, "incoming/readme.txt"), "read me\n");
         // The upload must land under its lower-case name only.
         EXPECT_FALSE(fs::exists(r.remote + "/incoming/README.TXT"));
       }},
      {"Remote-MD \"/pub/new\"",
       [](const ExampleRun& r) { EXPECT_TRUE(fs::is_directory(r.remote + "/pub/new")); }},
      {"Remote-Delete \"/pub/old/*.tmp\"",
       [](const ExampleRun& r) {
         EXPECT_FALSE(fs::exists(r.remote + "/pub/old/x.tmp"));
         // keep.txt shows that the mask removed only the .tmp files and not the whole folder.
         EXPECT_TRUE(fs::exists(r.remote + "/pub/old/keep.txt"));
       }},
      {"Remote-Rename \"report.new\" \"report.txt\"",
       [](const ExampleRun& r) {
         EXPECT_EQ(Remote(r, "report.txt"), "the new report\n");
         EXPECT_FALSE(fs::exists(r.remote + "/report.new"));
       }},
      {"chmod \"report.txt\" \"644\"",
       [](const ExampleRun& r) {
         struct stat info {};
         ASSERT_EQ(stat((r.remote + "/report.txt").c_str(), &info), 0);
         // LayOut gave the file 0600, so 0644 shows the chmod took effect; masking with 0777 drops
         // the file-type bits.
         EXPECT_EQ(info.st_mode & 0777, 0644u);
       }},
      {"Local-MD \"new\"", [](const ExampleRun& r) { EXPECT_TRUE(fs::is_directory(r.local + "/new")); }},
      {"Local-Delete \"work/*.tmp\"",
       [](const ExampleRun& r) {
         EXPECT_FALSE(fs::exists(r.local + "/work/a.tmp"));
         EXPECT_FALSE(fs::exists(r.local + "/work/b.tmp"));
         EXPECT_TRUE(fs::exists(r.local + "/work/keep.txt"));
       }},
      {"Local-Rename \"in/report.txt\" \"done/report.txt\"",
       [](const ExampleRun& r) {
         // LayOut's in/report.txt held "fetched before", so the moved file must still hold it.
         EXPECT_EQ(Local(r, "done/report.txt"), "fetched before\n");
         EXPECT_FALSE(fs::exists(r.local + "/in/report.txt"));
       }},
      {"Local-Copy \"out/*.txt\" \"backup\"",
       [](const ExampleRun& r) { EXPECT_EQ(Local(r, "backup/report.txt"), "the local report\n"); }},
      {"Local-ExecAndWait \"gzip -k out/report.txt\"",
       [](const ExampleRun& r) { EXPECT_TRUE(fs::exists(r.local + "/out/report.txt.gz")); }},
      {"CharVariable not reached",
       [](const ExampleRun& r) { EXPECT_FALSE(HasLine(r.program.output, " CharVariable not reached")); }},
      {"If success then",
       [](const ExampleRun& r) {
         EXPECT_EQ(Local(r, "backup/report.txt"), "the server's report\n");
         EXPECT_EQ(Remote(r, "incoming/data.csv"), "1,2,3\n");
       }},
      {"#Include \"common.ftp\"",
       [](const ExampleRun& r) { EXPECT_TRUE(HasLine(r.program.output, " CharVariable from common.ftp")); }},
      {"AllParams send \"%%ALLPAR%%\" \"/incoming/%%NAMEPAR%%\"",
       [](const ExampleRun& r) {
         EXPECT_EQ(Remote(r, "incoming/report.txt"), "the local report\n");
         EXPECT_EQ(Remote(r, "incoming/today.log"), "today\n");
       }},
      {"CharVariable Fetching for week %%WeekNumber%% from %%CurrentRemoteDir%%",
       [](const ExampleRun& r) {
         // The week comes from WeekNumber, and the remote folder right after login must be "/".
         EXPECT_TRUE(HasLine(r.program.output, " CharVariable Fetching for week " + WeekNumber() + " from /"))
             << r.program.output;
       }},
      {"If %%COUNT%% < 3 then",
       [](const ExampleRun& r) {
         // out/data.csv holds 6 bytes ("1,2,3\n"), so this line fixes both the size the example
         // reads and the name it builds.
         EXPECT_TRUE(HasLine(r.program.output, " CharVariable 6 bytes to /incoming/3-data.csv"))
             << r.program.output;
       }},
      {"Message \"Transfer of %%Param1%% done\"",
       [](const ExampleRun& r) {
         // The message is looked for in the error stream. Param1 is the first argument after the
         // script, out/report.txt.
         EXPECT_NE(r.program.errors.find("Transfer of out/report.txt done"), std::string::npos);
       }},
      {"CharVariable %%ParamCount%% files for %%Param0%% on %%Today%%",
       [](const ExampleRun& r) {
         // Two arguments follow the script, so ParamCount is 2, and Param0 is the script's path as
         // passed.
         EXPECT_TRUE(
             HasLine(r.program.output, " CharVariable 2 files for " + r.script + " on " + Now("%Y-%m-%d")))
             << r.program.output;
         EXPECT_TRUE(HasLine(r.program.output, " CharVariable Local folder " + r.local)) << r.program.output;
       }},
      {"get \"/pub/report.txt\" \"in/report-[DATE:yyyy-mm-dd].txt\"",
       [](const ExampleRun& r) {
         // The date tag with dashes gives today's date in the local name. The uploaded name
         // carries the date without dashes plus four more digits, matched by a pattern because
         // those digits vary from run to run.
         EXPECT_EQ(Local(r, "in/report-" + Now("%Y-%m-%d") + ".txt"), "the server's report\n");
         bool sent = false;
         for (const auto& entry : fs::directory_iterator(r.remote + "/incoming")) {
           sent = sent || std::regex_match(entry.path().filename().string(),
                                           std::regex("report-" + Now("%Y%m%d") + "-[0-9]{4}\\.txt"));
         }
         EXPECT_TRUE(sent);
       }},
      {"send \"out/README.TXT\" \"/incoming/LOWER(README.TXT)\"",
       [](const ExampleRun& r) { EXPECT_EQ(Remote(r, "incoming/readme.txt"), "read me\n"); }},
      {"CharVariable SUBSTR(report.txt,1,6) POSITION(txt,report.txt) LENGTH(report.txt)",
       [](const ExampleRun& r) {
         // SUBSTR(report.txt,1,6) gives "report", "txt" starts at character 8 counting from 1, and
         // "report.txt" has 10 characters.
         EXPECT_TRUE(HasLine(r.program.output, " CharVariable report 8 10")) << r.program.output;
       }},
      {"Let DAYNO=DAYNO-1",
       [](const ExampleRun& r) {
         // Computed the same way as the example's date arithmetic; %-d and %-m print day and month
         // without leading zeros.
         EXPECT_TRUE(HasLine(r.program.output, " CharVariable Yesterday was " + Yesterday("%Y-%m-%d") +
                                                   ", day " + Yesterday("%-d")))
             << r.program.output;
         EXPECT_TRUE(HasLine(r.program.output,
                             " CharVariable of month " + Yesterday("%-m") + " of " + Yesterday("%Y")))
             << r.program.output;
       }},
      {"DialEntry=\"Office\"",
       [](const ExampleRun& r) {
         EXPECT_EQ(Local(r, "in/report.txt"), "the server's report\n");
         // calls.log in the phone book folder must name the Office entry and hold "hang".
         const std::string calls = testsupport::ReadFile(r.phoneBook + "/calls.log");
         EXPECT_NE(calls.find("Office"), std::string::npos) << calls;
         EXPECT_NE(calls.find("hang"), std::string::npos) << calls;
       }},
      {"SendEmail",
       [](const ExampleRun& r) {
         EXPECT_NE(r.program.output.find("   ---> Added \"out/report.txt\" as attachment"), std::string::npos)
             << r.program.output;
       }},
  };
  return kSaid;
}

TEST(ScriptsReferenceTest, EveryExampleRunsAsWrittenAndDoesWhatItsTextSays) {
  const std::vector<Example> examples = ReadExamples(Reference());
  // An empty list would mean the indentation no longer matches kExampleIndent.
  ASSERT_FALSE(examples.empty());
  const Example* connection = ConnectionExample(examples);
  ASSERT_NE(connection, nullptr) << "the reference shows no connection";
  // Each check belongs to exactly one example.
  std::map<const Example*, const Said*> said;
  for (const Said& one : WhatTheTextSays()) {
    int holders = 0;
    for (const Example& example : examples) {
      if (Holds(example, one.line)) {
        ++holders;
        // Keyed by example, so an example can carry only one check; the count below catches a line
        // shared by several examples.
        said[&example] = &one;
      }
    }
    EXPECT_EQ(holders, 1) << "the reference's examples hold the line " << one.line << " " << holders
                          << " times";
  }

  testsupport::TempHome home;
  testsupport::FtpTestServer::Options options;
  options.users = {"demo:demo"};
  testsupport::FtpTestServer server(options);
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir phoneBook;
  // The Office entry is the one the DialEntry example names; VANTOREL_DIALUP_DIR below points the
  // program at this folder.
  phoneBook.Write("phonebook.ini", "[Office]\nUserName=me\nAccept=secret\n");
  for (const Example& example : examples) {
    SCOPED_TRACE("the example at line " + std::to_string(example.line) +
                 " of Scripts.txt: " + example.lines[0]);
    testsupport::TempDir local;
    testsupport::TempDir scripts;
    // The root is wiped and laid out afresh for each example, so one example's uploads, deletes or
    // renames never change what the next one sees.
    fs::remove_all(server.Root());
    LayOut(server.Root(), local.Path());
    std::string text;
    // The prologue goes first; each line gets CRLF, and the reference's port becomes the live
    // server's port.
    for (const std::string& line : Prologue(*connection, example)) {
      text += WithPort(line, server.Port()) + "\r\n";
    }
    for (const std::string& line : example.lines) {
      text += WithPort(line, server.Port()) + "\r\n";
    }
    // scripts.Write gives the script's path, which is also the Param0 that one check expects.
    ExampleRun run{local.Path(), server.Root(), scripts.Write("example.ftp", text), phoneBook.Path(), {}};
    // Runs in the local folder so relative paths such as out/report.txt resolve there; LC_ALL=C
    // keeps the output in the C locale for the exact line matches.
    run.program = RunProgram({run.script, "out/report.txt", "out/today.log"}, local.Path(), {},
                             {"LC_ALL=C", "VANTOREL_DIALUP_DIR=" + phoneBook.Path()});
    EXPECT_EQ(run.program.status, 0) << run.program.output << run.program.errors;
    // A status of 0 is not enough: "Error: " anywhere in the output fails the example.
    EXPECT_EQ(run.program.output.find("Error: "), std::string::npos) << run.program.output;
    // The history file sits beside the script and takes the script's base name, so example.ftp
    // gives example.History.txt.
    EXPECT_TRUE(fs::exists(scripts.File("example.History.txt")));
    // Examples without a Said line are held only to status, output and history.
    if (auto it = said.find(&example); it != said.end()) {
      it->second->check(run);
    }
  }
}

// The crontab line runs the way cron runs it: from the home folder, by /bin/sh, with cron's few
// variables. A run that reached its end prints nothing, so cron mails nothing; a failed one says its
// status.
TEST(ScriptsReferenceTest, TheCrontabLineRunsAsCronRunsIt) {
  std::string command;
  for (const std::string& line : LinesOf(Reference())) {
    std::smatch fields;
    // A crontab line sits four blanks in, followed by a minute, an hour and three stars; the rest
    // is the command. If several lines match, the last one wins.
    if (std::regex_match(line, fields, std::regex(R"(    [0-9]+ [0-9]+ \* \* \* (.*))"))) {
      command = fields[1];
    }
  }
  ASSERT_FALSE(command.empty()) << "the reference shows no crontab line";
  const std::vector<Example> examples = ReadExamples(Reference());
  const Example* connection = ConnectionExample(examples);
  ASSERT_NE(connection, nullptr);

  testsupport::FtpTestServer::Options options;
  options.users = {"demo:demo"};
  testsupport::FtpTestServer server(options);
  ASSERT_TRUE(server.Started()) << server.Error();
  Write(server.Root() + "/pub/report.txt", "the night's report\n");
  testsupport::TempDir home;
  // Prepares the home folders the test expects the command to use: ftp-in for downloads and
  // ftp/bin linked to the built binaries.
  fs::create_directories(home.File("ftp-in"));
  fs::create_directories(home.File("ftp"));
  fs::create_directory_symlink(testsupport::BinaryDir() + "/bin", home.File("ftp/bin"));
  std::string script;
  // Only the connection example's lines plus one download; the check below expects the relative
  // report.txt to land in ftp-in.
  for (const std::string& line : connection->lines) {
    script += WithPort(line, server.Port()) + "\r\n";
  }
  script += "get \"/pub/report.txt\" \"report.txt\"\r\n";
  home.Write("ftp-scripts/nightly.ftp", script);
  // Only the few variables cron sets, with a short PATH, so the command cannot lean on the test's
  // own environment.
  const std::vector<std::string> cron = {"HOME=" + home.Path(), "LOGNAME=nobody", "SHELL=/bin/sh",
                                         "PATH=/usr/bin:/bin"};
  ProgramRun run = RunProgramWith("/bin/sh", {"-c", command}, home.Path(), cron);
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  // A run that reaches its end must print nothing, so cron has nothing to mail.
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(testsupport::ReadFile(home.File("ftp-in/report.txt")), "the night's report\n");

  // With the script gone the run fails, and the command must then print just its status line.
  fs::remove(home.File("ftp-scripts/nightly.ftp"));
  run = RunProgramWith("/bin/sh", {"-c", command}, home.Path(), cron);
  EXPECT_EQ(run.output, "status 1\n");
}

}  // namespace
