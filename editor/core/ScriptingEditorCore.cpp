/*
 * ScriptingEditorCore holds the state of the one open script: file, modified flag, encoding, held
 * NUL lines and last check result. It drives the workbench and the UI from the window's events.
 * Loading unbinds the change handler, maps NUL bytes through HeldBytes and colours all lines;
 * saving writes the lines back through HeldBytes in the loaded encoding. Each command that would
 * drop the text first goes through AskToSave. fReselecting ignores the list event caused by
 * ReselectCurrentFile, and fColouring keeps colouring from re-entering or marking the script;
 * program and Send-To commands go to ProgramBuilder.
 */
#include "editor/core/ScriptingEditorCore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "editor/core/Templates.h"
#include "framework/rtl/IniFiles.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/ShellFileOp.h"
#include "script/ProtectedFields.h"
#include "script/ScriptFile.h"
#include "script/ScriptWriter.h"
#include "script/StdUnit.h"

namespace {

constexpr const char* kChangedText = "Changed!";
constexpr const char* kUnchangedText = "...";

// Runs a step with the guard flag set, clearing it again on every way out.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : fFlag(flag) { fFlag = true; }
  ~FlagScope() { fFlag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& fFlag;
};

std::vector<std::string> TemplateLines() {
  return {kNewScriptTemplate.begin(), kNewScriptTemplate.end()};
}

}  // namespace

bool KeyDownMarksModified(unsigned key, unsigned shift) {
  using namespace editorkeys;
  // The arrow keys and kPrior never change the text.
  if (key == kLeft || key == kRight || key == kUp || key == kDown || key == kPrior) {
    return false;
  }
  for (const unsigned inert : {kEscape, kShift, kControl, kMenu, kPause, kCapital, kSnapshot, kLWin, kRWin,
                               kApps, kNumLock, kScroll}) {
    if (key == inert) {
      return false;
    }
  }
  // Only the modifier bits are kept. Exactly one of Shift, Alt or Ctrl (no mouse button) means a
  // shortcut or a typed character, which CharTyped or the change event handles; Shift+Ctrl is no
  // single one and goes on to the test below.
  const unsigned held = shift & (kShiftHeld | kAltHeld | kCtrlHeld | kMouseHeld);
  if (held == kShiftHeld || held == kAltHeld || held == kCtrlHeld) {
    return false;
  }
  // Any other key marks the script, except Insert, F1 to F12, kNext, End and Home.
  return !(key == kInsert || (key >= kF1 && key <= kF12) || key == kNext || key == kEnd || key == kHome);
}

std::string FindHistoryFile(const std::string& scriptPath) {
  // The exact name is tried first; otherwise the folder is scanned for a regular file whose name
  // matches it ignoring case.
  const std::string history = HistoryFileName(scriptPath);
  if (FileExists(history)) {
    return history;
  }
  const std::string wanted = ExtractFileName(history);
  std::error_code ec;
  const std::string folder = ExtractFileDir(history);
  // With the error code, a missing or unreadable folder yields no entries instead of throwing; a
  // name with no folder is looked for in the current one.
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    if (entry.is_regular_file(ec) && SameText(entry.path().filename().string(), wanted)) {
      return entry.path().string();
    }
  }
  return {};
}

ScriptingEditorCore::ScriptingEditorCore(Workbench& workbench, EditorUi& ui, Launcher& launcher,
                                         ShellIntegration& shell, std::string programFolder)
    : fWorkbench(workbench),
      fUi(ui),
      fLauncher(launcher),
      fShell(shell),
      fProgramFolder(std::move(programFolder)),
      fScriptsFolder(ScriptsFolderFor(fProgramFolder)),
      fPrograms(ui, shell,
                ProgramPlaces{fProgramFolder, ProgramsFolder(), fScriptsFolder, RunnerPath(), EnginePath()}) {
  BindChange();
  // The desktop's viewer started but could not show the file: the editor's own viewer shows it.
  fLauncher.SetOpenFailedHandler([this](const std::string& path) { fUi.ShowTextViewer(path); });
}

ScriptingEditorCore::~ScriptingEditorCore() {
  fWorkbench.SetChangeHandler({});
  fLauncher.SetOpenFailedHandler({});
}

