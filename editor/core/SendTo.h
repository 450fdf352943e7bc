// Send-To items of scripts: desktop entries in the "Skyloft" folder under the user's Send-To folder, each
// running a stand-alone program built for one script. The entry's Comment is the item's description
// followed by " [" + the script's path + "]", which is the only link between an item and its script.
#pragma once

#include <string>
#include <vector>

struct SendToItem {
  std::string fileName;    // the entry's file name, e.g. "Nightly.desktop" (when read)
  std::string name;        // the description, which names the entry and the program
  std::string comment;     // description + " [" + script path + "]"
  std::string target;      // the stand-alone program
  std::string workingDir;  // the program folder's "Scripts" folder
};

// The folder of the items: GetShellFolder("SendTo") + "/Skyloft".
std::string SendToFolder();

// The items in `folder`: every readable desktop entry, in file-name order; files that cannot be read as
// desktop entries are passed over.
std::vector<SendToItem> ReadSendToItems(const std::string& folder);

// The entry comment of an item for a script: description + " [" + path + "]" (the path stripped of
// surrounding double quotes).
std::string SendToComment(const std::string& description, const std::string& scriptPath);

// Whether an item belongs to the script: its comment ends with "[" + the path + "]", compared
// case-sensitively (the path trimmed and stripped of surrounding double quotes).
bool SendToItemOfScript(const SendToItem& item, const std::string& scriptPath);

// Whether the script refers to parameters: a line that is no comment holds "%%param" or begins with
// "allparams" (both in any case, the line trimmed).
bool ScriptUsesParameters(const std::vector<std::string>& lines);

// The description dialog: the characters its edit field swallows, and whether OK may close it. A
// description names a program in the program folder, so it is refused when empty or blank, "." or "..",
// holding a swallowed character, or the name of one of the program folder's own files and folders.
bool DescriptionKeyAccepted(char key);
// Whether the name is one of the program folder's own files and folders (the runner, the editor, the
// engine file, "Scripts", the settings files, ...), which no program the editor makes may replace.
bool IsProgramFolderName(const std::string& name);
bool DescriptionAcceptable(const std::string& description);
