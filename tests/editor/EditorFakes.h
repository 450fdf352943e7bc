// Small doubles of the editor core's seams: a workbench in memory that keeps a format per character the
// way the rich edit does, a window that answers its questions and dialogs from queues and records what
// it was told, a launcher that records, and a shell that copies for real and writes real desktop entries.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/EditorUi.h"
#include "editor/core/Launcher.h"
#include "editor/core/ShellIntegration.h"
#include "editor/core/Workbench.h"

namespace editortest {

struct CharFormat {
  InkColour colour = kInkWindowText;
  bool bold = false;
  bool operator==(const CharFormat&) const = default;
};

// Positions count a line break as two characters (CR LF), as the rich edit does. New text takes the
// format of the character before it within its line (the default format at a line's start); the change
// event fires after every change of the text, never for formats or the selection.
class FakeWorkbench : public Workbench {
 public:
  int LineCount() const override { return static_cast<int>(fLines.size()); }
  std::string Line(int index) const override;
  std::vector<std::string> Lines() const override { return fLines; }
  void SetLines(const std::vector<std::string>& lines) override;
  void SetLine(int index, const std::string& text) override;

  int CaretLine() const override;
  void SetCaretLine(int index) override;
  int SelStart() const override { return fSelStart; }
  void SetSelStart(int position) override;
  int SelLength() const override { return fSelLength; }
  void SetSelLength(int length) override { fSelLength = length; }
  void SelectInLine(int index, int column, int length) override;
  void ReplaceSelection(const std::string& text) override;

  void SetSelColour(InkColour colour) override;
  void SetSelBold(bool bold) override;

  void BeginUpdate() override { ++fUpdateDepth; }
  void EndUpdate() override { --fUpdateDepth; }
  void SetChangeHandler(std::function<void()> handler) override { fOnChange = std::move(handler); }

  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override { ReplaceSelection(fClipboard); }
  void SelectAll() override;
  void Focus() override {
    if (onFocus) {
      onFocus();
    }
  }

  // --- For the tests ---
  // Called when the workbench is asked to take the keyboard.
  std::function<void()> onFocus;
  int UpdateDepth() const { return fUpdateDepth; }
  bool ChangeBound() const { return static_cast<bool>(fOnChange); }
  std::string& Clipboard() { return fClipboard; }
  CharFormat FormatAt(int line, int column) const { return fFormats[line][column]; }
  // The line's formats as runs "colour/bold x count", e.g. "B*3 K6" (B blue, R red, K window text,
  // "*" bold).
  std::string Runs(int line) const;
  // Puts the caret at a line and column.
  void PlaceCaret(int line, int column) { SetSelStart(LineStart(line) + column); }
  int CaretColumn() const { return fSelStart - LineStart(CaretLine()); }

 private:
  int LineStart(int index) const;
  // Line and column of a position (clamped to the text).
  std::pair<int, int> Locate(int position) const;
  void ApplyToSelection(const std::function<void(CharFormat&)>& change);
  void Changed();

  std::vector<std::string> fLines{""};
  std::vector<std::vector<CharFormat>> fFormats{{}};
  int fSelStart = 0;
  int fSelLength = 0;
  int fUpdateDepth = 0;
  std::function<void()> fOnChange;
  std::string fClipboard;
};

// The script list shows the "*.ftp" files (any case) of one folder, sorted.
class FakeUi : public EditorUi {
 public:
  explicit FakeUi(std::string listFolder) : fListFolder(std::move(listFolder)) { RefreshList(); }

  bool Confirm(const std::string& text, ConfirmButtons buttons) override;
  void Information(const std::string& text) override { informations.push_back(text); }
  void ErrorBox(const std::string& text) override { errors.push_back(text); }
  void SetStatusText(int panel, const std::string& text) override { status[panel] = text; }
  void ShowChangedLight(bool lit) override { light = lit; }
  void SetSaveEnabled(bool enabled) override { saveEnabled = enabled; }
  void SetPowerItemsEnabled(bool enabled) override { powerEnabled = enabled; }
  void RefreshList() override;
  std::string ListFileName() const override { return selected; }
  void SelectListFile(const std::string& path) override;
  int LeftPaneWidth() const override { return 106; }
  int TopBarHeight() const override { return 33; }
  bool ExecuteSaveDialog(std::string& fileName) override;
  bool ExecutePrintDialog() override { return printAnswer; }
  void PrintWorkbench() override { ++prints; }
  bool ExecuteProgramSaveDialog(const std::string& initialDir, std::string& fileName) override;
  bool AskSendToDescription(std::string& description) override;
  void PopupServersMenu() override { ++serverPopups; }
  void ShowInsertList(InsertList list, int x, int y) override;
  void HideInsertList(InsertList list) override { hidden.push_back(list); }
  std::optional<std::vector<std::string>> RunScriptWizard() override { return wizardResult; }
  void ShowAbout() override { ++abouts; }
  void ShowTextViewer(const std::string& path) override { viewed.push_back(path); }
  void ShowPleaseWait() override { pleaseWaitShown = true; }
  void TickPleaseWait() override { ++ticks; }
  void HidePleaseWait() override { pleaseWaitShown = false; }
  void ProcessMessages() override {}

  // Answers, taken from the front; an empty queue answers No / Cancel.
  std::deque<bool> confirmAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<std::optional<std::string>> descriptionAnswers;
  std::optional<std::vector<std::string>> wizardResult;
  bool printAnswer = false;
  // Called when SelectListFile changes the selection, as the list's change event is.
  std::function<void()> onSelectionChange;

  // What the window was told.
  std::vector<std::string> questions;
  std::vector<std::string> informations;
  std::vector<std::string> errors;
  std::string status[2];
  bool light = false;
  bool saveEnabled = false;
  bool powerEnabled = false;
  std::vector<std::string> listed;
  std::string selected;
  std::string programDialogDir, programDialogName;
  std::vector<std::string> popups;  // "list x y"
  std::vector<InsertList> hidden;
  int serverPopups = 0;
  int prints = 0;
  int abouts = 0;
  int ticks = 0;
  bool pleaseWaitShown = false;
  std::vector<std::string> viewed;

 private:
  std::string fListFolder;
};

class FakeLauncher : public Launcher {
 public:
  bool StartRunner(const std::string& runner, const std::string& script) override;
  bool OpenTextFile(const std::string& path) override;

  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> opened;
  bool hasViewer = true;
  // Called when the runner is started (to see what was on disk at that moment).
  std::function<void()> onRun;
};

// Registers through the real routine; copies the engine with std::filesystem (answering the overwrite
// question from `overwrite`); writes Send-To items as desktop entries the way the shortcut component does.
class FakeShell : public DesktopShellIntegration {
 public:
  bool CopyEngine(const std::string& source, const std::string& target) override;
  void WriteSendToItem(const SendToItem& item) override;
  void RegisterFileType(const std::string& extension, const std::string& typeName,
                        const std::string& description, const std::string& command,
                        const std::string& iconPath) override;

  bool overwrite = false;
  bool registerForReal = false;
  std::vector<std::vector<std::string>> registrations;
};

}  // namespace editortest
