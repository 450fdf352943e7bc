/*
 * These tests cover three things. First, how plat::SplitCommandLine breaks a line into words at
 * whitespace, quotes and backslashes. Second, how ChildProcess::StartCommandLine starts a child
 * and reports its exit code, working folder, signal disposition and inherited descriptors, or
 * fails with a null child and an error text. Third, how FindProgram resolves names. Each
 * ProcessTest has its own EventLoop, and its waker is given to every child. Results are read by
 * pumping that loop until the child says it has finished. The process-level effects are checked
 * with kill, /proc and PATH.
 */
#include "platform/sys/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ostream>

#include "platform/core/EventLoop.h"
#include "tests/support/TempDir.h"

namespace {

using Args = std::vector<std::string>;

// Holds one input line and the words it must split into. PrintTo puts the raw line in brackets so
// that an empty or blank input still shows in a failure name.
struct SplitCase {
  const char* line;
  Args expect;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << "[" << c.line << "]"; }
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// Example: for a\\"b c", the two backslashes before the quote give one backslash, and the quote
// opens a group that keeps "b c" together, so the result is the single word a\b c.
TEST_P(SplitTest, FollowsTheWindowsQuotingRules) {
  EXPECT_EQ(plat::SplitCommandLine(GetParam().line), GetParam().expect);
}

// In the "C:\dir\" case, the backslash before the closing quote makes that quote literal, so the
// group stays open and takes in " x". As the last case shows, an unclosed quote simply runs to the
// end of the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"  \t ", {}}, SplitCase{"a b  c", {"a", "b", "c"}},
                      SplitCase{"  lead\ttrail  ", {"lead", "trail"}}, SplitCase{R"("a b" c)", {"a b", "c"}},
                      SplitCase{R"(a"b c"d)", {"ab cd"}}, SplitCase{R"("")", {""}},
                      SplitCase{R"(a "" b)", {"a", "", "b"}},
                      SplitCase{R"(a\\b c\)", {R"(a\\b)", R"(c\)"}},  // backslashes not before a quote
                      SplitCase{R"(a\"b)", {R"(a"b)"}},               // 1 backslash: literal quote
                      SplitCase{R"(a\\"b c")", {R"(a\b c)"}},         // 2: one backslash, quote groups
                      SplitCase{R"(a\\\"b)", {R"(a\"b)"}},            // 3: one backslash and a quote
                      SplitCase{R"(a\\\\"b c")", {R"(a\\b c)"}},      // 4: two backslashes, quote groups
                      SplitCase{R"("a""b" c)", {R"(a"b)", "c"}},      // "" inside quotes
                      SplitCase{R"("C:\dir\" x)", {R"(C:\dir" x)"}},  // the trailing-backslash trap
                      SplitCase{R"("open ended)", {"open ended"}}));

// Each test gets a fresh loop and a fresh temporary folder, so no child or file is carried over
// between tests.
class ProcessTest : public ::testing::Test {
 protected:
  // Starts a command line and pumps until the child ended; returns its exit code (-1000 when it could
  // not be started).
  int RunToEnd(const std::string& commandLine, const std::string& folder = "") {
    // The error text is not passed back; a caller of RunToEnd can tell a start failure only by the
    // -1000 result.
    std::string error;
    auto child = plat::ChildProcess::StartCommandLine(commandLine, folder, loop.GetWaker(), &error);
    if (!child) {
      return -1000;
    }
    // The child's waker is what ends the wait on the loop. If the 60000 ms deadline is hit, the
    // EXPECT fails, but whatever ExitCode holds is still returned.
    auto r = loop.PumpUntil([&] { return child->Finished(); }, loop.Deadline(60000));
    EXPECT_EQ(r, plat::PumpResult::Condition);
    return child->ExitCode();
  }

  // The shebang line lets the file be started directly through /bin/sh. Mode 0755 makes it
  // executable; without that, the start fails as in the notExecutable case.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = dir.Write(name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
  }

  plat::EventLoop loop;
  testsupport::TempDir dir;
};

TEST_F(ProcessTest, ReportsTheExitCodeOfAScript) {
  EXPECT_EQ(RunToEnd(Script("three.sh", "exit 3\n")), 3);
  // A bare "sh" is found through PATH, and the quoted text reaches sh as a single -c argument.
  EXPECT_EQ(RunToEnd("sh -c \"exit 0\""), 0);
}

TEST_F(ProcessTest, RunsInTheGivenFolder) {
  // pwd -P prints the physical path, so the expected text is the realpath of the folder, which may
  // differ from dir.Path() if a symlink lies on the way.
  ASSERT_EQ(RunToEnd("sh -c \"pwd -P > where.txt\"", dir.Path()), 0);
  char real[PATH_MAX];
  ASSERT_NE(realpath(dir.Path().c_str(), real), nullptr);
  EXPECT_EQ(testsupport::ReadFile(dir.File("where.txt")), std::string(real) + "\n");
}

// commandLine is a function of the fixture's folder so that a case can build paths inside it.
// folder is the working folder given to the start.
struct FailCase {
  const char* name;
  std::string (*commandLine)(const testsupport::TempDir&);
  const char* folder;
  friend void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
};

class StartFailureTest : public ProcessTest, public ::testing::WithParamInterface<FailCase> {};

// Every case must give a null child with a non-empty error, never a started child that ends with
// some exit code.
TEST_P(StartFailureTest, IsReportedAsAFailureNotAsAnExitCode) {
  std::string error;
  auto child = plat::ChildProcess::StartCommandLine(GetParam().commandLine(dir), GetParam().folder,
                                                    loop.GetWaker(), &error);
  EXPECT_EQ(child, nullptr);
  EXPECT_FALSE(error.empty());
}

// The emptyLine case is blank, so by the split rules it yields no words at all. The name generator
// uses each case's name as the gtest suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(
        FailCase{"missingOnPath",
                 [](const testsupport::TempDir&) { return std::string("no-such-program-ostwick x"); }, ""},
        FailCase{"missingPath", [](const testsupport::TempDir& d) { return d.File("missing/prog"); }, ""},
        FailCase{"notExecutable", [](const testsupport::TempDir& d) { return d.Write("plain.txt", "text"); },
                 ""},
        FailCase{"missingFolder", [](const testsupport::TempDir&) { return std::string("sh -c \"exit 0\""); },
                 "/nonexistent-ostwick-folder"},
        FailCase{"emptyLine", [](const testsupport::TempDir&) { return std::string("   "); }, ""}),
    [](const auto& test) { return std::string(test.param.name); });

// Destroying the ChildProcess leaves the child running. Once it is killed, something other than
// the object must still reap it for the pid to disappear.
TEST_F(ProcessTest, AChildThatOutlivesItsWaiterIsStillReaped) {
  std::string error;
  auto child = plat::ChildProcess::StartCommandLine("sleep 1000", "", loop.GetWaker(), &error);
  ASSERT_NE(child, nullptr) << error;
  // The pid is read before reset, because the object is gone afterwards.
  pid_t pid = child->Pid();
  child.reset();  // the object goes; the child runs on
  ASSERT_EQ(kill(pid, 0), 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // A zombie still answers kill(pid, 0); only a reaped child is gone. The reaper wakes the loop.
  auto gone = [pid] { return kill(pid, 0) != 0 && errno == ESRCH; };
  EXPECT_EQ(loop.PumpUntil(gone, loop.Deadline(60000)), plat::PumpResult::Condition);
}

// SIGPIPE is ignored here and the default is restored in the child. If the ignore were inherited,
// kill -PIPE $$ would do nothing, sh would exit 0, and the expected 128 + SIGPIPE would not come.
TEST_F(ProcessTest, AChildEndedByASignalGives128PlusTheSignal) {
  // The child starts with default signal handling even when ours ignores SIGPIPE.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  int code = RunToEnd("sh -c \"kill -PIPE $$\"");
  // The old disposition is restored before the check, so later tests do not run with SIGPIPE
  // ignored.
  sigaction(SIGPIPE, &old, nullptr);
  EXPECT_EQ(code, 128 + SIGPIPE);
}

TEST_F(ProcessTest, TheChildInheritsNoDescriptorBeyondTheStandardOnes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);  // deliberately without close-on-exec
  std::string probe = "sh -c \"test -e /proc/self/fd/" + std::to_string(fds[1]) + "\"";
  // test -e exits 1 when the path is absent. So 1 means the write end of the pipe was closed in
  // the child, while 0 would mean it was inherited.
  EXPECT_EQ(RunToEnd(probe), 1);
  close(fds[0]);
  close(fds[1]);
}

// A bare name is looked up on PATH and comes back absolute. An unknown name gives an empty string,
// and an absolute path comes back unchanged. ScopedEnv replaces PATH with a folder holding one
// script, which is found only once it has an execute bit.
TEST(FindProgram, SearchesPathForBareNamesOnly) {
  std::string sh = plat::FindProgram("sh");
  ASSERT_FALSE(sh.empty());
  EXPECT_EQ(sh[0], '/');
  EXPECT_EQ(sh.substr(sh.size() - 3), "/sh");
  EXPECT_EQ(plat::FindProgram("no-such-program-ostwick"), "");
  EXPECT_EQ(plat::FindProgram(sh), sh);
  testsupport::TempDir d;
  testsupport::ScopedEnv path("PATH", d.Path());
  std::string tool = d.Write("tool", "#!/bin/sh\n");
  EXPECT_EQ(plat::FindProgram("tool"), "");  // not executable
  chmod(tool.c_str(), 0755);
  EXPECT_EQ(plat::FindProgram("tool"), tool);
}

}  // namespace
