// Runs scripts through the runner library on the headless backend, with a fixed clock and scripted
// dialogs.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/rtl/DateTime.h"
#include "platform/core/EventLoop.h"
#include "runner/RunnerDesktop.h"
#include "runner/ScriptVantorelF.h"
#include "tests/support/TestData.h"

namespace runnertest {

// Answers input boxes from a queue (cancelled when it is empty) and records message boxes.
class ScriptedDesktop : public RunnerDesktop {
 public:
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;

  std::deque<std::string> answers;
  std::vector<std::string> messages;
  std::vector<std::string> captions;
  // Called after each message box is recorded.
  std::function<void()> onMessage;
};

// 2024-06-05 14:07:09, a Wednesday.
TDateTime FixedNow();

// The headless backend, the standard controls and the application object, once per test program.
void InitRunnerApplication();

// The main loop driven by a manual clock: made so by the first call, before anything else uses the loop
// (the program's other tests must not need the system clock then).
plat::ManualClock& ManualMainClock();

// The log lines of a window's memo.
std::vector<std::string> LogOf(TScriptVantorel& window);

// A runner window owned by the application, on the main loop with a manual clock, in the C locale's
// formats.
class RunnerUnderTest {
 public:
  // arguments: the script path, then its parameters; the program is programFolder + "ostwick".
  RunnerUnderTest(const std::vector<std::string>& arguments, const std::string& programFolder);
  ~RunnerUnderTest();
  RunnerUnderTest(const RunnerUnderTest&) = delete;
  RunnerUnderTest& operator=(const RunnerUnderTest&) = delete;

  // FormCreate, then the run as the start timer does it.
  void Run();

  plat::ManualClock& clock;
  plat::EventLoop& loop;
  ScriptedDesktop desktop;
  TScriptVantorel* window = nullptr;

  std::vector<std::string> Log() const;

 private:
  ScopedFormatSettings fSettings{TFormatSettings::Invariant()};
};

// Makes a folder the process's current folder for its lifetime, so that names without a folder in a
// script land in the test's own folder.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::string fSaved;
};

// The masking rule of tests/data/runner/README.md.
std::string MaskLogLine(const std::string& line);
std::vector<std::string> MaskLog(const std::vector<std::string>& lines);

using testsupport::SplitLines;
std::string Join(const std::vector<std::string>& lines, const std::string& separator);
// Sets a file's modification time to `secondsAgo` before now.
void SetFileAge(const std::string& path, long secondsAgo);

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

// Copies a fixture folder into `target`, replacing "<dir>" in every file with target.
void CopyFixture(const std::string& source, const std::string& target);

}  // namespace runnertest
