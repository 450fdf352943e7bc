// The interpreter's walk: from the first line of the script text to the last, an abort or an end of walk,
// each line is rewritten, recognised by its keyword, echoed to the log and handed to the handler its
// family registered for it. Window messages are processed before every line, so Cancel and the timers
// run between lines (and inside the waits of the commands).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/rtl/Classes.h"
#include "platform/core/EventLoop.h"
#include "runner/CommandTable.h"
#include "runner/LineRewriter.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"

class ScriptWalk : public WalkControl {
 public:
  ScriptWalk(LineRewriter& rewriter, const CommandTable& commands, const RunState& state, RunLog& log,
             const CommandLine& commandLine, plat::EventLoop& loop);

  // Walks a private copy of the lines. Exceptions that a command does not catch itself leave the walk.
  void Run(const TStrings& script);

  int LineIndex() const override { return fLineIndex; }
  void JumpTo(int index) override { fLineIndex = index; }
  void EndWalk() override { fLineIndex = static_cast<int>(fLines.size()); }
  int FindLabel(const std::string& name) const override;
  int SkipToEndIf(int index) const override;

  // Lines the walks took (ALLPARAMS counts once), for diagnostics and measurements.
  std::uint64_t LinesWalked() const { return fLinesWalked; }

 private:
  void IndexLabels();
  void RunLine(const std::string& rawLine);
  void RunRewrittenLine(const std::string& line);
  void Echo(const ScriptCommand& command);

  LineRewriter& fRewriter;
  const CommandTable& fCommands;
  const RunState& fState;
  RunLog& fLog;
  const CommandLine& fCommandLine;
  plat::EventLoop& fLoop;
  std::vector<std::string> fLines;
  std::vector<std::pair<int, std::string>> fLabels;  // label lines: index, upper-cased trimmed text
  int fLineIndex = -1;
  std::uint64_t fLinesWalked = 0;
};
