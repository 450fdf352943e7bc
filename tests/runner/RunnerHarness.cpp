/*
 * Supports the runner tests. ScriptedDesktop records message boxes and answers input boxes from a
 * queue. InitRunnerApplication sets up the headless display, the standard controls and the
 * application once per process, and ManualMainClock puts the main loop on a manual clock.
 * RunnerUnderTest combines them: it takes the clock before initialising the application, builds an
 * unowned window, and its Run calls FormCreate and the start timer's handler directly. LogOf
 * flushes a window's log before reading its memo, MaskLogLine hides the timestamp of start and end
 * lines so logs from different runs compare equal, and the rest handles text, file ages and
 * fixture folders.
 */
#include "tests/runner/RunnerHarness.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "tests/support/TempDir.h"

namespace runnertest {

namespace fs = std::filesystem;

// The message is recorded before onMessage runs, so the callback already sees it in messages.
void ScriptedDesktop::ShowMessage(const std::string& text) {
  messages.push_back(text);
  if (onMessage) {
    onMessage();
  }
}

// The prompt is ignored; the caption is recorded even when the query is cancelled, and on cancel
// value is left unchanged.
bool ScriptedDesktop::InputQuery(const std::string& caption, const std::string&, std::string& value) {
  captions.push_back(caption);
  if (answers.empty()) {
    return false;
  }
  value = answers.front();
  answers.pop_front();
  return true;
}

TDateTime FixedNow() {
  return EncodeDateTime(2024, 6, 5, 14, 7, 9, 0);
}

void InitRunnerApplication() {
  // A function-local static runs the lambda once per process; the variable is set before the
  // headless display starts.
  static const bool done = [] {
    setenv("VANTOREL_DISPLAY", "headless", 1);
    plat::InitHeadlessDisplay();
    RegisterStdControls();
    Application->Initialize();
    return true;
  }();
  (void)done;
}

plat::ManualClock& ManualMainClock() {
  static plat::ManualClock clock;
  // Evaluated only on the first call; if it did not take effect, every call accepts the clock only
  // when the loop already uses this same object, and otherwise throws.
  static const bool chosen = plat::SetMainLoopClock(&clock);
  if (!chosen && &plat::MainLoop().GetClock() != &clock) {
    throw std::logic_error("the main loop was made with another clock");
  }
  return clock;
}

std::vector<std::string> LogOf(TScriptVantorel& window) {
  // Flushed first, so lines still buffered in the log reach the memo.
  window.Log().Flush();
  std::vector<std::string> lines;
  const TStrings& memo = *window.Memo2->Lines();
  for (int i = 0; i < memo.Count(); ++i) {
    lines.push_back(memo[i]);
  }
  return lines;
}

// clock is initialised before the constructor body, so ManualMainClock runs before
// InitRunnerApplication can touch the main loop.
RunnerUnderTest::RunnerUnderTest(const std::vector<std::string>& arguments, const std::string& programFolder)
    : clock(ManualMainClock()), loop(plat::MainLoop()) {
  InitRunnerApplication();
  // The program path comes first, followed by the script and its parameters.
  std::vector<std::string> all = {programFolder + "ostwick"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // Without an owner: a test may hold two windows of the same name.
  window = new TScriptVantorel(
      nullptr, TScriptVantorel::Setup{all, programFolder, [] { return FixedNow(); }, &desktop});
  window->OnEndProcess = [](int) {};
}

RunnerUnderTest::~RunnerUnderTest() {
  delete window;
  // Runs the messages queued while the window was destroyed, before the next test starts.
  loop.ProcessMessages();
}

void RunnerUnderTest::Run() {
  // The window is never shown; the two handlers are called directly, in the order the form would
  // use them.
  window->FormCreate(nullptr);
  window->StartaTimer(nullptr);
}

std::vector<std::string> RunnerUnderTest::Log() const {
  return LogOf(*window);
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& dir) : fSaved(GetCurrentDir()) {
  SetCurrentDir(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  SetCurrentDir(fSaved);
}

std::string MaskLogLine(const std::string& line) {
  if (line.rfind("**** ", 0) != 0) {
    return line;
  }
  // The search starts after "**** ", so for a line "**** X: End script s.ftp ****" the kept rest
  // is ": End script s.ftp ****".
  const std::size_t colon = line.find(": ", 5);
  if (colon == std::string::npos) {
    return line;
  }
  const std::string rest = line.substr(colon);
  if (rest.rfind(": Start script ", 0) != 0 && rest.rfind(": End script ", 0) != 0) {
    return line;
  }
  // rest still begins with ": ", so the masked line keeps its original shape.
  return "**** <date time>" + rest;
}

std::vector<std::string> MaskLog(const std::vector<std::string>& lines) {
  std::vector<std::string> masked;
  for (const std::string& line : lines) {
    masked.push_back(MaskLogLine(line));
  }
  return masked;
}

std::string Join(const std::vector<std::string>& lines, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    // No separator after the last line; an empty list gives an empty string.
    if (i + 1 < lines.size()) {
      text += separator;
    }
  }
  return text;
}

void SetFileAge(const std::string& path, long secondsAgo) {
  const long when = static_cast<long>(std::time(nullptr)) - secondsAgo;
  // The access and modification times are both set, with whole-second precision.
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` cannot loop:
  // ReplaceAll("aa", "a", "ba") gives "baba".
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void CopyFixture(const std::string& source, const std::string& target) {
  // Only regular files are copied; their folders are created as needed, and the bytes are read and
  // written in binary.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) {
      continue;
    }
    const std::string relative = fs::relative(entry.path(), source).string();
    const std::string bytes = testsupport::ReadFile(entry.path().string());
    const fs::path to = fs::path(target) / relative;
    fs::create_directories(to.parent_path());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    // The replacement applies to every file's bytes, whatever the file type.
    const std::string replaced = ReplaceAll(bytes, "<dir>", target);
    out.write(replaced.data(), static_cast<std::streamsize>(replaced.size()));
  }
}

}  // namespace runnertest