void ScriptingEditorCore::BindChange() {
  fLineCount = fWorkbench.LineCount();
  fWorkbench.SetChangeHandler([this] { TextChanged(); });
}

std::string ScriptingEditorCore::ProgramsFolder() const {
  // For "/opt/x/" with scripts in "/opt/x/Scripts", programs go into "/opt/x/"; for any other
  // scripts folder they go into the folder that holds it.
  return fScriptsFolder == fProgramFolder + "Scripts" ? fProgramFolder : ExtractFilePath(fScriptsFolder);
}

void ScriptingEditorCore::SetModified(bool modified) {
  fModified = modified;
  // Status panel 1 shows "Changed!" or "...", and Save is enabled only while there is something to
  // save.
  fUi.SetStatusText(1, modified ? kChangedText : kUnchangedText);
  ShowChangedLight(modified);
  fUi.SetSaveEnabled(modified);
}

void ScriptingEditorCore::ShowChangedLight(bool lit) {
  fUi.ShowChangedLight(lit);
}

void ScriptingEditorCore::ShowCurrentFile() {
  fUi.SetStatusText(0, fCurrentFile);
}

void ScriptingEditorCore::ReselectCurrentFile() {
  fUi.RefreshList();
  // The flag is set only around the selection, so the list event it raises returns at once in
  // SelectionChanged instead of loading the file again.
  FlagScope reselecting(fReselecting);
  fUi.SelectListFile(fCurrentFile);
}

// --- The window's life ---

void ScriptingEditorCore::Initialize(const std::vector<std::string>& dialEntries) {
  // Scripts hold passwords, only scrambled: the folder the editor makes for them is its owner's alone.
  if (const int error = plat::MakePrivateFolder(fScriptsFolder)) {
    // The list then shows what the folder holds, if anything; the user learns why it stays empty.
    fUi.ErrorBox(
        "The scripts folder \"" + fScriptsFolder + "\" cannot be made: " +
        (error == ENOTDIR ? std::string("a file of that name is in the way") : std::strerror(error)) + ".");
  }
  // The names are copied from the table here; ChooseServerType writes them by tag.
  for (std::size_t i = 0; i < fServerNames.size(); ++i) {
    fServerNames[i] = std::string(kServerNames[i]);
  }
  fDialEntries = dialEntries;
  fReselecting = false;
}

void ScriptingEditorCore::WindowShown() {
  SetModified(false);
  ShowCurrentFile();
  RegisterOnFirstRun();
}

bool ScriptingEditorCore::ConfirmClose() {
  return AskToSave();
}

bool ScriptingEditorCore::RegisterScriptFileType() {
  try {
    fShell.RegisterFileType(".ftp", "FTP scripts", "Vostrelin's FTP Script-vantorel", RunnerPath(),
                            RunnerPath());
  } catch (const Exception& e) {
    fUi.ErrorBox(e.Message());
    return false;
  }
  return true;
}

void ScriptingEditorCore::RegisterOnFirstRun() {
  TIniFile ini(fProgramFolder + "Wizard.ini");
  // The registration is only marked done after it succeeded, so a failed one is tried again on the
  // next start.
  if (ini.ReadBool("Registry", "Done FTP", false)) {
    return;
  }
  if (!RegisterScriptFileType()) {
    return;
  }
  try {
    ini.WriteBool("Registry", "Done FTP", true);
  } catch (const Exception&) {
    // A program folder the user may not write: the next start registers again, which changes nothing.
  }
}

// --- Scripts ---

void ScriptingEditorCore::SelectionChanged() {
  // Set only while ReselectCurrentFile selects the current file, so the list event it raises here
  // is not taken as the user's choice.
  if (fReselecting) {
    return;
  }
  // The user's choice, taken before a Save As of the old text re-selects in the list.
  const std::string selected = fUi.ListFileName();
  if (!AskToSave()) {
    // Cancelled: the list goes back to the file still shown, so list and workbench agree.
    ReselectCurrentFile();
    return;
  }
  // With nothing selected the text stays as it is; only the flag is cleared after the save or
  // discard.
  if (selected.empty()) {
    SetModified(false);
    return;
  }
  {
    WorkbenchUpdate update(fWorkbench);
    // A selected file that does not exist loads nothing, and the list goes back to the current
    // file below.
    if (FileExists(selected) && !LoadIntoWorkbench(selected)) {
      ReselectCurrentFile();
      return;
    }
    ReselectCurrentFile();
    SetModified(false);
    fUi.ProcessMessages();
    // Colouring runs with the change handler bound; fColouring keeps its selection changes from
    // marking the script.
    ColourAllLines();
  }
  SetModified(false);
  ShowCurrentFile();
}

