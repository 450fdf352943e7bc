// The editor's main window without its window: the state of TScriptingEditor and every operation of its
// buttons, menus, list, workbench and printer, each named by what it does (the window binds its handlers
// to them one to one). It reaches the window only through its seams (Workbench, EditorUi, Launcher,
// ShellIntegration), so the window stays a thin binding and all of this runs without a display.
//
// Change tracking: Modified has one setter, SetModified, which also shows "Changed!" or "..." in status
// panel 1, lights (and blinks) or darkens the light and enables or disables Save. Panel 0 always shows
// CurrentFile. Every change of the text the user makes marks the script modified (typing, keys, insert
// lists, paste, cut, dropped text: the workbench's change event); loading, replacing the text with the
// template or a wizard script, and colouring do not. Modified is cleared only after a successful write,
// or when the user answers No to the save question.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/core/EditorUi.h"
#include "editor/core/HeldBytes.h"
#include "editor/core/Keywords.h"
#include "editor/core/Launcher.h"
#include "editor/core/PageHeading.h"
#include "editor/core/ProgramBuilder.h"
#include "editor/core/ShellIntegration.h"
#include "editor/core/Workbench.h"
#include "script/ScriptEncoding.h"

// Key numbers of KeyDown (the virtual-key numbers) and its shift flags.
namespace editorkeys {
inline constexpr unsigned kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                          kMenu = 0x12, kEscape = 0x1B, kPrior = 0x21, kNext = 0x22, kEnd = 0x23,
                          kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D,
                          kDelete = 0x2E, kF1 = 0x70, kF12 = 0x7B, kPause = 0x13, kCapital = 0x14,
                          kSnapshot = 0x2C, kLWin = 0x5B, kRWin = 0x5C, kApps = 0x5D, kNumLock = 0x90,
                          kScroll = 0x91;
inline constexpr unsigned kShiftHeld = 1, kAltHeld = 2, kCtrlHeld = 4, kMouseHeld = 8;
}  // namespace editorkeys

// The texts the editor asks and reports with.
inline constexpr const char* kAskSaveText =
    "The file has changed...\r\rDo you want to save the changed file?";
inline constexpr const char* kNoLogText = "No log available!";
inline constexpr const char* kApplyRegistryText =
    "  This option will make Skyloft the default application\rfor servicing .FTP script files. \r"
    "  This will make you able to simply Double-click on such a file\rin Explorer to execute it. \r"
    "  Other programs will be able to execute such scripts, like, f.ex., \rWindows Scheduler, etc, "
    "etc...\r\rDo you want to continue?";

struct DropPointXY {
  int x = 0;
  int y = 0;
};

class ScriptingEditorCore {
 public:
  // programFolder ends with "/": the runner, the engine file, "Scripts", "Scripts.txt" and "Wizard.ini"
  // are there. Binds the workbench's change event to TextChanged.
  ScriptingEditorCore(Workbench& workbench, EditorUi& ui, Launcher& launcher, ShellIntegration& shell,
                      std::string programFolder);
  ~ScriptingEditorCore();
  ScriptingEditorCore(const ScriptingEditorCore&) = delete;
  ScriptingEditorCore& operator=(const ScriptingEditorCore&) = delete;

  // --- State ---
  const std::string& CurrentFile() const { return fCurrentFile; }
  bool Modified() const { return fModified; }
  void SetModified(bool modified);
  // The change light: lit and blinking, or dark and still.
  void ShowChangedLight(bool lit);
  bool Reselecting() const { return fReselecting; }
  const std::array<std::string, 12>& ServerNames() const { return fServerNames; }
  const std::vector<std::string>& DialEntries() const { return fDialEntries; }
  bool CheckFailed() const { return fCheck.CheckFailed; }
  int ErrorLine() const { return fCheck.ErrorLine; }
  const std::string& ErrorText() const { return fCheck.ErrorText; }
  DropPointXY DropPoint() const { return fDropPoint; }
  const std::string& ProgramFolder() const { return fProgramFolder; }
  // "Scripts" beside the programs, or the user's own where the program folder is read-only
  // (ScriptsFolderFor).
  const std::string& ScriptsFolder() const { return fScriptsFolder; }
  // Where Add makes the programs of Send-To items and Create proposes one, ending with "/": the program
  // folder, or the folder that holds the user's scripts folder where the program folder is read-only.
  std::string ProgramsFolder() const;
  std::string RunnerPath() const { return fProgramFolder + "ostwick"; }
  std::string EnginePath() const { return fProgramFolder + "Tavenko.bin"; }

