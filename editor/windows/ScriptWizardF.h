// The script wizard: four pages of answers (a free description, the dial-up connection, the FTP host and
// a list of commands assembled one at a time from the 36 command forms) from which Finish generates a
// whole script. The forms' rules and the generator live in editor/core/WizardForms.h; this window reads
// its fields into them. The connection answers are kept in the wizard's settings file between uses.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "components/extras/ComCtrlsEx.h"
#include "components/fills/flxextcS.h"
#include "components/fills/flxform.h"
#include "components/tools/FormStorage.h"
#include "components/tools/ToolEdit.h"
#include "components/tools/UXSpin.h"
#include "editor/core/WizardForms.h"
#include "framework/controls/Forms.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/ImgList.h"
#include "framework/stdctrls/StdCtrls.h"
#include "network/dialup/AgRasCmp.h"

extern const char kScriptWizardForm[];

class TScriptWizard : public TForm {
  OSTWICK_CLASS(TScriptWizard, TForm)

 public:
  explicit TScriptWizard(TComponent* owner);
  static void Publish(Publisher<TScriptWizard>& p);

  // The strips, the buttons and the pages.
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TFlxFill* FlxFill1 = nullptr;
  TFlxFill* FlxFill2 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;
  TPageExControl* PageControl981 = nullptr;
  TTabExSheet* TabExSheet1 = nullptr;
  TTabExSheet* TabExSheet2 = nullptr;
  TTabExSheet* TabExSheet3 = nullptr;
  TTabExSheet* TabExSheet4 = nullptr;
  // "Description".
  TMemo* Memo1 = nullptr;
  // "Dialup".
  TCheckBox* CheckBox1 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  // "Host".
  TEdit* Edit3 = nullptr;
  TEdit* Edit4 = nullptr;
  TEdit* Edit5 = nullptr;
  TEdit* Edit6 = nullptr;
  TEdit* Edit7 = nullptr;
  TCheckBox* CheckBox2 = nullptr;
  TEdit* Edit8 = nullptr;
  TEdit* Edit10 = nullptr;
  // "Activity".
  TGroupBox* GroupBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TMemo* Memo2 = nullptr;
  TPanel* Panel8 = nullptr;
  TPageExControl* PageControl1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  // The command forms' fields that the window's events name.
  TEdit* Edit11 = nullptr;
  TEdit* Edit12 = nullptr;
  TFilenameEdit* FilenameEdit1 = nullptr;
  TFilenameEdit* FilenameEdit2 = nullptr;
  TFilenameEdit* FilenameEdit4 = nullptr;
  TEdit* Edit16 = nullptr;
  TUxSpinEdit* UxSpinEdit1 = nullptr;
  TComboBox* ComboBox3 = nullptr;
  // The components without a window.
  TImageList* ImageList1 = nullptr;
  TFormStorage* FormStorage1 = nullptr;
  TFlxForm* FlxForm1 = nullptr;
  TagRas* DialUp = nullptr;

  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void CheckBox1Click(TObject* sender);
  void CheckBox2Click(TObject* sender);
  void ComboBox1Exit(TObject* sender);
  void Edit5Enter(TObject* sender);
  void Edit11Enter(TObject* sender);
  void FilenameEdit2Enter(TObject* sender);
  void Edit16Enter(TObject* sender);
  void ComboBox2Change(TObject* sender);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
  void BitBtn1Click(TObject* sender);

  // Command form n's first and second field (null where the form has none).
  TCustomEdit* FormFieldA(int form) const;
  TCustomEdit* FormFieldB(int form) const;
  // The control that takes the focus when form n is chosen (null: none).
  TWinControl* FormFocusTarget(int form) const;
  // The number of the command form shown, 0 while none is.
  int ShownForm() const;
  // The script Finish generated; empty before Finish.
  const std::vector<std::string>& Script() const { return fScript; }

 private:
  struct FormFields {
    TCustomEdit* a = nullptr;
    TCustomEdit* b = nullptr;
  };
  void FindFormFields();
  void ShowCommandForm(bool show);
  void CloseCommandForm();
  WizardAnswers Answers() const;

  std::array<FormFields, kWizardFormCount> fFields{};
  std::vector<std::string> fScript;
};

// Creates the wizard, shows it modally and frees it: the script's lines after Finish, nothing after Cancel.
std::optional<std::vector<std::string>> ExecuteScriptWizard(TComponent* owner);