bool ScriptingEditorCore::LoadIntoWorkbench(const std::string& fileName) {
  // Unbound, so that loading neither colours line by line nor marks the script; bound again on every
  // way out.
  UnboundChange unbound(*this);
  try {
    TStringList list;
    ScriptEncoding encoding = ScriptEncoding::Bytes;
    LoadScriptFile(fileName, list, &encoding);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
      lines.push_back(list[i]);
    }
    // Fields are unscrambled before HeldBytes sees the lines, so its map is keyed by the text as
    // shown.
    UnscrambleScriptFields(lines);
    const std::vector<std::string> shown = fHeld.Show(lines);
    fWorkbench.SetLines(shown);
    // The file name and encoding change only after the lines are in, so a load that throws leaves
    // them as they were. fLoadLost is set when the workbench gives back other lines than it was
    // given, and it then blocks saving over this file.
    fCurrentFile = fileName;
    fEncoding = encoding;
    // A workbench that changed the text as it took it would save a script with bytes lost.
    fLoadLost = fWorkbench.Lines() != shown;
  } catch (const Exception& e) {
    fUi.ErrorBox(e.Message());
    return false;
  }
  return true;
}

void ScriptingEditorCore::ReplaceWorkbench(const std::vector<std::string>& lines) {
  WorkbenchUpdate update(fWorkbench);
  {
    // Unbound only for SetLines; the colouring below runs bound, with fColouring guarding it.
    UnboundChange unbound(*this);
    fWorkbench.SetLines(lines);
  }
  // Text from a template or the wizard has no held bytes and no load loss, and it is written as
  // Bytes.
  fHeld.Clear();
  fLoadLost = false;
  fEncoding = ScriptEncoding::Bytes;
  ColourAllLines();
}

bool ScriptingEditorCore::AskToSave() {
  if (!fModified) {
    return true;
  }
  // No clears the flag and lets the caller go on; Yes returns whatever the save gives, false when
  // it fails or Save As is cancelled.
  if (!fUi.Confirm(kAskSaveText, ConfirmButtons::YesNo)) {
    SetModified(false);
    return true;
  }
  return SaveIfModified();
}

bool ScriptingEditorCore::SaveIfModified() {
  if (!fModified) {
    return true;
  }
  // An unnamed script goes to Save As, which picks the file name itself.
  const bool saved = fCurrentFile.empty() ? SaveAs() : SaveScriptFile(fCurrentFile);
  if (saved) {
    SetModified(false);
  }
  return saved;
}

bool ScriptingEditorCore::SaveScriptFile(const std::string& fileName) {
  // Only saving over the loaded file is refused; Save As to another name goes on and then clears
  // fLoadLost.
  if (fLoadLost && fileName == fCurrentFile) {
    fUi.ErrorBox("The script \"" + fileName +
                 "\" holds bytes the workbench could not show; it is not saved over. Save the text under "
                 "another name with Save As.");
    return false;
  }
  try {
    WriteScriptFile(fileName, fHeld.ToWrite(fWorkbench.Lines()), fEncoding);
    return true;
  } catch (const Exception& e) {
    fUi.ErrorBox(e.Message());
    return false;
  }
}

bool ScriptingEditorCore::Save() {
  if (!SaveIfModified()) {
    return false;
  }
  SetModified(false);
  ReselectCurrentFile();
  return true;
}

bool ScriptingEditorCore::SaveAs() {
  std::string chosen;
  if (!fUi.ExecuteSaveDialog(chosen) || chosen.empty()) {
    return false;
  }
  // Only blanks in the file name become underscores, not those in the folder: "/s/my script.ftp"
  // becomes "/s/my_script.ftp".
  std::string name = ExtractFileName(chosen);
  for (char& c : name) {
    if (c == ' ') {
      c = '_';
    }
  }
  const std::string fileName = ExtractFilePath(chosen) + name;
  if (!SaveScriptFile(fileName)) {
    return false;
  }
  fLoadLost = false;  // the new file holds the text as written
  fCurrentFile = fileName;
  ShowCurrentFile();
  SetModified(false);
  ReselectCurrentFile();
  return true;
}

