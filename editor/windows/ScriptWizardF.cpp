/*
 * Implements the script wizard form. FormCreate finds each command form's one or two edit fields
 * by name and stores them in fFields, ComboBox2Change shows the chosen form, Button1Click turns
 * its fields into lines of Memo2, and BitBtn1Click builds fScript from all the answers. Forms are
 * numbered from 1 in command-list order: form n is page n-1 of PageControl1 and entry n-1 of
 * kFormFieldNames and kWizardForms. ExecuteScriptWizard returns the script only when the wizard
 * closes with OK.
 */
#include "editor/windows/ScriptWizardF.h"

#include <memory>

#include "editor/windows/EditorWindows.h"
#include "network/mail/MsMsg.h"

namespace {

// The names of each command form's fields, in the order of the command list ("" where it has none).
struct FieldNames {
  // Component names of a form's first and second field; an empty name means the form has no such
  // field.
  const char* a;
  const char* b;
};
// One entry per form, in command-list order; an entry out of place would clear, fill or focus
// another form's fields.
constexpr std::array<FieldNames, kWizardFormCount> kFormFieldNames = {{
    {"Edit9", ""},
    {"DirectoryEdit1", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"FilenameEdit1", "Edit11"},
    {"Edit12", "FilenameEdit2"},
    {"Edit13", ""},
    {"FilenameEdit3", ""},
    {"Edit14", "Edit15"},
    {"FilenameEdit4", "Edit16"},
    {"Edit17", ""},
    {"FilenameEdit5", ""},
    {"FilenameEdit6", ""},
    {"Edit18", "Edit19"},
    {"Edit20", "Edit21"},
    {"Edit22", "Edit23"},
    {"Edit24", "Edit25"},
    {"Edit26", "Edit27"},
    {"Edit28", "Edit29"},
    {"Edit30", ""},
    {"", ""},
    {"Edit31", ""},
    {"Edit32", ""},
    {"Edit33", "Edit34"},
    {"Edit35", ""},
    {"Edit36", ""},
    {"", ""},
    {"", ""},
    {"Edit37", "Edit38"},
    {"Edit39", "Edit40"},
    {"Edit41", "Edit42"},
    {"Edit43", "Edit44"},
}};

// Copies the strings in order; an empty list gives an empty vector.
std::vector<std::string> LinesOf(const TStrings& strings) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(strings.Count()));
  for (int i = 0; i < strings.Count(); ++i) {
    lines.push_back(strings.Strings(i));
  }
  return lines;
}

// Forms are 1-based; 0 means no form, which is what ShownForm returns and what an unselected
// ComboBox2 (item index -1, plus 1) gives.
bool ValidForm(int form) {
  return form >= 1 && form <= kWizardFormCount;
}

}  // namespace

TScriptWizard::TScriptWizard(TComponent* owner) : TForm(owner) {
  RegisterEditorWindowComponents();
  // Registered before InitFromResource so that the resource's components of these classes can be
  // created.
  RegisterMailComponents();
  InitFromResource(kScriptWizardForm);
}

