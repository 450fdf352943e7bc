// The editor's speed on a generated script of every keyword kind, comments, labels, indented lines and
// passwords, for N lines (default 10,000) against 100 lines:
//  - without a window: the syntax check of all lines, the colouring's classification of every line and
//    the bytes of the file as saved (password fields protected, CR LF after each line);
//  - through the main window on the headless backend: the script file clicked in the script list until the
//    window's first complete paint (load, unscramble, colour every line, paint), and keys delivered as
//    input events (a character, Enter, Backspace at the first, middle and last line, and at the widest
//    line) until their repaint is done, the core's change handler colouring the caret's line included.
// Every figure with a target is printed with it and PASS or FAIL.
//
//   bench_editor [LINES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/editor/ScriptGenerator.h"
#include "bench/editor/WindowBench.h"
#include "editor/core/Keywords.h"
#include "editor/core/ScriptingEditorCore.h"
#include "framework/controls/Forms.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gfx/Font.h"
#include "script/ScriptWriter.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using editorbench::GeneratedScript;

constexpr int kSmallScript = 100;
constexpr int kSelectRounds = 5;
// Keys are timed in turns on the long and the short script, so that a change of the machine's load
// between the two does not pass for a difference between them.
constexpr int kKeyTurns = 4;
constexpr int kKeyRounds = 25;  // per turn and line

constexpr double kCheckTargetMs = 5;
constexpr double kSelectTargetMs = 200;
constexpr double kKeyMedianTargetMs = 2;
constexpr double kKeyP99TargetMs = 16;
constexpr double kKeyRatioTarget = 1.5;

// Best of several rounds, in milliseconds.
template <typename F>
double Best(F&& work) {
  double best = 1e30;
  for (int round = 0; round < 7; ++round) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

// The value below which `share` of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double share) {
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(rank, samples.size() - 1)];
}

const char* Verdict(bool pass) {
  return pass ? "PASS" : "FAIL";
}

bool gAllPassed = true;

void Judge(bool pass) {
  gAllPassed = gAllPassed && pass;
}

// --- Without a window ---

struct CoreFigures {
  double check, classify, save;
};

CoreFigures MeasureCore(int count) {
  const std::vector<std::string> lines = GeneratedScript(count);
  const auto findEntry = [](const std::string& name) { return name == "Office" ? 0 : -1; };
  CoreFigures f{};
  f.check = Best([&] {
    CheckResult result;
    CheckScriptLines(lines, findEntry, result);
    if (result.CheckFailed) {
      std::fprintf(stderr, "check failed at line %d\n", result.ErrorLine);
      std::exit(1);
    }
  });
  long painted = 0;
  f.classify = Best([&] {
    for (const std::string& line : lines) {
      painted += ClassifyLine(line).length;
    }
  });
  std::size_t bytes = 0;
  f.save = Best([&] { bytes += ScriptFileBytes(lines).size(); });
  if (painted == 0 || bytes == 0) {
    std::exit(1);
  }
  return f;
}

void ReportCore(int count) {
  const CoreFigures big = MeasureCore(count);
  const CoreFigures small = MeasureCore(kSmallScript);
  const double scale = count / static_cast<double>(kSmallScript);
  std::printf("Without a window (best of 7)\n");
  const bool checkPass = big.check < kCheckTargetMs;
  Judge(checkPass);
  std::printf("  check %d lines: %.3f ms, target under %.0f ms: %s\n", count, big.check, kCheckTargetMs,
              Verdict(checkPass));
  std::printf("  %d lines: classification %.3f ms, file bytes %.3f ms\n", count, big.classify, big.save);
  std::printf("  %d lines: check %.4f ms, classification %.4f ms, file bytes %.4f ms\n", kSmallScript,
              small.check, small.classify, small.save);
  std::printf("  per line, %d against %d: check %.2fx, classification %.2fx, file bytes %.2fx\n", count,
              kSmallScript, big.check / scale / small.check, big.classify / scale / small.classify,
              big.save / scale / small.save);
}

// --- On the headless backend ---

std::string WriteScript(const std::string& folder, int count) {
  const std::string path = folder + "/bench" + std::to_string(count) + ".ftp";
  WriteScriptFile(path, GeneratedScript(count));
  return path;
}

// The first, middle and last line of a script of `count` lines.
std::vector<int> KeyLines(int count) {
  return {0, count / 2, count - 1};
}

