#include "bench/editor/WindowBench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "components/extras/TRECode.h"
#include "editor/core/ScriptingEditorCore.h"
#include "editor/windows/RichEditWorkbench.h"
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

// The window's side of the core for the workbench alone: the list is the selected path, and every
// question is answered No.
class BenchUi : public EditorUi {
 public:
  bool Confirm(const std::string&, ConfirmButtons) override { return false; }
  void Information(const std::string&) override {}
  void ErrorBox(const std::string&) override {}
  void SetStatusText(int, const std::string&) override {}
  void ShowChangedLight(bool) override {}
  void SetSaveEnabled(bool) override {}
  void SetPowerItemsEnabled(bool) override {}
  void RefreshList() override {}
  std::string ListFileName() const override { return fSelected; }
  void SelectListFile(const std::string& path) override { fSelected = path; }
  int LeftPaneWidth() const override { return 106; }
  int TopBarHeight() const override { return 33; }
  bool ExecuteSaveDialog(std::string&) override { return false; }
  bool ExecutePrintDialog() override { return false; }
  void PrintWorkbench() override {}
  bool ExecuteProgramSaveDialog(const std::string&, std::string&) override { return false; }
  bool AskSendToDescription(std::string&) override { return false; }
  void PopupServersMenu() override {}
  void ShowInsertList(InsertList, int, int) override {}
  void HideInsertList(InsertList) override {}
  std::optional<std::vector<std::string>> RunScriptWizard() override { return std::nullopt; }
  void ShowAbout() override {}
  void ShowTextViewer(const std::string&) override {}
  void ShowPleaseWait() override {}
  void TickPleaseWait() override {}
  void HidePleaseWait() override {}
  void ProcessMessages() override { Application->ProcessMessages(); }

 private:
  std::string fSelected;
};

class NoLauncher : public Launcher {
 public:
  bool StartRunner(const std::string&, const std::string&) override { return false; }
  bool OpenTextFile(const std::string&) override { return false; }
};

class NoShell : public ShellIntegration {
 public:
  void RegisterFileType(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) override {}
  bool CopyEngine(const std::string&, const std::string&) override { return false; }
  void WriteSendToItem(const SendToItem&) override {}
  std::vector<SendToItem> SendToItems() override { return {}; }
  bool DeleteSendToItem(const SendToItem&) override { return false; }
};

unsigned ShiftFlags(TShiftState shift) {
  return (shift.Contains(ssShift) ? editorkeys::kShiftHeld : 0) |
         (shift.Contains(ssAlt) ? editorkeys::kAltHeld : 0) |
         (shift.Contains(ssCtrl) ? editorkeys::kCtrlHeld : 0);
}

// The workbench as the main window sets it up (Courier New 13 pixels, its background, both scroll bars,
// the selection kept when unfocused) filling a form of the window's size, with the core bound to it the
// way the window binds it: the form previews keys, the workbench's typed characters and changes go to the
// core. Status bar, light and list are the small double above.
class WorkbenchWindow : public BenchWindow {
 public:
  explicit WorkbenchWindow(const std::string& programFolder) {
    fForm = new TForm(Application);
    fForm->SetBounds(0, 0, 800, 600);
    fForm->SetKeyPreview(true);
    fMemo = new TSRichEdit(fForm);
    fMemo->SetParent(fForm);
    fMemo->SetAlign(alClient);
    fMemo->SetScrollBars(ssBoth);
    fMemo->SetHideSelection(false);
    fMemo->SetColor(static_cast<TColor>(RGB(236, 251, 255)));
    fMemo->Font()->SetName("Courier New");
    fMemo->Font()->SetHeight(-13);
    fBench = std::make_unique<RichEditWorkbench>(*fMemo);
    fCore = std::make_unique<ScriptingEditorCore>(*fBench, fUi, fLauncher, fShell, programFolder);
    fForm->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
      fCore->FormKeyDown(key, ShiftFlags(shift));
    };
    fMemo->OnKeyPress = [this](TObject*, char& key) { fCore->Memo1KeyPress(key); };
    fCore->FormCreate({"Office"});
    fForm->Show();
    fCore->FormShow();
    fMemo->SetFocus();
    PumpAndPaint();
  }
  ~WorkbenchWindow() override {
    fCore.reset();
    fBench.reset();
    fForm->Free();
    PumpAndPaint();
  }

  std::string Description() const override {
    return "the core over RichEditWorkbench on a TSRichEdit filling an 800 x 600 form; status bar, light "
           "and script list are a no-op double of EditorUi";
  }
  void Select(const std::string& path) override {
    fUi.SelectListFile(path);
    fCore->fListChange();
  }
  TSRichEdit& Memo() override { return *fMemo; }
  ScriptingEditorCore& Core() override { return *fCore; }

 private:
  TForm* fForm = nullptr;
  TSRichEdit* fMemo = nullptr;
  std::unique_ptr<RichEditWorkbench> fBench;
  BenchUi fUi;
  NoLauncher fLauncher;
  NoShell fShell;
  std::unique_ptr<ScriptingEditorCore> fCore;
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

std::vector<std::string> MemoLines(TSRichEdit& memo) {
  std::vector<std::string> lines;
  for (int i = 0; i < memo.Lines()->Count(); ++i) {
    lines.push_back(memo.Lines()->Get(i));
  }
  return lines;
}

}  // namespace

std::unique_ptr<BenchWindow> MakeBenchWindow(const std::string& programFolder) {
  return std::make_unique<WorkbenchWindow>(programFolder);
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
