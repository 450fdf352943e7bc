// The run log as the runner window shows it: every line goes at once to an echo (standard output without
// a display) and, with the lines logged in the same tenth of a second, to the window's memo.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/controls/Timer.h"
#include "framework/stdctrls/StdCtrls.h"
#include "runner/RunServices.h"

class MemoRunLog : public RunLog {
 public:
  // echo receives every line as it is added (null: none).
  MemoRunLog(TMemo& memo, std::function<void(const std::string& line)> echo);

  // Appends one line: at once to the echo, and to the memo with the lines logged in the same tenth of a
  // second (Flush). A failure of the memo is ignored.
  void AddLogLine(const std::string& text) override;
  // Appends the lines logged since the last call to the memo.
  void Flush();
  // Empties the memo and forgets the lines not yet in it.
  void Clear();
  // The memo's lines after a flush, each followed by CR LF.
  std::string Text();

 private:
  TMemo& fMemo;
  std::function<void(const std::string& line)> fEcho;
  // Log lines not yet in the memo, joined with CR LF, and their number.
  std::string fPending;
  int fPendingLines = 0;
  std::unique_ptr<TTimer> fRefresh;
};