void ScriptingEditorCore::NewScript() {
  if (!AskToSave()) {
    return;
  }
  fCurrentFile.clear();
  ShowCurrentFile();
  ReselectCurrentFile();
  // A new script counts as changed, so leaving it asks to save even if nothing was typed.
  SetModified(true);
  ReplaceWorkbench(TemplateLines());
}

void ScriptingEditorCore::RunScript() {
  // A changed script is saved first so the runner reads what is shown; a failed or cancelled save
  // stops the run.
  if (fModified && !Save()) {
    return;
  }
  const std::string selected = fUi.ListFileName();
  // The list's selection wins over the current file; with neither, the runner gets an empty script
  // argument.
  fLauncher.StartRunner(RunnerPath(), selected.empty() ? fCurrentFile : selected);
}

void ScriptingEditorCore::DeleteScript() {
  const std::string selected = fUi.ListFileName();
  if (selected.empty() ||
      !fUi.Confirm("Delete script: \"" + ExtractFileName(selected) + "\"?", ConfirmButtons::YesNo)) {
    return;
  }
  // A failed delete leaves the current file, the flag and the list as they were.
  if (!DeleteFile(selected)) {
    return;
  }
  fCurrentFile.clear();
  ShowCurrentFile();
  SetModified(false);
  ReselectCurrentFile();
}

void ScriptingEditorCore::OpenText(const std::string& path) {
  // The desktop viewer is tried first. The editor's own viewer opens at once when none could be
  // started, and later through the open-failed handler when a started one fails.
  if (!fLauncher.OpenTextFile(path)) {
    fUi.ShowTextViewer(path);
  }
}

void ScriptingEditorCore::ViewLog() {
  const std::string selected = fUi.ListFileName();
  const std::string script = selected.empty() ? fCurrentFile : selected;
  // No script or no log file found next to it gives the information box instead.
  const std::string log = script.empty() ? std::string() : FindHistoryFile(script);
  if (log.empty()) {
    fUi.Information(kNoLogText);
    return;
  }
  OpenText(log);
}

void ScriptingEditorCore::ShowCommandHelp() {
  OpenText(fProgramFolder + "Scripts.txt");
}

void ScriptingEditorCore::CheckScript() {
  // The result is reset because CheckScriptLines does nothing on a result that has already failed.
  fCheck = CheckResult{};
  CheckLines(fWorkbench.Lines());
  if (!fCheck.CheckFailed) {
    fUi.Information(kCheckPassedText);
    return;
  }
  const std::string line = fWorkbench.Line(fCheck.ErrorLine);
  fWorkbench.SetCaretLine(fCheck.ErrorLine);
  fWorkbench.SelectInLine(fCheck.ErrorLine, 0, static_cast<int>(line.size()));
  fUi.Information(CheckFailureText(fCheck, line));
  // The box gave the keyboard back to whatever had it (the script list, often): the correction is typed
  // in the workbench, on the selected line.
  fWorkbench.Focus();
}

void ScriptingEditorCore::Print() {
  if (fUi.ExecutePrintDialog()) {
    fUi.PrintWorkbench();
  }
}

void ScriptingEditorCore::RunWizard() {
  if (!AskToSave()) {
    return;
  }
  const std::optional<std::vector<std::string>> script = fUi.RunScriptWizard();
  if (script) {
    ReplaceWorkbench(*script);
  }
  fCurrentFile.clear();
  ShowCurrentFile();
  ReselectCurrentFile();
  SetModified(true);
}

void ScriptingEditorCore::ShowAbout() {
  fUi.ShowAbout();
}

void ScriptingEditorCore::AskToRegisterFileType() {
  if (!fUi.Confirm(kApplyRegistryText, ConfirmButtons::YesNo)) {
    return;
  }
  RegisterScriptFileType();
}

void ScriptingEditorCore::UpdatePowerItems() {
  // The items are enabled only for a script with a file name; a name of blanks counts as none.
  fUi.SetPowerItemsEnabled(!Trim(fCurrentFile).empty());
}