void TScriptWizard::Publish(Publisher<TScriptWizard>& p) {
  p.Field("Panel1", &TScriptWizard::Panel1);
  p.Field("Panel2", &TScriptWizard::Panel2);
  p.Field("FlxFill1", &TScriptWizard::FlxFill1);
  p.Field("FlxFill2", &TScriptWizard::FlxFill2);
  p.Field("BitBtn1", &TScriptWizard::BitBtn1);
  p.Field("BitBtn2", &TScriptWizard::BitBtn2);
  p.Field("PageControl981", &TScriptWizard::PageControl981);
  p.Field("TabExSheet1", &TScriptWizard::TabExSheet1);
  p.Field("TabExSheet2", &TScriptWizard::TabExSheet2);
  p.Field("TabExSheet3", &TScriptWizard::TabExSheet3);
  p.Field("TabExSheet4", &TScriptWizard::TabExSheet4);
  p.Field("Memo1", &TScriptWizard::Memo1);
  p.Field("CheckBox1", &TScriptWizard::CheckBox1);
  p.Field("ComboBox1", &TScriptWizard::ComboBox1);
  p.Field("Edit1", &TScriptWizard::Edit1);
  p.Field("Edit2", &TScriptWizard::Edit2);
  p.Field("Edit3", &TScriptWizard::Edit3);
  p.Field("Edit4", &TScriptWizard::Edit4);
  p.Field("Edit5", &TScriptWizard::Edit5);
  p.Field("Edit6", &TScriptWizard::Edit6);
  p.Field("Edit7", &TScriptWizard::Edit7);
  p.Field("CheckBox2", &TScriptWizard::CheckBox2);
  p.Field("Edit8", &TScriptWizard::Edit8);
  p.Field("Edit10", &TScriptWizard::Edit10);
  p.Field("GroupBox1", &TScriptWizard::GroupBox1);
  p.Field("ComboBox2", &TScriptWizard::ComboBox2);
  p.Field("Memo2", &TScriptWizard::Memo2);
  p.Field("Panel8", &TScriptWizard::Panel8);
  p.Field("PageControl1", &TScriptWizard::PageControl1);
  p.Field("Button1", &TScriptWizard::Button1);
  p.Field("Button2", &TScriptWizard::Button2);
  p.Field("Edit11", &TScriptWizard::Edit11);
  p.Field("Edit12", &TScriptWizard::Edit12);
  p.Field("FilenameEdit1", &TScriptWizard::FilenameEdit1);
  p.Field("FilenameEdit2", &TScriptWizard::FilenameEdit2);
  p.Field("FilenameEdit4", &TScriptWizard::FilenameEdit4);
  p.Field("Edit16", &TScriptWizard::Edit16);
  p.Field("UxSpinEdit1", &TScriptWizard::UxSpinEdit1);
  p.Field("ComboBox3", &TScriptWizard::ComboBox3);
  p.Field("ImageList1", &TScriptWizard::ImageList1);
  p.Field("FormStorage1", &TScriptWizard::FormStorage1);
  p.Field("FlxForm1", &TScriptWizard::FlxForm1);
  p.Field("DialUp", &TScriptWizard::DialUp);
  p.Method("FormCreate", &TScriptWizard::FormCreate);
  p.Method("FormShow", &TScriptWizard::FormShow);
  p.Method("CheckBox1Click", &TScriptWizard::CheckBox1Click);
  p.Method("CheckBox2Click", &TScriptWizard::CheckBox2Click);
  p.Method("ComboBox1Exit", &TScriptWizard::ComboBox1Exit);
  p.Method("Edit5Enter", &TScriptWizard::Edit5Enter);
  p.Method("Edit11Enter", &TScriptWizard::Edit11Enter);
  p.Method("FilenameEdit2Enter", &TScriptWizard::FilenameEdit2Enter);
  p.Method("Edit16Enter", &TScriptWizard::Edit16Enter);
  p.Method("ComboBox2Change", &TScriptWizard::ComboBox2Change);
  p.Method("Button1Click", &TScriptWizard::Button1Click);
  p.Method("Button2Click", &TScriptWizard::Button2Click);
  p.Method("BitBtn1Click", &TScriptWizard::BitBtn1Click);
}

void TScriptWizard::FindFormFields() {
  // An empty name gives null without a lookup.
  const auto field = [this](const char* name) -> TCustomEdit* {
    return *name != '\0' ? ClassCast<TCustomEdit>(FindComponent(name)) : nullptr;
  };
  // kFormFieldNames is read at the same index, so it must be at least as long as fFields; entry
  // n-1 then holds form n's fields.
  for (std::size_t i = 0; i < fFields.size(); ++i) {
    fFields[i] = {field(kFormFieldNames[i].a), field(kFormFieldNames[i].b)};
  }
}

