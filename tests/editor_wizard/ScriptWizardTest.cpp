// The script wizard as its form resource makes it, on the headless backend: its fields' events driven by
// focus changes and typed input, the command forms chosen and submitted, Finish and Cancel of its modal
// run answered by scripted input, the dial-up entries of a file-driven phone book and its settings file in
// a temporary home.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/windows/ScriptWizardF.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Two dial-up entries: the first has a user name and a password, the second only a user name.
// SetUp writes them to a temporary folder that VANTOREL_DIALUP_DIR points at.
constexpr const char* kPhoneBook =
    "[Office]\nUserName=bob\nPassword=s3cret\n"
    "[Home]\nUserName=carol\n";

// getline drops each line's newline. A file that cannot be opened gives an empty list, so a
// missing golden file fails the comparison instead of raising an error.
Lines ReadLines(const std::string& path) {
  std::ifstream in(path);
  Lines lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

Lines Golden(const std::string& name) {
  return ReadLines(testsupport::SourceDir() + "/tests/editor_wizard/data/" + name);
}

// Copying into a vector lets EXPECT_EQ print both sides whole when they differ.
Lines LinesOf(const TStrings& strings) {
  Lines lines;
  for (int i = 0; i < strings.Count(); ++i) {
    lines.push_back(strings.Strings(i));
  }
  return lines;
}

class ScriptWizardTest : public dialogtest::DialogTest {
 protected:
  // The base SetUp runs first, then the temporary home (where IniPath points), the phone book and
  // the variable naming its folder.
  void SetUp() override {
    DialogTest::SetUp();
    fHome = std::make_unique<testsupport::TempHome>();
    fPhoneBook.Write("phonebook.ini", kPhoneBook);
    fDialUp = std::make_unique<testsupport::ScopedEnv>("VANTOREL_DIALUP_DIR", fPhoneBook.Path());
  }
  // The steps run in reverse order, and the temporary home is released only after the base
  // TearDown, so anything that still runs during the base TearDown finds the home in place.
  void TearDown() override {
    fDialUp.reset();
    DialogTest::TearDown();
    fHome.reset();
  }

  std::string IniPath() const { return fHome->Path() + "/config/vantorel/vantorel.INI"; }

  // A wizard shown without a modal loop, on the page given.
  TScriptWizard* Shown(TTabExSheet* TScriptWizard::*page = &TScriptWizard::TabExSheet1) {
    // The pointer to a member picks the page, and the first page is the default. The flush lets
    // the page change be handled before the test acts.
    auto* wizard = new TScriptWizard(Application);
    wizard->Show();
    wizard->PageControl981->SetActivePage(wizard->*page);
    Flush();
    return wizard;
  }

  // Moves the focus into a field and types there, as a user does.
  void TypeInto(TWinControl* field, const std::string& text) {
    // Focusing and flushing first lets the focus-change events of the field being left run before
    // the text arrives. Typing, unlike SetText, goes through the field's key handling.
    field->SetFocus();
    Flush();
    fDisplay->TypeText(text);
    Flush();
  }

  // Chooses command form n from the list with the keyboard.
  void Choose(TScriptWizard* wizard, int form) {
    // The list index is set one short and Down moves it onto form n at zero-based index n-1, so
    // the choice arrives as a keystroke, as a user would make it. Form 9: index 7, Down gives 8.
    // Form 1: index -1, Down gives 0.
    wizard->ComboBox2->SetFocus();
    wizard->ComboBox2->SetItemIndex(form - 2);
    Flush();
    fDisplay->KeyPress(VK_DOWN);
    Flush();
    ASSERT_EQ(wizard->ComboBox2->ItemIndex(), form - 1);
  }

  // Finds the wizard that owns the platform's active window; Run asserts that it is found.
  static TScriptWizard* ActiveWizard() {
    return ClassCast<TScriptWizard>(TWinControl::FindControl(plat::GetActiveWindow()));
  }

  // These are held by pointer so that SetUp and TearDown control the order in which they are made
  // and released.
  std::unique_ptr<testsupport::TempHome> fHome;
  testsupport::TempDir fPhoneBook;
  std::unique_ptr<testsupport::ScopedEnv> fDialUp;
};

TEST_F(ScriptWizardTest, ReadsItsPagesFieldsAndCommandList) {
  TScriptWizard* wizard = Shown();
  EXPECT_EQ(wizard->Caption(), "Scripting Wizard...");
  EXPECT_EQ(wizard->Width(), 472);
  EXPECT_EQ(wizard->Height(), 351);
  EXPECT_EQ(wizard->Panel1->Width(), 49);
  EXPECT_EQ(wizard->Panel2->Height(), 28);
  EXPECT_EQ(wizard->FlxFill1->Caption()->FontFx()->Angle(), 90);
  const Lines captions = {"Description", "Dialup", "Host", "Activity"};
  ASSERT_EQ(wizard->PageControl981->PageCount(), 4);
  for (int i = 0; i < 4; ++i) {
    // Each page's image index equals its position, one for each of the image list's four images.
    EXPECT_EQ(wizard->PageControl981->Pages(i)->Caption(), captions[static_cast<std::size_t>(i)]);
    EXPECT_EQ(wizard->PageControl981->Pages(i)->ImageIndex(), i);
  }
  EXPECT_EQ(wizard->ImageList1->Count(), 4);
  EXPECT_EQ(wizard->PageControl981->ActivePage(), wizard->TabExSheet1);

  // The command list and the inner page control each have one entry per form. The inner tabs are
  // hidden, so a form's page is reached only by choosing it from the list.
  ASSERT_EQ(wizard->ComboBox2->Items()->Count(), kWizardFormCount);
  ASSERT_EQ(wizard->PageControl1->PageCount(), kWizardFormCount);
  for (int i = 0; i < kWizardFormCount; ++i) {
    EXPECT_EQ(wizard->ComboBox2->Items()->Strings(i), kWizardForms[static_cast<std::size_t>(i)].description);
    EXPECT_FALSE(wizard->PageControl1->Pages(i)->TabVisible()) << i;
  }
  EXPECT_EQ(wizard->ComboBox2->DropDownCount(), 20);
  EXPECT_FALSE(wizard->Panel8->Visible());
  EXPECT_TRUE(wizard->Button1->Default());
  EXPECT_TRUE(wizard->BitBtn2->Cancel());
  EXPECT_EQ(wizard->BitBtn1->ModalResult(), mrOk);
  EXPECT_EQ(wizard->BitBtn2->ModalResult(), mrCancel);

  // Form 31 is a list of the server types showing "<Auto Detect>", enabled.
  ASSERT_EQ(wizard->ComboBox3->Items()->Count(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(wizard->ComboBox3->Items()->Strings(i), kWizardServerTypes[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(wizard->ComboBox3->Text(), "<Auto Detect>");
  EXPECT_TRUE(wizard->ComboBox3->Enabled());

  EXPECT_EQ(wizard->Edit4->Text(), "anonymous");
  EXPECT_EQ(wizard->Edit6->Text(), "21");
  EXPECT_EQ(wizard->Edit7->Text(), "60");
  EXPECT_EQ(wizard->Edit10->Text(), "21");
  EXPECT_EQ(wizard->Edit2->PasswordChar(), '*');
  EXPECT_EQ(static_cast<double>(wizard->UxSpinEdit1->Value()), 10.0);
  // Forms 29 and 30 both default to "Jump1", so the label that form 29 adds and the Goto of form
  // 30 match without typing; the submit test relies on this.
  EXPECT_EQ(wizard->FormFieldA(29)->Text(), "Jump1");
  EXPECT_EQ(wizard->FormFieldA(30)->Text(), "Jump1");
  // The dial-up entries are listed when the wizard shows.
  EXPECT_EQ(LinesOf(*wizard->ComboBox1->Items()), (Lines{"Office", "Home"}));
}

TEST_F(ScriptWizardTest, CheckBoxesEnableTheirFields) {
  // CheckBox1 starts unticked here because SetUp's phone book has entries, so the first Space
  // ticks it. CheckBox1 disables its fields when ticked, and CheckBox2 enables its fields.
  TScriptWizard* wizard = Shown(&TScriptWizard::TabExSheet2);
  EXPECT_FALSE(wizard->Edit8->Enabled());
  EXPECT_FALSE(wizard->Edit10->Enabled());
  struct Case {
    TCheckBox* box;
    TTabExSheet* page;
    std::vector<TWinControl*> fields;
    bool enabledWhenTicked;
  };
  const Case cases[] = {
      {wizard->CheckBox1, wizard->TabExSheet2, {wizard->ComboBox1, wizard->Edit1, wizard->Edit2}, false},
      {wizard->CheckBox2, wizard->TabExSheet3, {wizard->Edit8, wizard->Edit10}, true},
  };
  for (const Case& c : cases) {
    wizard->PageControl981->SetActivePage(c.page);
    TCheckBox* box = c.box;
    for (bool ticked : {true, false}) {
      box->SetFocus();
      Flush();
      fDisplay->KeyPress(VK_SPACE);  // the user toggles the box
      Flush();
      ASSERT_EQ(box->Checked(), ticked) << box->Caption();
      for (TWinControl* field : c.fields) {
        EXPECT_EQ(field->Enabled(), ticked == c.enabledWhenTicked)
            << box->Caption() << " " << field->Name() << " ticked " << ticked;
      }
    }
  }
}

// "Do not dial up!" starts ticked where the machine has no dial-up entry, so that a first script goes
// straight to its server, and unticked where it has entries; a choice stored by an earlier use holds.
TEST_F(ScriptWizardTest, DoNotDialUpStartsTickedWhereThereIsNoEntryToDial) {
  // An empty phone book gives no entries at all.
  testsupport::TempDir noEntries;
  noEntries.Write("phonebook.ini", "");
  struct Case {
    const char* name;
    bool entries;
    bool storedBefore;  // an earlier wizard stored its choice (the last case's)
    bool ticked;
  };
  const Case cases[] = {
      {"no entry", false, false, true},
      {"entries", true, false, false},
      {"no entry, unticked before", false, true, false},
  };
  // The cases run in order: the first two remove the settings file, while the third keeps the file
  // stored by the second case's Close, whose box was unticked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.storedBefore) {
      std::filesystem::remove(IniPath());
    }
    // This scoped variable overrides the one set in SetUp for this case only and is restored when
    // the iteration ends.
    testsupport::ScopedEnv dialUp("VANTOREL_DIALUP_DIR", c.entries ? fPhoneBook.Path() : noEntries.Path());
    TScriptWizard* wizard = Shown(&TScriptWizard::TabExSheet2);
    EXPECT_EQ(wizard->CheckBox1->Checked(), c.ticked);
    for (TWinControl* field :
         {static_cast<TWinControl*>(wizard->ComboBox1), static_cast<TWinControl*>(wizard->Edit1),
          static_cast<TWinControl*>(wizard->Edit2)}) {
      EXPECT_EQ(field->Enabled(), !c.ticked) << field->Name();
    }
    // The flush after deleting lets pending window work finish before the next case shows another
    // wizard.
    wizard->Close();  // stores its choice
    delete wizard;
    Flush();
  }
}

TEST_F(ScriptWizardTest, LeavingTheEntryFillsItsSavedCredentials) {
  TScriptWizard* wizard = Shown(&TScriptWizard::TabExSheet2);
  // Leaving the entry box by focusing Edit1 is what triggers the lookup; typing alone fills
  // nothing.
  TypeInto(wizard->ComboBox1, "Office");
  wizard->Edit1->SetFocus();  // leaving the entry box
  Flush();
  EXPECT_EQ(wizard->Edit1->Text(), "bob");
  EXPECT_EQ(wizard->Edit2->Text(), "s3cret");

  // An entry the phone book does not know changes nothing.
  wizard->Edit1->SetText("kept");
  wizard->Edit2->SetText("kept too");
  // The entry is cleared with SetText so that the typed name replaces the old one instead of being
  // appended to it.
  wizard->ComboBox1->SetText("");
  TypeInto(wizard->ComboBox1, "Elsewhere");
  wizard->Edit2->SetFocus();
  Flush();
  EXPECT_EQ(wizard->Edit1->Text(), "kept");
  EXPECT_EQ(wizard->Edit2->Text(), "kept too");
}

TEST_F(ScriptWizardTest, HostPasswordIsMaskedUnlessTheLoginIsAnonymous) {
  TScriptWizard* wizard = Shown(&TScriptWizard::TabExSheet3);
  struct Case {
    const char* login;
    char shown;
  };
  for (const Case& c : {Case{"anonymous", '\0'}, Case{"AnonYmous", '\0'}, Case{"bob", '*'},
                        Case{"anonymous2", '*'}, Case{"ANONYMOUS", '\0'}, Case{"", '*'}}) {
    // Edit4 starts as "anonymous", so it is cleared before each login is typed. The mask changes
    // when the focus leaves for Edit5. The login is matched without regard to case but in full, so
    // "anonymous2" and an empty login stay masked. '\0' means no mask.
    wizard->Edit4->SetText("");
    TypeInto(wizard->Edit4, c.login);
    wizard->Edit5->SetFocus();
    Flush();
    EXPECT_EQ(wizard->Edit5->PasswordChar(), c.shown) << c.login;
  }
}

// The destination fields of forms 9, 10 and 14 take their value from the form's first field when they
// get the focus.
TEST_F(ScriptWizardTest, DestinationFieldsFollowTheFirstField) {
  // Traced for form 9: surrounding spaces and quotes are stripped, then the text after the last
  // '/' replaces "old". Form 10 splits on a backslash too. Form 14 takes the whole unquoted path,
  // but only into an empty field, so "kept" stays.
  TScriptWizard* wizard = Shown(&TScriptWizard::TabExSheet4);
  struct Case {
    int form;
    const char* typedA;
    const char* heldB;
    const char* expectedB;
  };
  const Case cases[] = {
      {9, " \"/home/u/up load.txt\" ", "old", "up load.txt"},
      {9, "plain.txt", "", "plain.txt"},
      {10, "/pub/dir/x.bin", "old", "x.bin"},
      {10, "pub\\dir\\y.bin", "", "y.bin"},
      {14, " \"/l/a b\" ", "", "/l/a b"},
      {14, "/l/a", "kept", "kept"},
  };
  for (const Case& c : cases) {
    Choose(wizard, c.form);
    TCustomEdit* a = wizard->FormFieldA(c.form);
    TCustomEdit* b = wizard->FormFieldB(c.form);
    TypeInto(a, c.typedA);
    b->SetText(c.heldB);
    b->SetFocus();
    Flush();
    EXPECT_EQ(b->Text(), c.expectedB) << "form " << c.form << " " << c.typedA;
    // Button2 hides the form's panel and clears the choice, so the next case starts with nothing
    // chosen.
    wizard->Button2->Click();
    Flush();
  }
}

TEST_F(ScriptWizardTest, ChoosingAFormClearsOrKeepsItsFieldsAndFocusesItsInput) {
  // The table is indexed by form minus one.
  TScriptWizard* wizard = Shown(&TScriptWizard::TabExSheet4);
  // The control each form's choice focuses ("" leaves the focus where it was: the command list).
  const char* const focus[kWizardFormCount] = {
      "Edit9",       "DirectoryEdit1", "Button1",       "Button1",       "Button1",       "Button1",
      "Button1",     "Button1",        "FilenameEdit1", "Edit12",        "Edit13",        "FilenameEdit3",
      "Edit14",      "FilenameEdit4",  "Edit17",        "FilenameEdit5", "FilenameEdit6", "Edit18",
      "Edit20",      "Edit22",         "Edit24",        "Edit26",        "Edit28",        "Edit30",
      "UxSpinEdit1", "Edit31",         "Edit32",        "Edit33",        "Edit35",        "Edit36",
      "ComboBox3",   "ComboBox2",      "Edit37",        "Edit39",        "Edit42",        "Edit43",
  };
  for (int form = 1; form <= kWizardFormCount; ++form) {
    TCustomEdit* fields[] = {wizard->FormFieldA(form), wizard->FormFieldB(form)};
    for (TCustomEdit* field : fields) {
      // FormFieldA and FormFieldB give null for a form without that field, so only the fields that
      // exist are primed with "held".
      if (field != nullptr) {
        field->SetText("held");
      }
    }
    Choose(wizard, form);
    EXPECT_TRUE(wizard->Panel8->Visible()) << form;
    EXPECT_EQ(wizard->ShownForm(), form);
    // Choosing forms 1, 2 or 9 to 17 empties their fields; every other form keeps what they held.
    const bool cleared = form <= 2 || (form >= 9 && form <= 17);
    for (TCustomEdit* field : fields) {
      if (field != nullptr) {
        EXPECT_EQ(field->Text(), cleared ? "" : "held") << "form " << form << " " << field->Name();
      }
    }
    TWinControl* focused = wizard->ActiveControl();
    ASSERT_NE(focused, nullptr) << form;
    EXPECT_EQ(focused->Name(), focus[form - 1]) << "form " << form;
    wizard->Button2->Click();
    Flush();
    EXPECT_FALSE(wizard->Panel8->Visible());
    EXPECT_EQ(wizard->ComboBox2->Text(), "");
  }
}

TEST_F(ScriptWizardTest, SubmitAddsTheLinesOrNothingAndResetsTheChoice) {
  TScriptWizard* wizard = Shown(&TScriptWizard::TabExSheet4);
  struct Step {
    int form;
    const char* a;
    const char* b;
    Lines added;
  };
  // Form 13 with a file name and form 1 with nothing add no lines; every other step appends its
  // comment line and its command, and the memo keeps growing across steps.
  const Step steps[] = {
      {9,
       "/in/up load.txt",
       "",
       {"; Send a file to remote host", "send \"/in/up load.txt\" \"up load.txt\""}},
      {13, "old.txt", "", {}},
      {1, "", "", {}},
      {35,
       "/l/local.txt",
       "/r/remote.txt",
       {"; Append sending file", "Append-Send \"/l/local.txt\" \"/r/remote.txt\""}},
      {29, nullptr, nullptr, {"; Add a \"Jump-To-Label\"", ":Jump1"}},
      {30, nullptr, nullptr, {"; Jump unconditionally to a specified \"Jump-to-label\"", " Goto \"Jump1\""}},
      {31, nullptr, nullptr, {"; Set type of server (Unix,NT,VMS,etc...)", " ServerType=\"<Auto Detect>\""}},
      {32, nullptr, nullptr, {"; A Send-To menu-item command", "ALLPARAMS \"%%ALLPAR%%\" \"%%NAMEPAR%%\""}},
  };
  Lines expected;
  for (const Step& s : steps) {
    Choose(wizard, s.form);
    // A null value leaves the field at its default, as forms 29 to 32 need. B is set only when the
    // form has a B field.
    if (s.a != nullptr) {
      TypeInto(wizard->FormFieldA(s.form), s.a);
    }
    if (s.b != nullptr && wizard->FormFieldB(s.form) != nullptr) {
      wizard->FormFieldB(s.form)->SetText(s.b);
    }
    wizard->Button1->Click();
    Flush();
    expected.insert(expected.end(), s.added.begin(), s.added.end());
    EXPECT_EQ(LinesOf(*wizard->Memo2->Lines()), expected) << "form " << s.form;
    // After each submit, whether or not lines were added, the panel is hidden and nothing is
    // chosen in the list.
    EXPECT_FALSE(wizard->Panel8->Visible()) << "form " << s.form;
    EXPECT_EQ(wizard->ComboBox2->ItemIndex(), -1) << "form " << s.form;
  }

  // Form 25's seconds are truncated; 0 adds nothing.
  for (const char* typed : {"2.9", "0"}) {
    Choose(wizard, 25);
    wizard->UxSpinEdit1->SetText("");
    TypeInto(wizard->UxSpinEdit1, typed);
    fDisplay->KeyPress(VK_RETURN);  // Submit is the default button
    Flush();
  }
  expected.insert(expected.end(), {"; Wait for a specified number of seconds", "WaitSeconds \"2\""});
  EXPECT_EQ(LinesOf(*wizard->Memo2->Lines()), expected);
}

class ScriptWizardRunTest : public ScriptWizardTest {
 protected:
  // Runs the wizard modally; `answer` fills it in (through the active wizard) and ends it.
  std::optional<Lines> Run(const std::function<void(TScriptWizard*)>& answer) {
    // The callback runs once the modal wizard is active and has to end it. It captures by
    // reference, which holds because ExecuteScriptWizard returns only after the run ends. The
    // result is empty on Cancel and holds the script's lines on Finish.
    fAnswer->Do([&] {
      TScriptWizard* wizard = ActiveWizard();
      ASSERT_NE(wizard, nullptr);
      answer(wizard);
    });
    fAnswer->Arm();
    return ExecuteScriptWizard(Application);
  }

  // An empty a or b leaves that field alone. A is typed so that its handlers run, while b is set
  // directly.
  void Submit(TScriptWizard* wizard, int form, const std::string& a = "", const std::string& b = "") {
    Choose(wizard, form);
    if (!a.empty()) {
      TypeInto(wizard->FormFieldA(form), a);
    }
    if (!b.empty()) {
      wizard->FormFieldB(form)->SetText(b);
    }
    wizard->Button1->Click();
    Flush();
  }

  // Edit4 and Edit5 are cleared before typing because typing appends and Edit4 starts as
  // "anonymous". The helper ends on the fourth page, where Submit picks commands.
  void FillHost(TScriptWizard* wizard) {
    wizard->PageControl981->SetActivePage(wizard->TabExSheet3);
    TypeInto(wizard->Edit3, "127.0.0.1");
    wizard->Edit4->SetText("");
    TypeInto(wizard->Edit4, "alice");
    wizard->Edit5->SetText("");
    TypeInto(wizard->Edit5, "pw");
    wizard->Edit6->SetText("2121");
    wizard->Edit7->SetText("30");
    wizard->PageControl981->SetActivePage(wizard->TabExSheet4);
  }
};

TEST_F(ScriptWizardRunTest, FinishGivesTheWholeScript) {
  const std::optional<Lines> script = Run([&](TScriptWizard* wizard) {
    // Typing, Return and more typing give the description two lines.
    TypeInto(wizard->Memo1, "Nightly fetch");
    fDisplay->KeyPress(VK_RETURN);
    fDisplay->TypeText("from the office");
    wizard->PageControl981->SetActivePage(wizard->TabExSheet2);
    TypeInto(wizard->ComboBox1, "Office");
    wizard->Edit1->SetFocus();  // fills the entry's user and password
    Flush();
    FillHost(wizard);
    wizard->PageControl981->SetActivePage(wizard->TabExSheet3);
    wizard->CheckBox2->SetChecked(true);
    TypeInto(wizard->Edit8, "proxy.local");
    wizard->Edit10->SetText("8021");
    wizard->PageControl981->SetActivePage(wizard->TabExSheet4);
    Submit(wizard, 4);
    Submit(wizard, 10, "/pub/x.bin");
    // Finish ends the run; the script is compared line by line with the golden file, so any change
    // in order or text fails.
    wizard->BitBtn1->Click();
  });
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(*script, Golden("full.ftp"));
}

TEST_F(ScriptWizardRunTest, FinishWithoutDialUpWritesNoDialLines) {
  const std::optional<Lines> script = Run([&](TScriptWizard* wizard) {
    TypeInto(wizard->Memo1, "Plain upload");
    wizard->PageControl981->SetActivePage(wizard->TabExSheet2);
    // With CheckBox1 ticked, the script has no dial or hang-up lines.
    wizard->CheckBox1->SetChecked(true);
    FillHost(wizard);
    Submit(wizard, 3);
    wizard->BitBtn1->Click();
  });
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(*script, Golden("nodial.ftp"));
  for (const std::string& line : *script) {
    EXPECT_EQ(line.find("Dial"), std::string::npos) << line;
    EXPECT_NE(line, "Hangup");
  }
}

// The seven connection fields are written when the wizard goes, whether by Finish or Cancel, and come
// back with their enable states; the description and the commands do not.
TEST_F(ScriptWizardRunTest, ConnectionFieldsComeBackNextTime) {
  const std::optional<Lines> cancelled = Run([&](TScriptWizard* wizard) {
    TypeInto(wizard->Memo1, "not kept");
    wizard->PageControl981->SetActivePage(wizard->TabExSheet2);
    TypeInto(wizard->ComboBox1, "Office");
    wizard->Edit1->SetFocus();
    Flush();
    // The password holds a quote and a space, to show that the stored value comes back exactly as
    // set.
    wizard->Edit2->SetText("p\"w d");
    wizard->CheckBox1->SetChecked(true);
    wizard->PageControl981->SetActivePage(wizard->TabExSheet3);
    wizard->Edit3->SetText("not.kept");
    wizard->CheckBox2->SetChecked(true);
    wizard->Edit8->SetText("proxy.local");
    wizard->Edit10->SetText("8021");
    wizard->PageControl981->SetActivePage(wizard->TabExSheet4);
    Submit(wizard, 4);
    // Escape presses BitBtn2, the Cancel button, so the run gives no script, but the settings are
    // still written.
    fDisplay->KeyPress(VK_ESCAPE);  // Cancel
  });
  EXPECT_FALSE(cancelled.has_value());

  struct stat st {};
  ASSERT_EQ(stat(IniPath().c_str(), &st), 0) << IniPath();
  // Only the owner may read or write the file, which holds the password from Edit2.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(testsupport::ReadFile(IniPath()).find("[TScriptWizard]"), std::string::npos);

  auto* wizard = new TScriptWizard(Application);
  wizard->Show();
  Flush();
  // The seven restored fields are CheckBox1, ComboBox1, Edit1, Edit2, CheckBox2, Edit8 and Edit10.
  // Edit3, Memo1 and Memo2 start empty again.
  EXPECT_TRUE(wizard->CheckBox1->Checked());
  EXPECT_EQ(wizard->ComboBox1->Text(), "Office");
  EXPECT_EQ(wizard->Edit1->Text(), "bob");
  EXPECT_EQ(wizard->Edit2->Text(), "p\"w d");
  EXPECT_FALSE(wizard->ComboBox1->Enabled());
  EXPECT_FALSE(wizard->Edit1->Enabled());
  EXPECT_FALSE(wizard->Edit2->Enabled());
  EXPECT_TRUE(wizard->CheckBox2->Checked());
  EXPECT_EQ(wizard->Edit8->Text(), "proxy.local");
  EXPECT_EQ(wizard->Edit10->Text(), "8021");
  EXPECT_TRUE(wizard->Edit8->Enabled());
  EXPECT_TRUE(wizard->Edit10->Enabled());
  EXPECT_EQ(wizard->Edit3->Text(), "");
  EXPECT_EQ(wizard->Memo1->Lines()->Count(), 0);
  EXPECT_EQ(wizard->Memo2->Lines()->Count(), 0);
}

TEST_F(ScriptWizardTest, PictureOfTheWizard) {
  TScriptWizard* wizard = Shown(&TScriptWizard::TabExSheet4);
  Choose(wizard, 9);
  TypeInto(wizard->FilenameEdit1, "/home/u/report.txt");
  Flush();
  std::string error;
  EXPECT_TRUE(fDisplay->WritePng(wizard->Handle(), fDir.File("ScriptWizard.png"), &error)) << error;
  // The extra pictures of the other three pages are written only when the variable is set; the
  // page is then switched back to the fourth.
  if (const char* keep = std::getenv("CONTROLS_TEST_PNG_DIR")) {
    fDisplay->WritePng(wizard->Handle(), std::string(keep) + "/ScriptWizard.png", &error);
    for (int page = 0; page < 3; ++page) {
      wizard->PageControl981->SetActivePage(wizard->PageControl981->Pages(page));
      Flush();
      fDisplay->WritePng(wizard->Handle(),
                         std::string(keep) + "/ScriptWizard" + std::to_string(page + 1) + ".png", &error);
    }
    wizard->PageControl981->SetActivePage(wizard->TabExSheet4);
    Flush();
  }
  // The strips show their fill, not the window's face: a pixel of the left strip (clear of its word)
  // and of the bottom strip (between the buttons' row and the edge) against the inner panel's face.
  RECT frame{};
  ASSERT_TRUE(plat::GetWindowRect(wizard->Handle(), frame));
  const auto pixel = [&](const TControl* control, int x, int y) {
    const POINT screen = control->ClientToScreen(POINT{x, y});
    return PixelAt(wizard->Handle(), screen.x - frame.left, screen.y - frame.top);
  };
  // A point inside the inner panel gives the window's face colour, which both strips' pixels must
  // differ from.
  const plat::Pixel face = pixel(wizard->Panel8, 10, 190);
  EXPECT_NE(pixel(wizard->Panel1, 4, 4), face);
  EXPECT_NE(pixel(wizard->Panel2, 10, 14), face);
}

}  // namespace