// --- Send-To items and stand-alone programs ---

std::string ScriptingEditorCore::FindSendToItem(const std::string& scriptPath) {
  return fPrograms.FindSendToItem(scriptPath);
}

void ScriptingEditorCore::AddSendToItem() {
  fPrograms.AddSendToItem(fCurrentFile, fWorkbench.Lines());
}

void ScriptingEditorCore::RemoveSendToItems() {
  fPrograms.RemoveSendToItems(fCurrentFile);
}

void ScriptingEditorCore::CreateProgram() {
  fPrograms.CreateProgram(fCurrentFile);
}

// --- Change tracking ---

void ScriptingEditorCore::CharTyped(char key) {
  // A character that goes into the text, or Backspace, Tab and Enter; other control characters (Escape,
  // Ctrl+C) change nothing, and those that do change the text (Ctrl+V, Ctrl+X) mark it through the
  // change event.
  const auto c = static_cast<unsigned char>(key);
  // 'a' (0x61), Tab and Enter mark the script; Escape (0x1B), Ctrl+C (0x03) and DEL (0x7F) do not.
  if ((c >= 0x20 && c != 0x7F) || c == '\b' || c == '\t' || c == '\r' || c == '\n') {
    SetModified(true);
  }
  const int line = fWorkbench.CaretLine();
  // The line is upper-cased and its blanks are removed, so "  servertype =" pops the menu; any
  // text after "=" stops it.
  if (RemoveBlanks(UpperCase(fWorkbench.Line(line))) == "SERVERTYPE=") {
    fUi.PopupServersMenu();
  }
}

void ScriptingEditorCore::KeyDown(unsigned key, unsigned shift) {
  if (KeyDownMarksModified(key, shift)) {
    SetModified(true);
  }
}

void ScriptingEditorCore::TextChanged() {
  // Changes caused by colouring come through here too and are ignored.
  if (fColouring) {
    return;
  }
  SetModified(true);
  // Text pasted or inserted ends at the caret: the lines it added above it are coloured with it (the
  // clipboard carries plain text, not the colours the lines had where they were copied).
  const int caret = fWorkbench.CaretLine();
  const int first = std::max(0, caret - std::max(0, fWorkbench.LineCount() - fLineCount));
  // Remembered for the next change's count.
  fLineCount = fWorkbench.LineCount();
  if (first == caret) {
    ColourLine(caret);  // a keystroke: no repaint suspended for a line that takes no colour
    return;
  }
  WorkbenchUpdate update(fWorkbench);
  for (int line = first; line <= caret; ++line) {
    ColourLine(line);
  }
}

void ScriptingEditorCore::Copy() {
  fWorkbench.CopyToClipboard();
}

void ScriptingEditorCore::Paste() {
  fWorkbench.PasteFromClipboard();
}

void ScriptingEditorCore::Cut() {
  fWorkbench.CutToClipboard();
}

void ScriptingEditorCore::SelectAll() {
  fWorkbench.SelectAll();
}

// --- Check and colouring ---

void ScriptingEditorCore::CheckLines(const std::vector<std::string>& lines) {
  CheckScriptLines(
      lines, [this](const std::string& name) { return FindDialEntry(name); }, fCheck);
}

