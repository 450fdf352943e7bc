/*
 * ProgramBuilder carries out the Send-To and program commands for a copied script path; a blank
 * path does nothing. The dialogs come first, and a program is only built inside a progress window.
 * BuildProgram copies the engine, sets mode 0755 and patches the script path, then the runner
 * path; a failed patch removes the copy. AddSendToItem writes the desktop item only after a
 * successful build and removes the program if that write throws. RemoveSendToItems deletes a
 * program only when IsOwnProgram accepts its target.
 */
#include "editor/core/ProgramBuilder.h"

#include <utility>

#include "editor/core/EnginePatch.h"
#include "editor/core/SendTo.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/ShellFileOp.h"
#include "script/StdUnit.h"

namespace {

// The progress window for its lifetime.
class PleaseWaitScope {
 public:
  explicit PleaseWaitScope(EditorUi& ui) : fUi(ui) {
    // Messages are processed right after showing, so the window can appear before the copy and
    // patches hold the thread.
    fUi.ShowPleaseWait();
    fUi.ProcessMessages();
  }
  ~PleaseWaitScope() {
    // Runs on every way out of the scope, including the early return after a failed build.
    fUi.HidePleaseWait();
    fUi.ProcessMessages();
  }
  PleaseWaitScope(const PleaseWaitScope&) = delete;
  PleaseWaitScope& operator=(const PleaseWaitScope&) = delete;

 private:
  EditorUi& fUi;
};

std::string PatchFailureText(PatchResult result, const std::string& value) {
  if (result == PatchResult::TooLong) {
    return "The path " + value + " is too long to be written into the program.";
  }
  return "The engine file holds no place for the path " + value + ".";
}

}  // namespace

ProgramBuilder::ProgramBuilder(EditorUi& ui, ShellIntegration& shell, ProgramPlaces places)
    : fUi(ui), fShell(shell), fPlaces(std::move(places)) {}

std::string ProgramBuilder::FindSendToItem(const std::string& scriptPath) {
  for (const SendToItem& item : fShell.SendToItems()) {
    if (SendToItemOfScript(item, scriptPath)) {
      return item.fileName;
    }
  }
  return {};
}

bool ProgramBuilder::BuildProgram(const std::string& program, const std::string& scriptPath) {
  // A failed copy returns at once with no error box of its own, and no file is removed here.
  if (!fShell.CopyEngine(fPlaces.enginePath, program)) {
    return false;
  }
  // The patches call this at search positions divisible by 1000, so the progress window's ticker
  // moves during the scan.
  const auto tick = [this] { fUi.TickPleaseWait(); };
  const std::string script = Quoted(StripQuotes(scriptPath));
  const std::string runner = Quoted(fPlaces.runnerPath);
  try {
    // A throw from here or from either patch lands in the catch below, which deletes the half-made
    // program.
    plat::SetPermissions(program, 0755);
    PatchResult result = PatchScriptPath(program, script, tick);
    fUi.ProcessMessages();
    if (result != PatchResult::Patched) {
      // MarkerNotFound and TooLong go through the same catch as an I/O error, so the copy is
      // removed either way.
      throw Exception(PatchFailureText(result, script));
    }
    // The runner is patched only after the script path went in.
    result = PatchRunnerPath(program, runner, tick);
    if (result != PatchResult::Patched) {
      throw Exception(PatchFailureText(result, runner));
    }
  } catch (const Exception& e) {
    plat::RemoveFile(program);
    fUi.ErrorBox(e.Message());
    return false;
  }
  return true;
}

void ProgramBuilder::AddSendToItem(std::string script, const std::vector<std::string>& lines) {
  // A path made only of blanks counts as none.
  if (Trim(script).empty()) {
    return;
  }
  const std::string existing = FindSendToItem(script);
  if (!existing.empty()) {
    // The first matching item's file name is appended to the text.
    fUi.ErrorBox(kAlreadyActiveText + existing);
    return;
  }
  // A script that uses parameters skips the question; any other needs Yes.
  if (!ScriptUsesParameters(lines) && !fUi.Confirm(kNoParametersText, ConfirmButtons::YesCancel)) {
    return;
  }
  std::string description;
  // The description names the new program in the program folder; the dialog refuses unusable ones, and
  // so does this, whoever answered it.
  if (!fUi.AskSendToDescription(description) || !DescriptionAcceptable(description)) {
    return;
  }
  PleaseWaitScope wait(fUi);
  // The description is appended to programsFolder, which ends with "/": "/p/" and "Upload" give
  // "/p/Upload".
  const std::string program = fPlaces.programsFolder + description;
  if (!BuildProgram(program, script)) {
    return;
  }
  SendToItem item;
  item.name = description;
  item.comment = SendToComment(description, script);
  item.target = program;
  item.workingDir = fPlaces.scriptsFolder;
  try {
    fShell.WriteSendToItem(item);
  } catch (const Exception& e) {
    // The item could not be written, so the program just built would have no item; it is removed.
    plat::RemoveFile(program);
    fUi.ErrorBox(e.Message());
  }
}

bool ProgramBuilder::IsProgramFolder(const std::string& folder) const {
  const std::string resolved = plat::ResolvedPath(folder);
  // A path that resolves to empty never matches, even when a configured folder also resolves to
  // empty.
  return !resolved.empty() && (resolved == plat::ResolvedPath(fPlaces.programFolder) ||
                               resolved == plat::ResolvedPath(fPlaces.programsFolder));
}

bool ProgramBuilder::IsOwnProgram(const std::string& target) const {
  if (target.empty() || !plat::IsRegularFile(target)) {
    return false;
  }
  return IsProgramFolder(ExtractFileDir(target));
}

void ProgramBuilder::RemoveSendToItems(std::string script) {
  if (Trim(script).empty()) {
    return;
  }
  for (const SendToItem& item : fShell.SendToItems()) {
    if (!SendToItemOfScript(item, script)) {
      continue;
    }
    try {
      if (!fUi.Confirm("Remove " + item.name + " from the \"SendTo\" Menu?", ConfirmButtons::YesNo)) {
        continue;
      }
      // Only a program this editor made is deleted: a regular file directly in the program folder.
      if (IsOwnProgram(item.target) && plat::RemoveFile(item.target) != 0) {
        continue;
      }
      fShell.DeleteSendToItem(item);
    } catch (const Exception&) {
      // This item is skipped; the others are still offered.
    }
  }
}

void ProgramBuilder::CreateProgram(std::string script) {
  if (Trim(script).empty()) {
    return;
  }
  // The proposed name is the script's file name without quotes and extension: "/s/Backup.ftp"
  // gives "Backup".
  std::string program = ChangeFileExt(ExtractFileName(StripQuotes(script)), "");
  if (!fUi.ExecuteProgramSaveDialog(fPlaces.programsFolder, program) || program.empty()) {
    return;
  }
  // The program folder's own files (the runner above all) are never replaced by a program.
  if (IsProgramFolderName(ExtractFileName(program)) && IsProgramFolder(ExtractFileDir(program))) {
    fUi.ErrorBox("\"" + ExtractFileName(program) +
                 "\" is a file of the program itself and cannot be replaced.\r\rPlease choose another name "
                 "or folder for the program.");
    return;
  }
  PleaseWaitScope wait(fUi);
  BuildProgram(program, script);
}
