#include "bench/editor/WindowBench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/extras/TRECode.h"
#include "editor/ScriptingEditorF.h"
#include "editor/core/ScriptingEditorCore.h"
#include "framework/controls/Forms.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"

namespace editorbench {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs what is pending and paints every window that waits for it.
void PumpAndPaint() {
  plat::MainLoop().ProcessMessages();
  plat::UpdateAllWindows();
}

// The editor's main window over the program folder, shown; scripts are selected by clicking their entry
// in its script list, as the user does.
class MainWindow : public BenchWindow {
 public:
  explicit MainWindow(const std::string& programFolder) {
    fWindow = new TScriptingEditor(Application, programFolder);
    fWindow->Show();
    PumpAndPaint();
  }
  ~MainWindow() override {
    fWindow->Free();
    PumpAndPaint();
  }

  std::string Description() const override {
    RECT client;
    plat::GetClientRect(fWindow->Memo1->Handle(), client);
    return "the main window TScriptingEditor, its script list clicked, its workbench " +
           std::to_string(client.right) + " x " + std::to_string(client.bottom) + " pixels";
  }
  void Select(const std::string& path) override;
  TSRichEdit& Memo() override { return *fWindow->Memo1; }
  ScriptingEditorCore& Core() override { return fWindow->Core(); }

 private:
  TScriptingEditor* fWindow = nullptr;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_editor: %s\n", what.c_str());
  std::exit(1);
}

// Presses a key (with the character it makes, if any) and waits for its repaint; the milliseconds. A key
// that reached the screen with nothing is a broken measurement, not a fast one.
double TimedKey(UINT vk, const char* typed) {
  plat::HeadlessDisplay& display = *plat::CurrentHeadless();
  const int presents = display.Presents();
  const auto start = Clock::now();
  display.KeyDown(vk);
  if (typed != nullptr) {
    display.TypeText(typed);
  }
  display.KeyUp(vk);
  PumpAndPaint();
  const double ms = MsSince(start);
  if (display.Presents() == presents) {
    Fail("a key was not repainted");
  }
  return ms;
}

void MainWindow::Select(const std::string& path) {
  TFileListBox* list = fWindow->fList;
  const int index = list->Items()->IndexOf(path.substr(path.rfind('/') + 1));
  if (index < 0) {
    Fail("the script list does not show " + path);
  }
  const RECT item = list->ItemRect(index);
  plat::CurrentHeadless()->Click(list->ClientToScreen(POINT{item.left + 30, (item.top + item.bottom) / 2}));
}

std::vector<std::string> MemoLines(TSRichEdit& memo) {
  std::vector<std::string> lines;
  for (int i = 0; i < memo.Lines()->Count(); ++i) {
    lines.push_back(memo.Lines()->Get(i));
  }
  return lines;
}

}  // namespace

std::unique_ptr<BenchWindow> MakeBenchWindow(const std::string& programFolder) {
  return std::make_unique<MainWindow>(programFolder);
}

double SelectToPaint(BenchWindow& window, const std::string& path) {
  PumpAndPaint();
  const auto start = Clock::now();
  window.Select(path);
  PumpAndPaint();
  const double ms = MsSince(start);
  if (window.Core().CurrentFile() != path || window.Core().Modified()) {
    Fail("the script was not loaded: " + path);
  }
  // The first line is a keyword line: coloured blue (the caret at its second character takes the format
  // of the first).
  TSRichEdit& memo = window.Memo();
  memo.SetSelStart(1);
  if (memo.SelAttributes()->Color() != clBlue) {
    Fail("the loaded script was not coloured");
  }
  memo.SetCaretLine(0);
  return ms;
}

KeyTimes TimeKeys(BenchWindow& window, const std::vector<int>& lines, int rounds) {
  KeyTimes times;
  TSRichEdit& memo = window.Memo();
  const std::vector<std::string> before = MemoLines(memo);
  memo.SetFocus();
  for (int line : lines) {
    memo.SetCaretLine(line);
    memo.SetCaretColumn(4);
    PumpAndPaint();
    const std::string text = memo.Lines()->Get(line);
    for (int round = 0; round < rounds; ++round) {
      times.character.push_back(TimedKey('X', "x"));
      if (memo.Lines()->Get(line) != text.substr(0, 4) + "x" + text.substr(4)) {
        Fail("the typed character is not in line " + std::to_string(line));
      }
      times.backspace.push_back(TimedKey(VK_BACK, nullptr));
      times.enter.push_back(TimedKey(VK_RETURN, nullptr));
      if (memo.Lines()->Get(line + 1) != text.substr(4)) {
        Fail("Enter did not break line " + std::to_string(line));
      }
      times.backspace.push_back(TimedKey(VK_BACK, nullptr));
    }
  }
  if (!window.Core().Modified()) {
    Fail("the keys did not mark the script modified");
  }
  if (MemoLines(memo) != before) {
    Fail("the keys did not leave the script as it was");
  }
  return times;
}

}  // namespace editorbench
