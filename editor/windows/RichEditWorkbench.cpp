/*
 * Adapts the rich edit to the Workbench interface. Most calls pass straight to the control, while
 * reading a line, selecting within a line and setting boldness go through the control's messages,
 * all using EM_LINEINDEX character offsets for where a line starts.
 */
#include "editor/windows/RichEditWorkbench.h"

#include <algorithm>

RichEditWorkbench::~RichEditWorkbench() {
  // The handler may reach objects that go before the rich edit does.
  fEdit.OnChange = nullptr;
}

int RichEditWorkbench::LineCount() const {
  return fEdit.Lines()->Count();
}

// Read from the control in three messages (the colouring reads a line for every line it colours); an index
// past the lines reads empty, where the line list's Get reports it out of bounds.
std::string RichEditWorkbench::Line(int index) const {
  // Cast to WPARAM, a negative index would act as -1, which EM_LINEINDEX takes as the caret's
  // line, so it is turned away here.
  if (index < 0) {
    return std::string();
  }
  fEdit.HandleNeeded();
  const LRESULT start = fEdit.Perform(plat::EM_LINEINDEX, static_cast<WPARAM>(index), 0);
  if (start < 0) {
    return std::string();  // past the lines (an empty last line past the final break reads empty too)
  }
  // EM_LINELENGTH takes a character position and gives the length of that line without its break.
  const LRESULT length = fEdit.Perform(plat::EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  // One extra character leaves room for the terminating null that EM_GETTEXTRANGE writes, and the
  // string is then cut to the count it returns: a 5-character line gets a buffer of 6 and ends
  // with size 5.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  plat::TEXTRANGEA range;
  range.chrg.cpMin = static_cast<LONG>(start);
  range.chrg.cpMax = static_cast<LONG>(start + length);
  range.lpstrText = text.data();
  text.resize(
      static_cast<std::size_t>(fEdit.Perform(plat::EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
  return text;
}

std::vector<std::string> RichEditWorkbench::Lines() const {
  const int count = LineCount();
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    lines.push_back(Line(i));
  }
  return lines;
}

void RichEditWorkbench::SetLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) {
    // Two more per line for the CR LF added below, so the text is built with one allocation.
    size += line.size() + 2;
  }
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  fEdit.Lines()->SetText(text);
}

void RichEditWorkbench::SetLine(int index, const std::string& text) {
  // An index outside the lines is dropped here and never reaches Put.
  if (index >= 0 && index < LineCount()) {
    fEdit.Lines()->Put(index, text);
  }
}

int RichEditWorkbench::CaretLine() const {
  return fEdit.GetCaretLine();
}

void RichEditWorkbench::SetCaretLine(int index) {
  fEdit.SetCaretLine(index);
}

int RichEditWorkbench::SelStart() const {
  return fEdit.SelStart();
}

void RichEditWorkbench::SetSelStart(int position) {
  fEdit.SetSelStart(position);
}

int RichEditWorkbench::SelLength() const {
  return fEdit.SelLength();
}

void RichEditWorkbench::SetSelLength(int length) {
  fEdit.SetSelLength(length);
}

int RichEditWorkbench::LineStart(int index) const {
  fEdit.HandleNeeded();
  // EM_LINEINDEX gives -1 for a line past the end, which becomes 0, the start of the text.
  return static_cast<int>(
      std::max<LRESULT>(0, fEdit.Perform(plat::EM_LINEINDEX, static_cast<WPARAM>(index), 0)));
}

void RichEditWorkbench::SelectInLine(int index, int column, int length) {
  const int line = std::clamp(index, 0, std::max(0, LineCount() - 1));
  const int start = LineStart(line);
  const auto size = static_cast<int>(fEdit.Perform(plat::EM_LINELENGTH, static_cast<WPARAM>(start), 0));
  // Column and length are clamped to the line. Example: size 10, column 8 and length 5 give from 8
  // and a length of 2, so the selection stops at the line's end.
  const int from = std::clamp(column, 0, size);
  plat::CHARRANGE range;
  range.cpMin = start + from;
  range.cpMax = range.cpMin + std::clamp(length, 0, size - from);
  fEdit.Perform(plat::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void RichEditWorkbench::ReplaceSelection(const std::string& text) {
  fEdit.SetSelText(text);
}

void RichEditWorkbench::SetSelColour(InkColour colour) {
  fEdit.SelAttributes()->SetColor(static_cast<TColor>(colour));
}

void RichEditWorkbench::SetSelBold(bool bold) {
  plat::CHARFORMATA format;
  format.dwMask = plat::CFM_BOLD;
  // Only CFM_BOLD is in the mask, so the control reads just the bold flag from the format.
  format.dwEffects = bold ? plat::CFE_BOLD : 0;
  fEdit.HandleNeeded();
  fEdit.Perform(plat::EM_SETCHARFORMAT, plat::SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void RichEditWorkbench::BeginUpdate() {
  fEdit.Lines()->BeginUpdate();
}

void RichEditWorkbench::EndUpdate() {
  fEdit.Lines()->EndUpdate();
}

void RichEditWorkbench::SetChangeHandler(std::function<void()> handler) {
  if (handler) {
    // The handler is moved into a lambda that ignores the sender; an empty handler clears the
    // event, so nothing is installed that would call an empty function.
    fEdit.OnChange = [handler = std::move(handler)](TObject*) { handler(); };
  } else {
    fEdit.OnChange = nullptr;
  }
}

void RichEditWorkbench::CopyToClipboard() {
  fEdit.CopyToClipboard();
}

void RichEditWorkbench::CutToClipboard() {
  fEdit.CutToClipboard();
}

void RichEditWorkbench::PasteFromClipboard() {
  fEdit.PasteFromClipboard();
}

void RichEditWorkbench::SelectAll() {
  fEdit.SelectAll();
}

void RichEditWorkbench::Focus() {
  // A control that cannot take focus (hidden or disabled, for example) is skipped without an
  // error.
  if (fEdit.CanFocus()) {
    fEdit.SetFocus();
  }
}
