#include "runner/MemoRunLog.h"

#include "runner/LogLine.h"

namespace {

// New log lines reach the memo in batches at most this long after they were logged: appending to the
// memo and painting it cost time in proportion to its text, which a batch pays once.
constexpr unsigned kLogRefreshInterval = 100;

}  // namespace

MemoRunLog::MemoRunLog(TMemo& memo, std::function<void(const std::string& line)> echo)
    : fMemo(memo), fEcho(std::move(echo)), fRefresh(std::make_unique<TTimer>(nullptr)) {
  fRefresh->SetEnabled(false);
  fRefresh->SetInterval(kLogRefreshInterval);
  fRefresh->OnTimer = [this](TObject*) { Flush(); };
}

void MemoRunLog::AddLogLine(const std::string& text) {
  // One logged text is one line whatever bytes it holds: control bytes are shown escaped, so that neither
  // a NUL nor a line break in a listed name or a script line cuts or splits what the history keeps.
  const std::string line = LogLineText(text);
  if (fPendingLines > 0) {
    fPending += "\r\n";
  }
  fPending += line;
  ++fPendingLines;
  if (!fRefresh->Enabled()) {
    fRefresh->SetEnabled(true);
  }
  if (fEcho) {
    fEcho(line);
  }
}

void MemoRunLog::Flush() {
  fRefresh->SetEnabled(false);
  if (fPendingLines == 0) {
    return;
  }
  std::string lines = std::move(fPending);
  fPending.clear();
  fPendingLines = 0;
  // One append of all waiting lines: the memo splits them at their CR LF.
  fMemo.Lines()->Add(lines);
}

void MemoRunLog::Clear() {
  fPending.clear();
  fPendingLines = 0;
  fMemo.Lines()->Clear();
}

std::string MemoRunLog::Text() {
  Flush();
  return fMemo.Lines()->Text();
}
