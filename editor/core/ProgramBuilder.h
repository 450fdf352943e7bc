// The stand-alone programs the editor builds for a script and the Send-To items that run them. A program
// is a copy of the engine file, made executable, with the script's and the runner's quoted paths patched
// into it; a Send-To item is a desktop entry whose comment names its script (SendTo.h). A program is only
// ever deleted with its item when the editor made it (a regular file directly in the program folder or
// the programs folder), and no program replaces one of the program folder's own files.
#pragma once

#include <string>
#include <vector>

#include "editor/core/EditorUi.h"
#include "editor/core/ShellIntegration.h"

// The texts Add asks and reports with.
inline constexpr const char* kAlreadyActiveText =
    "This script is already active as a \"Send-To\" menu item!\r\rThis script is currently executed by means "
    "of the menu item called:\r      ";
inline constexpr const char* kNoParametersText =
    "The SendTo menu is used to send selected files from the Windows Explorer\rto the Script for it's "
    "purpose. "
    "This script however, does not contain\rany reference to such parameters, like \"%%Param1%%\" or the "
    "command \"ALLPARAMS\"\r\rAre you sure you want to add this script to the SendTo menu?";

// Where programs come from and where they go.
struct ProgramPlaces {
  std::string programFolder;   // the runner's folder, ending with "/"
  std::string programsFolder;  // where Send-To programs are made and Create proposes one, ending with "/"
  std::string scriptsFolder;   // the working folder of a Send-To item
  std::string runnerPath;      // patched into every program
  std::string enginePath;      // the file every program is copied from
};

class ProgramBuilder {
 public:
  ProgramBuilder(EditorUi& ui, ShellIntegration& shell, ProgramPlaces places);

  // The file name of the first Send-To item of the script, or empty.
  std::string FindSendToItem(const std::string& scriptPath);
  // Adds a Send-To item for the script, whose text is `lines`: refused (an error box) when the script
  // has one already; asks first when the script refers to no parameters; then builds the program named
  // by the description the user gives in the programs folder and writes the item. A failed write
  // removes the program again. Nothing when the script path is blank.
  // The operations take the script path as a copy: what the editor shows may change while their dialogs
  // and the progress window run.
  void AddSendToItem(std::string script, const std::vector<std::string>& lines);
  // Offers each Send-To item of the script for removal; one the user agrees to goes, and with it its
  // program when the editor made it (an item whose program cannot be deleted stays). Nothing when the
  // script path is blank.
  void RemoveSendToItems(std::string script);
  // Builds a program for the script under the name the user chooses, proposed in the programs folder;
  // a name of the program folder's own files in that folder or the program folder is refused (an error
  // box). Nothing when the script path is blank.
  void CreateProgram(std::string script);
  // Copies the engine file to `program`, makes it executable and patches the script's and the runner's
  // paths into it. False when it is not built: the copy did not complete (the copier reported why), or
  // a patch failed (an error box, and the copy is removed).
  bool BuildProgram(const std::string& program, const std::string& scriptPath);

 private:
  // Whether the folder, resolved, is the program folder or the programs folder.
  bool IsProgramFolder(const std::string& folder) const;
  // Whether the target is a program this editor made: a regular file directly in one of those folders.
  bool IsOwnProgram(const std::string& target) const;

  EditorUi& fUi;
  ShellIntegration& fShell;
  ProgramPlaces fPlaces;
};
