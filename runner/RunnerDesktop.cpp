#include "runner/RunnerDesktop.h"

#include <unistd.h>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/Dialogs.h"
#include "platform/core/Check.h"
#include "platform/core/EventLoop.h"
#include "platform/window/Window.h"

namespace {

// Counts the boxes open, nested ones included.
class OpenBox {
 public:
  explicit OpenBox(int& count) : fCount(count) { ++fCount; }
  ~OpenBox() { --fCount; }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;

 private:
  int& fCount;
};

}  // namespace

void FormDesktop::ShowMessage(const std::string& text) {
  OpenBox open(fOpenBoxes);
  ::ShowMessage(text);
}

bool FormDesktop::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  OpenBox open(fOpenBoxes);
  return ::InputQuery(caption, prompt, value);
}

// While a box runs its modal loop, every other top-level window is disabled: the visible windows that
// are still enabled are the box (and what it opened). Each is sent WM_CLOSE through the queue, so that it
// goes from inside its own loop.
void FormDesktop::CloseBoxes() {
  if (fOpenBoxes == 0) {
    return;
  }
  const TCustomForm* mainForm = Application->MainForm();
  const HWND mainWindow = mainForm != nullptr ? mainForm->WindowHandle() : nullptr;
  for (HWND window : plat::GetTopLevelWindows()) {
    if (window != mainWindow && plat::IsWindowVisible(window) && plat::IsWindowEnabled(window)) {
      plat::MainLoop().PostMessage(window, WM_CLOSE, 0, 0);
    }
  }
}

void FormDesktop::Minimize() {
  Application->Minimize();
}

void FormDesktop::Restore() {
  Application->Restore();
}

HeadlessDesktop::HeadlessDesktop() : HeadlessDesktop(stdin, stderr, isatty(STDIN_FILENO) == 1) {}

HeadlessDesktop::HeadlessDesktop(std::FILE* input, std::FILE* errors, bool inputIsTerminal)
    : fInput(input), fErrors(errors), fInputIsTerminal(inputIsTerminal) {
  OSTWICK_CHECK(fInput != nullptr && fErrors != nullptr, "a headless desktop is given both of its streams");
}

void HeadlessDesktop::ShowMessage(const std::string& text) {
  std::fprintf(fErrors, "%s\n", text.c_str());
  std::fflush(fErrors);
}

bool HeadlessDesktop::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  if (!fInputIsTerminal) {
    return false;
  }
  std::fprintf(fErrors, "%s %s ", caption.c_str(), prompt.c_str());
  std::fflush(fErrors);
  std::string line;
  int c = 0;
  while ((c = std::fgetc(fInput)) != EOF && c != '\n') {
    if (line.size() < kMaxInputLength) {
      line += static_cast<char>(c);
    }
  }
  if (c == EOF && line.empty()) {
    return false;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  value = line;
  return true;
}
