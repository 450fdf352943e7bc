// The dialer's status window: the entry being dialled, the state texts as they come, and a Cancel button
// that ends the dial.
#pragma once

#include <functional>
#include <string>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/StdCtrls.h"

class DialerWindow : public TForm {
  OSTWICK_CLASS(DialerWindow, TForm)

 public:
  DialerWindow(TComponent* owner, const std::string& entry);
  ~DialerWindow() override;

  void ShowState(const std::string& text);
  std::function<void()> OnCancel;

 private:
  TLabel* fEntryLabel = nullptr;
  TLabel* fStateLabel = nullptr;
  TButton* fCancelButton = nullptr;
};
