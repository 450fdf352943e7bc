// TCustomMaskEdit: an edit that asks EditCanModify before every change the user makes.
#pragma once

#include "framework/stdctrls/StdCtrls.h"

// Typing, Backspace, Delete, cutting, pasting and clearing reach the edit's window only while
// EditCanModify answers True (the base always does); otherwise the key (after its key events) or the
// command is dropped. There are no masks.
class TCustomMaskEdit : public TCustomEdit {
  OSTWICK_CLASS(TCustomMaskEdit, TCustomEdit)

 public:
  using TCustomEdit::TCustomEdit;
  void DefaultHandler(TMessage& message) override;

 protected:
  virtual bool EditCanModify() { return true; }

 private:
  // Whether the message would change the text.
  static bool Modifies(const TMessage& message);
};
