/*
 * Adds to the rich edit notifications raised once the control has handled a scroll message, and
 * caret placement by line and column through the control's line-index messages.
 */
#include "components/extras/TRECode.h"

#include <algorithm>

TSRichEdit::TSRichEdit(TComponent* owner) : TRichEdit(owner) {}

void TSRichEdit::Publish(Publisher<TSRichEdit>& p) {
  p.Event("OnHScroll", &TSRichEdit::OnHScroll);
  p.Event("OnVScroll", &TSRichEdit::OnVScroll);
}

void TSRichEdit::WndProc(TMessage& m) {
  TRichEdit::WndProc(m);
  if (m.msg == WM_HSCROLL && OnHScroll) {
    OnHScroll(this);
  } else if (m.msg == WM_VSCROLL && OnVScroll) {
    OnVScroll(this);
  }
}

int TSRichEdit::GetCaretLine() {
  // The line messages need a window, so the handle is created first.
  HandleNeeded();
  return static_cast<int>(Perform(plat::EM_LINEFROMCHAR, static_cast<WPARAM>(SelStart()), 0));
}

void TSRichEdit::SetCaretLine(int line) {
  HandleNeeded();
  const int last = std::max(0, Lines()->Count() - 1);
  line = std::clamp(line, 0, last);
  SetSelLength(0);
  // A negative line index from the control is raised to 0.
  SetSelStart(
      static_cast<int>(std::max<LRESULT>(0, Perform(plat::EM_LINEINDEX, static_cast<WPARAM>(line), 0))));
}

void TSRichEdit::SetCaretColumn(int column) {
  const int line = GetCaretLine();
  const auto start =
      static_cast<int>(std::max<LRESULT>(0, Perform(plat::EM_LINEINDEX, static_cast<WPARAM>(line), 0)));
  // EM_LINELENGTH takes a character index, not a line number, so the start of the caret's line is
  // passed.
  const auto length = static_cast<int>(Perform(plat::EM_LINELENGTH, static_cast<WPARAM>(start), 0));
  SetSelLength(0);
  SetSelStart(start + std::clamp(column, 0, length));
}
