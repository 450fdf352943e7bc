// The workbench as the editor's core sees it: the rich-text control that holds the script. The core
// reads and replaces lines, moves the caret and the selection, paints the selection, suspends repainting
// around its work and binds the change event; the window binds this to its rich edit, the tests to a
// workbench in memory.
//
// Positions (SelStart) are the control's own character positions; the core only stores and restores
// them. Lines and columns count from 0; a column is a byte offset within the line's text, which the
// workbench holds as bytes, unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Colours in the encoding of the framework's TColor: pure red, pure blue and the user's window-text
// colour (a system colour).
using InkColour = std::uint32_t;
inline constexpr InkColour kInkRed = 0x0000FF;
inline constexpr InkColour kInkBlue = 0xFF0000;
inline constexpr InkColour kInkWindowText = 0x80000008;

class Workbench {
 public:
  virtual ~Workbench() = default;

  // --- Text ---
  virtual int LineCount() const = 0;
  virtual std::string Line(int index) const = 0;
  virtual std::vector<std::string> Lines() const = 0;
  // Replaces the whole text; the new text has the default format.
  virtual void SetLines(const std::vector<std::string>& lines) = 0;
  // Replaces the text of one line (its old formatting goes with it).
  virtual void SetLine(int index, const std::string& text) = 0;

  // --- Caret and selection ---
  // The line that holds the caret.
  virtual int CaretLine() const = 0;
  // Puts the caret at the start of the line, nothing selected.
  virtual void SetCaretLine(int index) = 0;
  virtual int SelStart() const = 0;
  // Puts the caret at the position, nothing selected.
  virtual void SetSelStart(int position) = 0;
  virtual int SelLength() const = 0;
  virtual void SetSelLength(int length) = 0;
  // Selects `length` characters of the line from `column`.
  virtual void SelectInLine(int index, int column, int length) = 0;
  // Replaces the selection (inserts at the caret when nothing is selected).
  virtual void ReplaceSelection(const std::string& text) = 0;

  // --- Format of the selection ---
  virtual void SetSelColour(InkColour colour) = 0;
  virtual void SetSelBold(bool bold) = 0;

  // --- Repainting and the change event ---
  // Counted: repainting resumes when every BeginUpdate has had its EndUpdate.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Binds the change event (fired after every change of the text) to `handler`; an empty handler
  // unbinds it.
  virtual void SetChangeHandler(std::function<void()> handler) = 0;

  // --- Clipboard ---
  virtual void CopyToClipboard() = 0;
  virtual void CutToClipboard() = 0;
  virtual void PasteFromClipboard() = 0;
  virtual void SelectAll() = 0;

  // --- Keyboard ---
  // The workbench takes the keyboard (typing goes on there).
  virtual void Focus() = 0;
};

// Suspends the workbench's repainting for its lifetime.
class WorkbenchUpdate {
 public:
  explicit WorkbenchUpdate(Workbench& workbench) : fWorkbench(workbench) { fWorkbench.BeginUpdate(); }
  ~WorkbenchUpdate() { fWorkbench.EndUpdate(); }
  WorkbenchUpdate(const WorkbenchUpdate&) = delete;
  WorkbenchUpdate& operator=(const WorkbenchUpdate&) = delete;

 private:
  Workbench& fWorkbench;
};