int ScriptingEditorCore::FindDialEntry(const std::string& name) const {
  for (std::size_t i = 0; i < fDialEntries.size(); ++i) {
    if (fDialEntries[i] == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ScriptingEditorCore::ColourLine(int index) {
  // Selecting and colouring below raise change events that would call back here through
  // TextChanged; the flag stops that.
  if (fColouring || index < 0 || index >= fWorkbench.LineCount()) {
    return;
  }
  FlagScope colouring(fColouring);
  const std::string line = fWorkbench.Line(index);
  const LineClass what = ClassifyLine(line);
  // Empty and unknown lines are not touched, so they keep whatever formatting they had.
  if (what.kind == LineKind::Empty || what.kind == LineKind::Unknown) {
    return;
  }
  WorkbenchUpdate update(fWorkbench);
  // Colouring moves the selection, so the caret is saved here and put back at the end with nothing
  // selected.
  const int caret = fWorkbench.SelStart();
  if (what.kind == LineKind::Comment) {
    fWorkbench.SelectInLine(index, 0, static_cast<int>(line.size()));
    fWorkbench.SetSelColour(kInkRed);
  } else {
    fWorkbench.SelectInLine(index, what.start, what.length);
    fWorkbench.SetSelColour(kInkBlue);
    fWorkbench.SetSelBold(true);
    const int end = what.start + what.length;
    // The rest of the line is reset to plain text, so characters typed after a keyword are not
    // painted blue and bold.
    fWorkbench.SelectInLine(index, end, static_cast<int>(line.size()) - end);
    fWorkbench.SetSelColour(kInkWindowText);
    fWorkbench.SetSelBold(false);
  }
  fWorkbench.SetSelLength(0);
  fWorkbench.SetSelStart(caret);
}

void ScriptingEditorCore::ColourAllLines() {
  WorkbenchUpdate update(fWorkbench);
  const int count = fWorkbench.LineCount();
  for (int i = 0; i < count; ++i) {
    fWorkbench.SetCaretLine(i);
    ColourLine(i);
  }
  fWorkbench.SetCaretLine(0);
}

// --- Insert lists and the server-type popup ---

void ScriptingEditorCore::SetDropPoint(int x, int y) {
  // Turns a position within the workbench into window coordinates by adding the left pane's width
  // and the top bar's height.
  fDropPoint = {x + fUi.LeftPaneWidth(), y + fUi.TopBarHeight()};
}

void ScriptingEditorCore::ShowCommandList() {
  fUi.ShowInsertList(InsertList::Commands, fDropPoint.x, fDropPoint.y);
}

void ScriptingEditorCore::ShowDialEntryList() {
  fUi.ShowInsertList(InsertList::DialEntries, fDropPoint.x, fDropPoint.y);
}

void ScriptingEditorCore::ShowServerTypeList() {
  fUi.ShowInsertList(InsertList::ServerTypes, fDropPoint.x, fDropPoint.y);
}

void ScriptingEditorCore::InsertFromList(InsertList list, const std::string& text) {
  fWorkbench.ReplaceSelection(text);
  fUi.HideInsertList(list);
  SetModified(true);
}

void ScriptingEditorCore::InsertCommand(const std::string& text) {
  InsertFromList(InsertList::Commands, text);
}

void ScriptingEditorCore::InsertDialEntry(const std::string& text) {
  InsertFromList(InsertList::DialEntries, text);
}

void ScriptingEditorCore::InsertServerType(const std::string& text) {
  InsertFromList(InsertList::ServerTypes, text);
}

void ScriptingEditorCore::HideDialEntryList() {
  fUi.HideInsertList(InsertList::DialEntries);
}

void ScriptingEditorCore::HideServerTypeList() {
  fUi.HideInsertList(InsertList::ServerTypes);
}

void ScriptingEditorCore::HideCommandList() {
  fUi.HideInsertList(InsertList::Commands);
}

void ScriptingEditorCore::ChooseServerType(int tag) {
  // Tags outside the server name table are ignored.
  if (tag < 0 || tag >= static_cast<int>(fServerNames.size())) {
    return;
  }
  const int index = fWorkbench.CaretLine();
  const std::string line = fWorkbench.Line(index);
  const std::size_t equals = line.find('=');
  // The keyword keeps its indentation and the case it was typed in but loses the blanks in it
  // ("ServerType =" would be no keyword to the check or the runner).
  std::string kept;
  if (equals != std::string::npos) {
    // The indentation is the leading spaces, at most up to the "=". "  Server Type = old" keeps "
    // ", gives "ServerType=", then the quoted name, and the old value is dropped.
    const std::size_t indent = std::min(line.find_first_not_of(' '), equals);
    kept = line.substr(0, indent) + RemoveBlanks(line.substr(indent, equals + 1 - indent));
  }
  // A line without "=" is replaced by the quoted name alone.
  fWorkbench.SetLine(index, kept + Quoted(fServerNames[static_cast<std::size_t>(tag)]));
  ColourLine(index);
}

// --- Printing ---

void ScriptingEditorCore::PrintPageHeading(HeadingCanvas& canvas, int pageWidth) {
  // The time is taken at each call, so it shows when that page's heading was drawn.
  DrawPageHeading(canvas, pageWidth, HeadingDateTime(Now()), fCurrentFile);
}
