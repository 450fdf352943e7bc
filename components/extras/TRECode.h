// TSRichEdit: the rich edit of the editor's workbench. It reports horizontal and vertical scrolling after
// the control has scrolled, and puts the caret by line and column (zero-based; a line break counts as
// two positions, CR LF).
#pragma once

#include "framework/stdctrls/RichEdit.h"

class TSRichEdit : public TRichEdit {
  OSTWICK_CLASS(TSRichEdit, TRichEdit)

 public:
  explicit TSRichEdit(TComponent* owner);
  static void Publish(Publisher<TSRichEdit>& p);

  // The line that holds the selection's start.
  int GetCaretLine();
  // The caret at the start of the line, the index kept within the lines (0 for an empty text).
  void SetCaretLine(int line);
  // The caret at that column of its line, kept within the line (0 to its length).
  void SetCaretColumn(int column);

  // After a WM_HSCROLL / WM_VSCROLL has been handled.
  TNotifyEvent OnHScroll;
  TNotifyEvent OnVScroll;

  void WndProc(TMessage& message) override;
};
