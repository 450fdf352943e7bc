// Bytes of a script that the workbench cannot hold. The rich edit holds text up to a NUL byte, so a line
// with NUL bytes is shown with each of them as "\x00", as the runner's log shows it, and written back
// with its bytes: a line still as it was loaded gets its own bytes again, and in a changed line of such
// a script every "\x00" is a NUL again. Every other byte is shown and written as it stands.
#pragma once

#include <map>
#include <string>
#include <vector>

class HeldBytes {
 public:
  // The lines as the workbench shows them. Forgets the script loaded before.
  std::vector<std::string> Show(const std::vector<std::string>& fileLines);
  // The lines to write for the lines the workbench holds.
  std::vector<std::string> ToWrite(const std::vector<std::string>& shownLines) const;
  // A new text that came from no file (template, wizard): nothing to put back.
  void Clear() { fOriginals.clear(); }

 private:
  // The shown text of each line that held a NUL or read "\x00", to its bytes in the file; empty for a
  // script without NUL bytes.
  std::map<std::string, std::string> fOriginals;
};