// The first of the longest lines: the widest on the screen (one width per character), which sets the
// horizontal scroll range. Keys there make the control find the widest line anew when it narrows.
std::vector<int> WidestLine(int count) {
  const std::vector<std::string> lines = GeneratedScript(count);
  const auto longest =
      std::max_element(lines.begin(), lines.end(),
                       [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  return {static_cast<int>(longest - lines.begin())};
}

void ReportSelect(editorbench::BenchWindow& window, const std::string& big, const std::string& small,
                  int count) {
  editorbench::SelectToPaint(window, small);  // warms the fonts and the caches
  editorbench::SelectToPaint(window, big);
  std::vector<double> bigTimes, smallTimes;
  for (int round = 0; round < kSelectRounds; ++round) {
    smallTimes.push_back(editorbench::SelectToPaint(window, small));
    bigTimes.push_back(editorbench::SelectToPaint(window, big));
  }
  const double median = Percentile(bigTimes, 0.5);
  const bool pass = median < kSelectTargetMs;
  Judge(pass);
  std::printf(
      "  selection to first complete paint, %d lines: median %.1f ms, worst %.1f ms of %d, target "
      "under %.0f ms: %s\n",
      count, median, *std::max_element(bigTimes.begin(), bigTimes.end()), kSelectRounds, kSelectTargetMs,
      Verdict(pass));
  std::printf("  selection to first complete paint, %d lines: median %.2f ms\n", kSmallScript,
              Percentile(smallTimes, 0.5));
}

editorbench::KeyTimes KeysOn(editorbench::BenchWindow& window, const std::string& path,
                             const std::vector<int>& lines) {
  editorbench::SelectToPaint(window, path);
  editorbench::KeyTimes times = editorbench::TimeKeys(window, lines, kKeyRounds);
  // Every key was undone by the next; the script is as loaded, so selecting another asks nothing.
  window.Core().SetModified(false);
  return times;
}

void Append(editorbench::KeyTimes& to, const editorbench::KeyTimes& from) {
  to.character.insert(to.character.end(), from.character.begin(), from.character.end());
  to.enter.insert(to.enter.end(), from.enter.begin(), from.enter.end());
  to.backspace.insert(to.backspace.end(), from.backspace.begin(), from.backspace.end());
}

struct KeysOnBoth {
  editorbench::KeyTimes big, small;
};

KeysOnBoth TimeKeysInTurns(editorbench::BenchWindow& window, const std::string& big,
                           const std::vector<int>& bigLines, const std::string& small,
                           const std::vector<int>& smallLines) {
  KeysOnBoth times;
  for (int turn = 0; turn < kKeyTurns; ++turn) {
    Append(times.big, KeysOn(window, big, bigLines));
    Append(times.small, KeysOn(window, small, smallLines));
  }
  return times;
}

void ReportKey(const char* name, const std::vector<double>& big, const std::vector<double>& small,
               int count) {
  const double median = Percentile(big, 0.5);
  const double p99 = Percentile(big, 0.99);
  const double smallMedian = Percentile(small, 0.5);
  const double smallP99 = Percentile(small, 0.99);
  const double ratio = median / smallMedian;
  const bool medianPass = median < kKeyMedianTargetMs;
  const bool p99Pass = p99 < kKeyP99TargetMs;
  const bool ratioPass = ratio <= kKeyRatioTarget;
  Judge(medianPass && p99Pass && ratioPass);
  std::printf("  %-9s %d lines: median %.3f ms (under %.0f: %s), 99th percentile %.3f ms (under %.0f: %s)\n",
              name, count, median, kKeyMedianTargetMs, Verdict(medianPass), p99, kKeyP99TargetMs,
              Verdict(p99Pass));
  std::printf("  %-9s %d lines: median %.3f ms, 99th percentile %.3f ms\n", name, kSmallScript, smallMedian,
              smallP99);
  std::printf("  %-9s ratio %d / %d lines: median %.2fx (at most %.1fx: %s), 99th percentile %.2fx\n", name,
              count, kSmallScript, ratio, kKeyRatioTarget, Verdict(ratioPass), p99 / smallP99);
}

void ReportWindow(int count) {
  // A home, a program folder whose file type counts as registered, and a phone book with no entries: the
  // window asks nothing when it opens.
  testsupport::TempHome home;
  testsupport::TempDir program;
  testsupport::TempDir phoneBook;
  testsupport::ScopedEnv dialUp("VANTOREL_DIALUP_DIR", phoneBook.Path());
  program.Write("Wizard.ini", "[Registry]\r\nDone FTP=1\r\n");
  const std::string scripts = program.Path() + "/Scripts";
  std::filesystem::create_directories(scripts);
  const std::string big = WriteScript(scripts, count);
  const std::string small = WriteScript(scripts, kSmallScript);

  Application->Initialize();
  {
    std::unique_ptr<editorbench::BenchWindow> window = editorbench::MakeBenchWindow(program.Path() + "/");
    std::printf("On the headless backend, through %s\n", window->Description().c_str());
    ReportSelect(*window, big, small, count);
    const KeysOnBoth keys = TimeKeysInTurns(*window, big, KeyLines(count), small, KeyLines(kSmallScript));
    std::printf("  keys to repaint, at lines 0, middle and last, %d times each per line:\n",
                kKeyTurns * kKeyRounds);
    ReportKey("character", keys.big.character, keys.small.character, count);
    ReportKey("Enter", keys.big.enter, keys.small.enter, count);
    ReportKey("Backspace", keys.big.backspace, keys.small.backspace, count);
    const std::vector<int> bigWidest = WidestLine(count);
    const std::vector<int> smallWidest = WidestLine(kSmallScript);
    const KeysOnBoth wide = TimeKeysInTurns(*window, big, bigWidest, small, smallWidest);
    std::printf("  keys to repaint at the widest line (%d of %d, %d of %d), %d times each:\n", bigWidest[0],
                count, smallWidest[0], kSmallScript, kKeyTurns * kKeyRounds);
    ReportKey("character", wide.big.character, wide.small.character, count);
    ReportKey("Enter", wide.big.enter, wide.small.enter, count);
    ReportKey("Backspace", wide.big.backspace, wide.small.backspace, count);
  }
  FreeApplication();
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(kSmallScript, std::atoi(argv[1])) : 10000;
  setenv("VANTOREL_DISPLAY", "headless", 1);
  plat::SetFontAliasFile(EDITOR_BENCH_FONTS);
  plat::InitHeadlessDisplay();
  std::printf(
      "Editor, generated script of %d lines (every keyword kind, comments, labels, indents, "
      "passwords) against %d lines\n",
      count, kSmallScript);
  ReportCore(count);
  ReportWindow(count);
  std::printf("%s\n", gAllPassed ? "all targets met" : "some targets missed");
  return 0;
}
