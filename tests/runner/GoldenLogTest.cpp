// Scripts under tests/data/runner/golden run through the runner library; their logs, history files and
// message boxes are compared with the expected ones. Every folder there is a case: the build lists them
// (GoldenCases.inc), so that a new folder is a new test.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/runner/RunnerHarness.h"
#include "tests/support/TempDir.h"

namespace {

using namespace runnertest;

std::vector<std::string> ReadFixtureLines(const std::string& path, const std::string& dir) {
  if (!std::filesystem::exists(path)) {
    return {};
  }
  return SplitLines(ReplaceAll(testsupport::ReadFile(path), "<dir>", dir));
}

class GoldenLogTest : public testing::TestWithParam<std::string> {};

TEST_P(GoldenLogTest, LogHistoryAndMessagesMatch) {
  testsupport::TempDir dir;
  const std::string fixture = testsupport::SourceDir() + "/tests/data/runner/golden/" + GetParam();
  // A case without its script or its expected log is a mistake, not a case that expects nothing.
  for (const char* required : {"script.ftp", "expected.log"}) {
    ASSERT_TRUE(std::filesystem::is_regular_file(fixture + "/" + required))
        << "the golden case " << GetParam() << " has no " << required;
  }
  CopyFixture(fixture, dir.Path());
  ScopedCurrentDir current(dir.Path());
  // An empty phone book: DIAL finds no connection on any machine, and the dialer is not in program/.
  std::filesystem::create_directories(dir.File("dialup"));
  testsupport::ScopedEnv phoneBook("VANTOREL_DIALUP_DIR", dir.File("dialup"));

  std::vector<std::string> arguments = {dir.File("script.ftp")};
  for (const std::string& parameter : ReadFixtureLines(fixture + "/args.txt", dir.Path())) {
    arguments.push_back(parameter);
  }
  RunnerUnderTest runner(arguments, dir.Path() + "/program/");
  for (const std::string& answer : ReadFixtureLines(fixture + "/input.txt", dir.Path())) {
    runner.desktop.answers.push_back(answer);
  }
  runner.Run();

  const std::vector<std::string> log = runner.Log();
  const std::vector<std::string> expected = ReadFixtureLines(fixture + "/expected.log", dir.Path());
  EXPECT_EQ(Join(MaskLog(log), "\n"), Join(expected, "\n"));
  EXPECT_EQ(runner.desktop.messages, ReadFixtureLines(fixture + "/messages.txt", dir.Path()));

  // The history file replaces the script's extension and holds exactly the logged lines with CR LF.
  EXPECT_EQ(runner.window->Run().HistoryFile(), dir.File("script.History.txt"));
  EXPECT_EQ(testsupport::ReadFile(dir.File("script.History.txt")), Join(log, "\r\n") + "\r\n");

  const bool endedWithError = Join(expected, "\n").find("\nError: ") != std::string::npos;
  EXPECT_EQ(runner.window->Run().RunFailed(), endedWithError);
  EXPECT_TRUE(runner.window->Halta->Enabled());
}

// The folders' names, as the build listed them.
const std::string kGoldenCases[] = {
#include "GoldenCases.inc"
};

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenLogTest, testing::ValuesIn(kGoldenCases));

}  // namespace