  // --- The window's life ---
  // Makes the scripts folder (an error box names the folder and the reason when it cannot be made),
  // fills ServerNames and DialEntries.
  void Initialize(const std::vector<std::string>& dialEntries);
  // Shows the script unmodified and registers the file type on the first run.
  void WindowShown();
  // The save question; false (the window stays open) when the user wanted to save and it failed.
  bool ConfirmClose();
  // Registers ".ftp" unless "Wizard.ini" [Registry] "Done FTP" says it was done; sets that flag once the
  // registration succeeded. A failure is shown in an error box.
  void RegisterOnFirstRun();

  // --- Scripts: load, save, new, delete, run ---
  // The list's selection changed: asks to save, then loads the selected script.
  void SelectionChanged();
  // The step before the text is replaced or the window closes: asks whether to save a modified script,
  // and saves it when the answer is Yes (SaveIfModified). True when the caller may go on: nothing to
  // save, saved, or the user answered No (the changes are no longer tracked); false when the write failed
  // or Save As was cancelled (the script stays modified).
  bool AskToSave();
  // Saves a modified script without asking: to CurrentFile, or through Save As when it has none. True
  // when nothing was unsaved or it was written; false when the write failed or Save As was cancelled (the
  // script stays modified).
  bool SaveIfModified();
  // Writes the workbench to the file, in the encoding the loaded script was stored in; an error box and
  // false when it cannot.
  bool SaveScriptFile(const std::string& fileName);
  // Save: writes a modified script to CurrentFile, or through Save As when it has none. True when the
  // script is saved afterwards (written now, or nothing was unsaved); false when the write failed or
  // Save As was cancelled, and the script stays modified.
  bool Save();
  // Save As; true when the script was written under the chosen name.
  bool SaveAs();
  // New script from the template.
  void NewScript();
  // Run: saves a modified script first and starts nothing when that did not complete.
  void RunScript();
  // Delete the selected script.
  void DeleteScript();
  // View the run log of the selected script (or of CurrentFile when the list selects none).
  void ViewLog();
  // Syntax check of the workbench with its report.
  void CheckScript();
  // Print: the print dialog, then the workbench on the printer.
  void Print();
  // Opens the command help "Scripts.txt".
  void ShowCommandHelp();
  // Asks to save, then replaces the workbench with the script the wizard made (an unsaved new script).
  void RunWizard();
  void ShowAbout();
  // Registers the script file type once the user agreed to it.
  void AskToRegisterFileType();
  // The Power menu opens: enables its items while CurrentFile, trimmed, is not empty.
  void UpdatePowerItems();
  // The Power menu's items, done by ProgramBuilder for CurrentFile: adds a Send-To item with a program
  // built for it in ProgramsFolder, offers each of its Send-To items for removal (deleting the program
  // with it when the editor made it), builds a stand-alone program under a name the user chooses.
  void AddSendToItem();
  void RemoveSendToItems();
  void CreateProgram();
  // The file name of the first Send-To item of the script, or empty.
  std::string FindSendToItem(const std::string& scriptPath);

  // --- Change tracking ---
  // A character typed in the workbench (before it is inserted).
  void CharTyped(char key);
  // A key pressed anywhere in the window (key preview); `shift` holds editorkeys::k*Held flags.
  void KeyDown(unsigned key, unsigned shift);
  // The workbench's text changed.
  void TextChanged();
  // The Edit menu, on the workbench.
  void Copy();
  void Paste();
  void Cut();
  void SelectAll();