// The four tabs show the image list's pictures 0 to 3; the wizard opens on the description. Where the
// machine has no dial-up entry, "Do not dial up!" starts ticked, so that a first script goes straight to
// its server; an answer stored from an earlier use (restored as the wizard shows) still holds.
void TScriptWizard::FormCreate(TObject*) {
  // Done first, so the field lookups are ready before any command form can be chosen.
  FindFormFields();
  TTabExSheet* const pages[] = {TabExSheet1, TabExSheet2, TabExSheet3, TabExSheet4};
  for (int i = 0; i < 4; ++i) {
    pages[i]->SetImageIndex(i);
  }
  PageControl981->SetActivePage(TabExSheet1);
  if (DialUp->GetEntries()->Count() == 0) {
    CheckBox1->SetChecked(true);
  }
}

// The entry box lists the phone book's entries; the entry it holds (restored just before) stays.
void TScriptWizard::FormShow(TObject*) {
  const std::string entry = ComboBox1->Text();
  // The text is read before Assign and written back after it, so refreshing the list keeps the
  // restored entry.
  ComboBox1->Items()->Assign(*DialUp->GetEntries());
  ComboBox1->SetText(entry);
}

void TScriptWizard::CheckBox1Click(TObject*) {
  // When the box is ticked, the entry box and its user name and password fields are disabled; when
  // it is unticked, they are enabled.
  const bool dial = !CheckBox1->Checked();
  ComboBox1->SetEnabled(dial);
  Edit1->SetEnabled(dial);
  Edit2->SetEnabled(dial);
}

void TScriptWizard::CheckBox2Click(TObject*) {
  // The proxy host and port fields can be used only while the proxy box is ticked.
  const bool proxy = CheckBox2->Checked();
  Edit8->SetEnabled(proxy);
  Edit10->SetEnabled(proxy);
}

// Leaving the entry box with an entry named fills in the user name and password saved with that entry;
// an entry the dial-up service does not know changes nothing.
void TScriptWizard::ComboBox1Exit(TObject*) {
  const std::string entry = ComboBox1->Text();
  // An empty entry is skipped without asking the dial-up service.
  if (entry.empty()) {
    return;
  }
  try {
    DialUp->LoadEntryCredentials(entry);
  } catch (const Exception&) {
    return;
  }
  Edit1->SetText(DialUp->UserName());
  Edit2->SetText(DialUp->Password());
}

void TScriptWizard::Edit5Enter(TObject*) {
  // Decided from the login in Edit4 each time the field is entered; '\0' shows the password in
  // plain text.
  Edit5->SetPasswordChar(HostPasswordMasked(Edit4->Text()) ? '*' : '\0');
}

void TScriptWizard::Edit11Enter(TObject*) {
  // The Enter handlers refill a field from its partner field's current text each time the field
  // gains focus.
  Edit11->SetText(Edit11EnterText(FilenameEdit1->Text()));
}

void TScriptWizard::FilenameEdit2Enter(TObject*) {
  FilenameEdit2->SetText(FilenameEdit2EnterText(Edit12->Text()));
}

void TScriptWizard::Edit16Enter(TObject*) {
  // Edit16 passes its own current text to the rule as well.
  Edit16->SetText(Edit16EnterText(FilenameEdit4->Text(), Edit16->Text()));
}

TCustomEdit* TScriptWizard::FormFieldA(int form) const {
  // An out-of-range form gives null, and so does a form whose name for that field is empty.
  return ValidForm(form) ? fFields[static_cast<std::size_t>(form - 1)].a : nullptr;
}

TCustomEdit* TScriptWizard::FormFieldB(int form) const {
  return ValidForm(form) ? fFields[static_cast<std::size_t>(form - 1)].b : nullptr;
}

TWinControl* TScriptWizard::FormFocusTarget(int form) const {
  if (!ValidForm(form)) {
    return nullptr;
  }
  // A or B can still give null for a form without that field; None gives null.
  switch (kWizardForms[static_cast<std::size_t>(form - 1)].focus) {
    case FormFocus::A:
      return FormFieldA(form);
    case FormFocus::B:
      return FormFieldB(form);
    case FormFocus::Seconds:
      return UxSpinEdit1;
    case FormFocus::ServerType:
      return ComboBox3;
    case FormFocus::Submit:
      return Button1;
    case FormFocus::None:
      break;
  }
  return nullptr;
}

