// The editor's work on a script that does not touch a window, for a generated script of every keyword
// kind, comments, labels, indented lines and passwords:
//  - the syntax check of all lines;
//  - the colouring's classification of every line (which span is painted);
//  - the bytes of the file as saved (password fields protected, CR LF after each line).
// For N lines (default 10,000) and for 100 lines, with the time per line of both as a ratio.
//
//   bench_editor [LINES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/core/Keywords.h"
#include "editor/core/ScriptWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Script(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; lines.size() < static_cast<std::size_t>(count); ++i) {
    const ScriptKeyword& k = kScriptKeywords[static_cast<std::size_t>(i) % kScriptKeywords.size()];
    const std::string keyword(k.checkPrefix);
    if (keyword == "DIALENTRY=") {
      lines.push_back("DialEntry=\"Office\"");
      continue;
    }
    switch (i % 5) {
      case 0:
        lines.push_back(keyword + " \"/pub/file" + std::to_string(i) + ".txt\" \"local.txt\"");
        break;
      case 1:
        lines.push_back("   " + keyword + " \"x\"");
        break;
      case 2:
        lines.push_back("; comment " + std::to_string(i));
        break;
      case 3:
        lines.push_back(":Label" + std::to_string(i));
        break;
      default:
        lines.push_back("Password=\"secret" + std::to_string(i) + "\"");
    }
  }
  return lines;
}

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

struct Figures {
  double check, classify, save;
};

Figures Measure(int count) {
  const std::vector<std::string> lines = Script(count);
  const auto findEntry = [](const std::string& name) { return name == "Office" ? 0 : -1; };
  Figures f{};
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

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
  const Figures big = Measure(count);
  const Figures small = Measure(100);
  const double scale = count / 100.0;
  std::printf("%d lines: check %.3f ms, classification %.3f ms, file bytes %.3f ms\n", count, big.check,
              big.classify, big.save);
  std::printf("100 lines: check %.4f ms, classification %.4f ms, file bytes %.4f ms\n", small.check,
              small.classify, small.save);
  std::printf("per line, %d against 100: check %.2fx, classification %.2fx, file bytes %.2fx\n", count,
              big.check / scale / small.check, big.classify / scale / small.classify,
              big.save / scale / small.save);
  return 0;
}
