// The editor as it is installed, inside a temporary home: a program folder whose path holds a blank with
// copies of the built programs and the files beside them, programs started from it as child processes on
// the headless backend, and waits on files that block until the file system reports a change.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace apptest {

class ProgramFolder {
 public:
  // Makes "<home>/program folder/" with copies of ostwick, Tavenko.bin and the data files the build lays
  // beside them (command help, icon, clips, font aliases), and of vantorel when `withEditor` is set.
  explicit ProgramFolder(const testsupport::TempHome& home, bool withEditor = true);

  // Ends with "/".
  const std::string& Path() const { return fPath; }
  std::string Scripts() const { return fPath + "Scripts"; }
  // Writes a script into "Scripts" (made when missing) and returns its path.
  std::string WriteScript(const std::string& name, const std::string& bytes) const;

 private:
  std::string fPath;
};

// Writes an executable shell script.
void WriteExecutable(const std::string& path, const std::string& text);

// A program started with this process's environment (VANTOREL_DISPLAY=headless added) and the extra
// entries "NAME=value", which replace inherited ones of their names; standard output and error go to
// `output`.
pid_t StartProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                   const std::string& output);
// Waits for the program's end: its exit status, or 128 + the signal that ended it.
int WaitProgram(pid_t pid);
// Runs a program to its end and gives its standard output with trailing blanks and line ends removed,
// or "(failed)" when it did not end with status 0.
std::string Capture(const std::vector<std::string>& argv);

// Blocks until `ready` holds, looking again each time an entry of `folder` is created, written, closed or
// renamed into it; false when `limit` passes first.
bool WaitInFolder(const std::string& folder, const std::function<bool()>& ready,
                  std::chrono::milliseconds limit = std::chrono::seconds(60));
// The names of the folder's entries, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

}  // namespace apptest
