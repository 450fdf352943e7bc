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
  ~TCreateASendTo() override;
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

// The description dialog the program made at start (named "CreateASendTo" under the application), or
// null when there is none.
extern TCreateASendTo* CreateASendTo;

// Shows the description dialog modally, its field empty: the one the program made at start when there
// is one (a second dialog under the same owner would clash with its name), else one made for this call
// and freed after it. True with the description when it closed with OK.
bool ExecuteCreateASendTo(std::string& description);