int TScriptWizard::ShownForm() const {
  TTabExSheet* page = PageControl1->ActivePage();
  // 0 unless the command panel is visible with an active page; otherwise that page's 0-based index
  // plus 1, so page index 8 gives form 9.
  return Panel8->Visible() && page != nullptr ? page->PageIndex() + 1 : 0;
}

// A command chosen shows its form, emptied first for the forms that start afresh each time, and moves
// the focus to where the form's input begins.
void TScriptWizard::ComboBox2Change(TObject*) {
  // ItemIndex is -1 when nothing is chosen, which gives 0, and ValidForm rejects that.
  const int form = ComboBox2->ItemIndex() + 1;
  if (!ValidForm(form)) {
    return;
  }
  ShowCommandForm(true);
  PageControl1->SetActivePage(PageControl1->Pages(form - 1));
  // Forms without clearedWhenChosen keep the text of their last use.
  if (kWizardForms[static_cast<std::size_t>(form - 1)].clearedWhenChosen) {
    for (TCustomEdit* field : {FormFieldA(form), FormFieldB(form)}) {
      if (field != nullptr) {
        field->Clear();
      }
    }
  }
  // Focus moves only to a control that can take it.
  if (TWinControl* target = FormFocusTarget(form); target != nullptr && target->CanFocus()) {
    target->SetFocus();
  }
}

// The command form's panel takes the place of the command list while it is shown.
void TScriptWizard::ShowCommandForm(bool show) {
  Memo2->SetVisible(!show);
  Panel8->SetVisible(show);
}

void TScriptWizard::CloseCommandForm() {
  // Submit and Cancel both end here, so the command list comes back with no command chosen.
  ComboBox2->SetItemIndex(-1);
  ShowCommandForm(false);
}

// Submit adds the shown form's description and line to the command list when its needs are met; the
// choice is reset either way.
void TScriptWizard::Button1Click(TObject*) {
  const int form = ShownForm();
  if (form != 0) {
    WizardFields fields;
    if (TCustomEdit* a = FormFieldA(form)) {
      fields.a = a->Text();
    }
    if (TCustomEdit* b = FormFieldB(form)) {
      fields.b = b->Text();
    }
    // The seconds and the server type are read whichever form is shown; fields a and b stay empty
    // where the form has none.
    fields.seconds = static_cast<double>(UxSpinEdit1->Value());
    fields.s = ComboBox3->Text();
    // Each returned line is added to Memo2 in order; an empty result adds nothing.
    for (const std::string& line : SubmitCommand(form, fields)) {
      Memo2->Lines()->Add(line);
    }
  }
  CloseCommandForm();
}

void TScriptWizard::Button2Click(TObject*) {
  CloseCommandForm();
}

WizardAnswers TScriptWizard::Answers() const {
  WizardAnswers answers;
  // The memos are copied line by line; the other answers are the fields' current texts and tick
  // states, whether or not the fields are enabled.
  answers.description = LinesOf(*Memo1->Lines());
  answers.doNotDial = CheckBox1->Checked();
  answers.dialEntry = ComboBox1->Text();
  answers.dialUser = Edit1->Text();
  answers.dialPassword = Edit2->Text();
  answers.host = Edit3->Text();
  answers.port = Edit6->Text();
  answers.login = Edit4->Text();
  answers.password = Edit5->Text();
  answers.timeout = Edit7->Text();
  answers.viaProxy = CheckBox2->Checked();
  answers.proxy = Edit8->Text();
  answers.proxyPort = Edit10->Text();
  answers.commands = LinesOf(*Memo2->Lines());
  return answers;
}

void TScriptWizard::BitBtn1Click(TObject*) {
  // fScript changes only here, so Script() holds what the last BitBtn1 click produced.
  fScript = GenerateScript(Answers());
}

std::optional<std::vector<std::string>> ExecuteScriptWizard(TComponent* owner) {
  // A new wizard for each call, owned here and freed on return.
  auto wizard = std::make_unique<TScriptWizard>(owner);
  // Any result other than OK, including Cancel or closing the window, gives no script.
  if (wizard->ShowModal() != mrOk) {
    return std::nullopt;
  }
  return wizard->Script();
}
