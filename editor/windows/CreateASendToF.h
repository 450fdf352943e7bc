// The dialog that asks for the description of a new Send-To item. The description names the item's
// program in the program folder, so the edit field swallows the characters a file name cannot hold, and
// OK is offered (and the dialog closes with OK) only for a description that can name a new program.
#pragma once

#include <string>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/StdCtrls.h"

extern const char kCreateASendToForm[];

class TCreateASendTo : public TForm {
  OSTWICK_CLASS(TCreateASendTo, TForm)

 public:
  explicit TCreateASendTo(TComponent* owner);
  static void Publish(Publisher<TCreateASendTo>& p);

  TLabel* Label1 = nullptr;
  TMemo* Memo1 = nullptr;
  TEdit* Edit1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;

  void Edit1KeyPress(TObject* sender, char& key);
  void Edit1Change(TObject* sender);
  void FormCloseQuery(TObject* sender, bool& canClose);
};

// Creates the dialog, shows it modally and frees it: true with the description when it closed with OK.
bool ExecuteCreateASendTo(std::string& description);
