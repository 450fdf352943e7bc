// The editor's interactive speed on the headless backend: a script selected until the window's first
// complete paint, and keys delivered as input events until the repaint they cause is done.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TSRichEdit;
class ScriptingEditorCore;

namespace editorbench {

// The editor's window with its workbench and the core bound to it, as the user meets it.
class BenchWindow {
 public:
  virtual ~BenchWindow() = default;
  // What the measurements go through, for the report.
  virtual std::string Description() const = 0;
  // Selects the script as the user does; returns once the core has handled the selection (painting may
  // still be pending).
  virtual void Select(const std::string& path) = 0;
  virtual TSRichEdit& Memo() = 0;
  virtual ScriptingEditorCore& Core() = 0;
};

// Makes and shows the main window over a program folder (ending in "/") whose "Scripts" folder holds the
// scripts.
std::unique_ptr<BenchWindow> MakeBenchWindow(const std::string& programFolder);

// Milliseconds.
struct KeyTimes {
  std::vector<double> character, enter, backspace;
};

// Selects the script and pumps until everything is painted; the milliseconds that took.
double SelectToPaint(BenchWindow& window, const std::string& path);

// Keys at each of `lines` (a character typed, then Backspace; Enter, then Backspace), `rounds` times
// each, every one timed from the key going down to its repaint done. The script is left as it was.
KeyTimes TimeKeys(BenchWindow& window, const std::vector<int>& lines, int rounds);

}  // namespace editorbench