  // --- Check and colouring ---
  // Checks the lines into CheckFailed, ErrorLine and ErrorText; the caller clears CheckFailed and
  // ErrorText first.
  void CheckLines(const std::vector<std::string>& lines);
  int FindDialEntry(const std::string& name) const;
  void ColourLine(int index);
  // Colours every line with repainting suspended and leaves the caret at the start of the first line.
  void ColourAllLines();

  // --- Insert lists and the server-type popup ---
  // The workbench was pressed at (x, y) of its own: the insert lists open there (in window coordinates).
  void SetDropPoint(int x, int y);
  // Shows an insert list at the drop point.
  void ShowCommandList();
  void ShowDialEntryList();
  void ShowServerTypeList();
  // Puts the text chosen from an insert list in place of the workbench's selection, hides the list and
  // marks the script modified.
  void InsertCommand(const std::string& text);
  void InsertDialEntry(const std::string& text);
  void InsertServerType(const std::string& text);
  // Hides an insert list (the keyboard left it, or the workbench for the command list).
  void HideDialEntryList();
  void HideServerTypeList();
  void HideCommandList();
  // A server type chosen from the popup menu (the item's tag).
  void ChooseServerType(int tag);

  // --- Printing ---
  // Draws the heading of a new printed page: the date and time and CurrentFile.
  void PrintPageHeading(HeadingCanvas& canvas, int pageWidth);

 private:
  // Registers ".ftp" as the runner's script type; an error box and false when that fails.
  bool RegisterScriptFileType();
  void BindChange();
  // Unbinds the workbench's change event for its lifetime.
  class UnboundChange {
   public:
    explicit UnboundChange(ScriptingEditorCore& core) : fCore(core) { fCore.fWorkbench.SetChangeHandler({}); }
    ~UnboundChange() { fCore.BindChange(); }
    UnboundChange(const UnboundChange&) = delete;
    UnboundChange& operator=(const UnboundChange&) = delete;

   private:
    ScriptingEditorCore& fCore;
  };
  void ShowCurrentFile();
  void ReselectCurrentFile();
  bool LoadIntoWorkbench(const std::string& fileName);
  void ReplaceWorkbench(const std::vector<std::string>& lines);
  void InsertFromList(InsertList list, const std::string& text);
  void OpenText(const std::string& path);

  Workbench& fWorkbench;
  EditorUi& fUi;
  Launcher& fLauncher;
  ShellIntegration& fShell;
  std::string fProgramFolder;
  std::string fScriptsFolder;
  // The Send-To items and stand-alone programs of the scripts.
  ProgramBuilder fPrograms;

  std::string fCurrentFile;
  bool fModified = false;
  bool fReselecting = false;
  bool fColouring = false;
  // The workbench's lines as the last change left them: a change that added lines (a paste) colours
  // them all, not only the caret's.
  int fLineCount = 0;
  std::array<std::string, 12> fServerNames;
  std::vector<std::string> fDialEntries;
  CheckResult fCheck;
  DropPointXY fDropPoint;
  // The bytes of the loaded script the workbench shows otherwise, put back when it is written.
  HeldBytes fHeld;
  // Set when the workbench did not take the loaded text as given: that file is never saved over.
  bool fLoadLost = false;
  // How the loaded script was stored: a script read from UTF-16 is written back as UTF-16 with the same
  // byte-order mark (script/ScriptEncoding.h), a new one as UTF-8.
  ScriptEncoding fEncoding = ScriptEncoding::Bytes;
};

// Whether KeyDown marks the script modified for the key and shift flags. Keys that never change text
// (Escape, which also reaches the window when a menu or box closes, the modifier and lock keys, Pause,
// Print Screen, the Windows and menu keys) never mark it.
bool KeyDownMarksModified(unsigned key, unsigned shift);

// The run log of a script: the script's name with ".History.txt", else a file in its folder whose name
// matches that one without regard to case; empty when there is none.
std::string FindHistoryFile(const std::string& scriptPath);
