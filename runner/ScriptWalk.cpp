/*
 * Walks a private copy of a script's lines after indexing its label lines, and before each line
 * processes pending messages and checks the run's abort flag. RunLine turns an ALLPARAMS line into
 * one pass per parameter, and each line or pass goes to the rewriter, keyword recognition, the log
 * echo and the registered handler. Handlers steer the walk through the line index that JumpTo,
 * EndWalk, FindLabel and SkipToEndIf read and set.
 */
#include "runner/ScriptWalk.h"

#include "framework/rtl/SysUtils.h"
#include "script/ScriptArguments.h"
#include "script/StdUnit.h"

namespace {

bool BeginsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

ScriptWalk::ScriptWalk(LineRewriter& rewriter, const CommandTable& commands, const RunState& state,
                       RunLog& log, const CommandLine& commandLine, plat::EventLoop& loop)
    : fRewriter(rewriter),
      fCommands(commands),
      fState(state),
      fLog(log),
      fCommandLine(commandLine),
      fLoop(loop) {}

void ScriptWalk::Run(const TStrings& script) {
  fLines.clear();
  fLines.reserve(static_cast<std::size_t>(script.Count()));
  for (int i = 0; i < script.Count(); ++i) {
    fLines.push_back(script[i]);
  }
  IndexLabels();
  fLineIndex = -1;
  const int count = static_cast<int>(fLines.size());
  for (;;) {
    fLoop.ProcessMessages();
    if (fState.aborted) {
      return;
    }
    ++fLineIndex;
    if (fLineIndex >= count) {
      return;
    }
    ++fLinesWalked;
    RunLine(fLines[static_cast<std::size_t>(fLineIndex)]);
    // Ends the walk as soon as the last line has run or a handler moved the index to the end
    // (EndWalk), without turning the loop again.
    if (fLineIndex >= count - 1) {
      return;
    }
  }
}

// Only lines that begin with ":" can match a label name, which always begins with one.
void ScriptWalk::IndexLabels() {
  fLabels.clear();
  for (std::size_t i = 0; i < fLines.size(); ++i) {
    const std::string trimmed = Trim(fLines[i]);
    if (!trimmed.empty() && trimmed.front() == ':') {
      fLabels.emplace_back(static_cast<int>(i), UpperCase(trimmed));
    }
  }
}

// A line beginning with "ALLPARAMS " (or a tab for the blank) runs its rest once per script parameter,
// with "%%ALLPAR%%" standing for the parameter and "%%NAMEPAR%%" for its file name. Cancel ends the passes
// too: none begins after it.
void ScriptWalk::RunLine(const std::string& rawLine) {
  const std::string line = Trim(rawLine);
  // Both heads are ten characters long, so a line shorter than ten characters can never start
  // ALLPARAMS passes.
  const std::string head = UpperCase(line.substr(0, 10));
  if (head != "ALLPARAMS " && head != "ALLPARAMS\t") {
    RunRewrittenLine(fRewriter.RewriteLine(line));
    return;
  }
  const std::string rest = Trim(line.substr(10));
  // Argument i becomes the reference %%Param(i-1)%%, so argument 2 gives %%Param1%%, which the
  // rewriter then substitutes in that pass.
  for (std::size_t i = 2; i <= fCommandLine.ArgumentCount() && !fState.aborted; ++i) {
    std::string pass =
        ReplaceAllText(rest, "%%ALLPAR%%", "%%Param" + IntToStr(static_cast<std::int64_t>(i - 1)) + "%%");
    pass = ReplaceAllText(pass, "%%NAMEPAR%%", ExtractFileName(ActualFileName(fCommandLine.Argument(i))));
    RunRewrittenLine(fRewriter.RewriteLine(pass));
  }
}

void ScriptWalk::RunRewrittenLine(const std::string& line) {
  ScriptCommand command;
  std::size_t keywordLength = 0;
  command.code = RecognizeCommand(line, keywordLength);
  if (command.code == kCmdNone) {
    return;
  }
  command.line = line;
  command.argument = Trim(line.substr(keywordLength));
  // The echo comes before the handler, so the log shows a command before anything its handler
  // logs; a code without a handler is still echoed.
  Echo(command);
  if (const CommandHandler* handler = fCommands.Find(command.code)) {
    (*handler)(command);
  }
}

void ScriptWalk::Echo(const ScriptCommand& command) {
  switch (command.code) {
    case kCmdIf:
    case kCmdGoto:
      return;
    case kCmdPassword:
      fLog.AddLogLine(" Password <hidden>");
      return;
    case kCmdDialLoginPassword:
      fLog.AddLogLine(" DialLoginPassword <hidden>");
      return;
    case kCmdProxyPassword:
      // The run log lies beside the script: no password goes into it in the clear.
      fLog.AddLogLine(" ProxyPassword <hidden>");
      return;
    default:
      fLog.AddLogLine(" " + command.line);
  }
}

int ScriptWalk::FindLabel(const std::string& name) const {
  std::string wanted = Trim(name);
  if (wanted.empty() || wanted.front() != ':') {
    wanted.insert(0, ":");
  }
  wanted = UpperCase(wanted);
  // Labels match by prefix in file order: ":END" also finds an earlier ":ENDING"; an empty name
  // becomes ":" and finds the first label.
  for (const auto& [index, text] : fLabels) {
    if (BeginsWith(text, wanted)) {
      return index;
    }
  }
  return -1;
}

// Nested IF lines raise the depth so their own ENDIF is passed over: from an IF at 3 with IF at 5,
// ENDIF at 7 and ENDIF at 9, the result is 9. Without a matching ENDIF the result is the line
// count, which ends the walk when jumped to.
int ScriptWalk::SkipToEndIf(int index) const {
  int depth = 0;
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i < fLines.size(); ++i) {
    const std::string line = UpperCase(Trim(fLines[i]));
    if (BeginsWith(line, "IF ") || BeginsWith(line, "IF\t")) {
      ++depth;
    } else if (BeginsWith(line, "ENDIF")) {
      if (depth == 0) {
        return static_cast<int>(i);
      }
      --depth;
    }
  }
  return static_cast<int>(fLines.size());
}
