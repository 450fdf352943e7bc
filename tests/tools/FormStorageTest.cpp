// Form storage: every kind of stored property through a save (compared with a golden file) and a restore
// into a fresh form, hand-written values, and the list of stored properties following its components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/tools/CachedIniFile.h"
#include "components/tools/PropsStorage.h"
#include "components/tools/ToolsRegister.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/Registry.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/Profile.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StorageClasses.h"

namespace {

// StoredProps lists twenty entries that reach every kind of property the TProbe offers, plus
// entries that name no such property, no such component or no property at all; after loading, the
// list keeps 17.
const char* const kStorageForm =
    "object StorageForm: TStorageForm\n"
    "  Left = 100\n"
    "  Top = 50\n"
    "  Width = 300\n"
    "  Height = 200\n"
    "  object Memo1: TMemo\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 100\n"
    "    Height = 60\n"
    "  end\n"
    "  object Edit1: TEdit\n"
    "    Left = 8\n"
    "    Top = 80\n"
    "    Width = 100\n"
    "    Height = 21\n"
    "  end\n"
    "  object Edit2: TEdit\n"
    "    Left = 8\n"
    "    Top = 110\n"
    "    Width = 100\n"
    "    Height = 21\n"
    "  end\n"
    "  object Probe1: TProbe\n"
    "  end\n"
    "  object FormStorage1: TFormStorage\n"
    "    IniFileName = 'storage.ini'\n"
    "    IniSection = 'S'\n"
    "    StoredProps = (\n"
    "      'Probe1.Number'\n"
    "      'Probe1.Small'\n"
    "      'Probe1.Colour'\n"
    "      'Probe1.Flag'\n"
    "      'Probe1.Kind'\n"
    "      'Probe1.Kinds'\n"
    "      'Probe1.Ratio'\n"
    "      'Probe1.Label'\n"
    "      'Probe1.Letter'\n"
    "      'Probe1.Fill'\n"
    "      'Probe1.Items'\n"
    "      'Probe1.Link'\n"
    "      'Probe1.OtherLink'\n"
    "      'Probe1.NoLink'\n"
    "      'Probe1.OnChange'\n"
    "      'Probe1.NoSuchProperty'\n"
    "      'Missing1.Width'\n"
    "      'malformed'\n"
    "      ' .Width'\n"
    "      'Memo1.Lines')\n"
    "  end\n"
    "end\n";

// Each test streams TStorageForm from kStorageForm, or a variant, and stores under section S of
// storage.ini.
class StorageTest : public controlstest::ControlsTest {
 protected:
  // The TempHome is fresh per test, so no stored value leaks between tests; TProbe and
  // TStorageForm are registered before any form is read.
  void SetUp() override {
    ControlsTest::SetUp();
    fHome = std::make_unique<testsupport::TempHome>();
    RegisterToolComponents();
    RegisterClass<TProbe>();
    RegisterClass<TStorageForm>();
  }
  void TearDown() override {
    ControlsTest::TearDown();
    fHome.reset();
  }

  // kStorageForm is the default; the registry test passes an edited copy of it.
  static TStorageForm* NewForm(const std::string& resource = kStorageForm) {
    auto* form = new TStorageForm(Application);
    ReadComponentResource(form, resource);
    return form;
  }

  static std::string IniPath() { return plat::ProfileFilePath("storage.ini"); }
  // The whole file is read so that it can be compared with the golden file byte for byte.
  static std::string IniText() { return testsupport::ReadFile(IniPath()); }
  // fmCreate replaces the file, so each case holds only the keys it writes.
  static void WriteIni(const std::string& text) {
    ForceDirectories(ExtractFileDir(IniPath()));
    TStringStream stream(text);
    TFileStream file(IniPath(), fmCreate);
    file.CopyFrom(stream, 0);
  }

  // Values that differ from every default.
  static void Fill(TStorageForm* form, TComponent* elsewhere) {
    // The label's outer blanks check trimming, the memo's empty middle line checks that empty
    // items survive, and Link and OtherLink point into this form and into another one.
    TProbe* p = form->Probe1;
    p->number = -42;
    p->small = 200;
    p->colour = clBtnFace;
    p->flag = true;
    p->kind = pkBeta;
    p->kinds = TProbeKinds{pkAlpha, pkGamma};
    p->ratio = 2.5;
    p->label = "  padded text ";
    p->letter = 'Q';
    p->Fill()->style = fsGradient;
    p->Fill()->offsetX = 7;
    p->Fill()->Gradient()->color = clRed;
    p->Fill()->Gradient()->steps = 64;
    p->Fill()->Brush()->SetColor(clNavy);
    p->Fill()->Brush()->SetStyle(bsClear);
    p->Fill()->Bitmap()->SetSize(4, 4);
    p->Item(0)->caption = "first";
    p->Item(0)->value = 1;
    p->Item(1)->caption = "second";
    p->Item(1)->value = 2;
    p->SetLink(form->Memo1);
    p->SetOtherLink(elsewhere);
    p->SetNoLink(nullptr);
    form->Memo1->Lines()->SetText("one\r\n\r\nthree\r\n");
  }

  // The label comes back without its outer blanks; Bitmap and the other item fields are not
  // checked.
  static void ExpectFilled(TStorageForm* fresh, TComponent* elsewhere) {
    TProbe* p = fresh->Probe1;
    EXPECT_EQ(p->number, -42);
    EXPECT_EQ(p->small, 200);
    EXPECT_EQ(p->colour, clBtnFace);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->kind, pkBeta);
    EXPECT_EQ(p->kinds, (TProbeKinds{pkAlpha, pkGamma}));
    EXPECT_EQ(p->ratio, 2.5);
    EXPECT_EQ(p->label, "padded text");  // leading and trailing blanks do not survive the file
    EXPECT_EQ(p->letter, 'Q');
    EXPECT_EQ(p->Fill()->style, fsGradient);
    EXPECT_EQ(p->Fill()->offsetX, 7);
    EXPECT_EQ(p->Fill()->Gradient()->color, clRed);
    EXPECT_EQ(p->Fill()->Gradient()->steps, 64);
    EXPECT_EQ(p->Fill()->Brush()->Color(), clNavy);
    EXPECT_EQ(p->Fill()->Brush()->Style(), bsClear);
    EXPECT_EQ(p->Item(0)->caption, "first");
    EXPECT_EQ(p->Item(1)->value, 2);
    EXPECT_EQ(p->Link(), fresh->Memo1);
    EXPECT_EQ(p->OtherLink(), elsewhere);
    EXPECT_EQ(p->NoLink(), nullptr);
    EXPECT_EQ(fresh->Memo1->Lines()->Text(), "one\r\n\r\nthree\r\n");
  }

  std::unique_ptr<testsupport::TempHome> fHome;
};

// A form that owns a component stored by reference from the other form.
TForm* NewOtherForm() {
  // The other form stays alive for the whole test, owned by Application, so a stored reference to
  // Thing can resolve during the restore.
  auto* other = new TForm(Application);
  other->SetName("Other");
  auto* thing = new TProbe(other);
  thing->SetName("Thing");
  return other;
}

TEST_F(StorageTest, EveryKindSavesToTheGoldenFileAndRestoresIntoAFreshForm) {
  TForm* other = NewOtherForm();
  TStorageForm* form = NewForm();
  // The list lost what does not name a published property of a component of the form.
  EXPECT_EQ(form->FormStorage1->StoredProps()->Count(), 17);
  form->Show();  // restores from a file that does not exist yet: nothing changes
  // Nothing was restored, so Number still has the TProbe's own value of 0.
  EXPECT_EQ(form->Probe1->number, 0);
  Fill(form, other->FindComponent("Thing"));
  // Closing saves every stored property, followed by the placement keys.
  form->Close();  // saves
  form->Free();
  const std::string golden =
      testsupport::ReadFile(testsupport::SourceDir() + "/tests/data/tools/storage-golden.ini");
  ASSERT_FALSE(golden.empty());
  // The whole text is compared, so key order, number formats and line endings all have to match.
  EXPECT_EQ(IniText(), golden);

  TStorageForm* fresh = NewForm();
  // Changing an item before Show proves the restore overwrites values that already exist rather
  // than only filling defaults.
  fresh->Probe1->Item(1)->value = 99;
  fresh->Show();
  ExpectFilled(fresh, other->FindComponent("Thing"));
}

TEST_F(StorageTest, TheSameThroughTheRegistry) {
  const std::string useRegistry = "    UseRegistry = True\n    IniFileName = 'Software\\Tests'\n";
  // Only the file setting is swapped for a registry key; the stored list and the section name stay
  // the same.
  const std::string resource =
      StringReplace(kStorageForm, "    IniFileName = 'storage.ini'\n", useRegistry, rfReplaceAll);
  TForm* other = NewOtherForm();
  TStorageForm* form = NewForm(resource);
  form->Show();
  Fill(form, other->FindComponent("Thing"));
  // A quoted label checks that the registry keeps the quotes as written.
  form->Probe1->label = "\"quoted\"";
  form->Close();
  form->Free();
  // With UseRegistry set, nothing is written to the profile file.
  EXPECT_FALSE(FileExists(IniPath()));
  // Texts as they are, integers as decimal text, lists in subkeys of their own.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Tests\\S", false));
  EXPECT_EQ(reg.ReadString("Probe1_Colour"), "-2147483633");
  EXPECT_EQ(reg.ReadString("Probe1_Label"), "\"quoted\"");
  // The designed 300x200 form at 100,50 stores right 400 and bottom 250.
  EXPECT_EQ(reg.ReadString("NormPos(1024x768)"), "100,50,400,250");
  // The memo's lines sit in a subkey named after the section and the item; the leading backslash
  // opens it from the root, not below the key already open.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Tests\\S.Memo1_Lines", false));
  // Three lines: one, an empty line, and three.
  EXPECT_EQ(reg.ReadString("Count"), "3");
  reg.CloseKey();

  TStorageForm* fresh = NewForm(resource);
  fresh->Show();
  EXPECT_EQ(fresh->Probe1->label, "\"quoted\"");
  // The label is set to the value ExpectFilled wants, because through the registry it keeps its
  // quotes instead of losing outer blanks.
  fresh->Probe1->label = "padded text";
  ExpectFilled(fresh, other->FindComponent("Thing"));
}

TEST_F(StorageTest, HandWrittenValues) {
  struct Case {
    const char* what;
    std::string key;
    std::string value;
    std::function<bool(TProbe*)> check;
  };
  const std::vector<Case> cases = {
      {"Booleans in any case", "Probe1_Flag", "true", [](TProbe* p) { return p->flag; }},
      {"sets with blanks and an unknown word", "Probe1_Kinds", "[pkAlpha, pkbeta, junk]",
       [](TProbe* p) {
         // Set words match in any case, and an unknown word is skipped without spoiling the rest.
         return p->kinds == TProbeKinds{pkAlpha, pkBeta};
       }},
      {"an empty set", "Probe1_Kinds", "[]", [](TProbe* p) { return p->kinds.Empty(); }},
      {"an unknown enumeration name", "Probe1_Kind", "pkDelta", [](TProbe* p) { return p->kind == pkGamma; }},
      {"hexadecimal", "Probe1_Number", "0x1F", [](TProbe* p) { return p->number == 31; }},
      {"a damaged integer keeps its value", "Probe1_Number", "12abc",
       [](TProbe* p) { return p->number == 5; }},
      {"an integer out of range keeps its value", "Probe1_Number", "99999999999",
       [](TProbe* p) { return p->number == 5; }},
      {"a byte out of range keeps its value", "Probe1_Small", "300", [](TProbe* p) { return p->small == 9; }},
      {"colour names are no numbers", "Probe1_Colour", "clRed",
       [](TProbe* p) { return p->colour == clWindow; }},
      {"a comma separator does not convert", "Probe1_Ratio", "2,5",
       [](TProbe* p) { return p->ratio == 1.5; }},
      {"nan keeps the value", "Probe1_Ratio", "nan", [](TProbe* p) { return p->ratio == 1.5; }},
      {"inf keeps the value", "Probe1_Ratio", "-INF", [](TProbe* p) { return p->ratio == 1.5; }},
      {"a full stop separator", "Probe1_Ratio", "0.25", [](TProbe* p) { return p->ratio == 0.25; }},
      {"a quoted value loses one pair", "Probe1_Label", "\"\"in quotes\"\"",
       [](TProbe* p) { return p->label == "\"in quotes\""; }},
      {"an empty character keeps its value", "Probe1_Letter", "", [](TProbe* p) { return p->letter == 'z'; }},
      {"a component of a form that is not there", "Probe1_Link", "Nowhere.Thing",
       [](TProbe* p) { return p->Link() == p; }},
      {"a name without owner is the form's", "Probe1_Link", "memo1",
       [](TProbe* p) { return p->Link() != nullptr && p->Link()->Name() == "Memo1"; }},
      {"(null) in any case", "Probe1_Link", "(NULL)", [](TProbe* p) { return p->Link() == nullptr; }},
      {"an owner without such a component", "Probe1_Link", "StorageForm.Nothing",
       [](TProbe* p) { return p->Link() == nullptr; }},
      {"a nested value two levels down", "Probe1_FillGradientColor", "255",
       [](TProbe* p) { return p->Fill()->Gradient()->color == clRed; }},
  };
  // Each case writes one key, then sets known values before Show, so cases that keep a value can
  // be told apart from cases that change it: 5, 9, pkGamma, 1.5, 'z', and a link to the TProbe
  // itself.
  for (const Case& c : cases) {
    WriteIni("[S]\n" + c.key + "=" + c.value + "\n");
    TStorageForm* form = NewForm();
    TProbe* p = form->Probe1;
    p->number = 5;
    p->small = 9;
    p->kind = pkGamma;
    p->ratio = 1.5;
    p->letter = 'z';
    p->SetLink(p);
    form->Show();
    // Cases expect clWindow for the colour and clRed for the gradient without setting them here,
    // so those start from the TProbe's own values.
    EXPECT_TRUE(c.check(p)) << c.what;
    form->Free();
  }
}

TEST_F(StorageTest, StringListCounts) {
  struct Case {
    const char* what;
    std::string section;
    std::string lines;
  };
  // The memo is set to "designed" first, so cases that do nothing leave that text; with Count=2
  // the absent Item0 reads empty and Item7, past the count, is ignored.
  const std::vector<Case> cases = {
      {"Count 0 leaves the list as designed", "Count=0\nItem0=x\n", "designed\r\n"},
      {"no Count leaves it too", "Item0=x\n", "designed\r\n"},
      {"a damaged Count", "Count=two\nItem0=x\n", "designed\r\n"},
      {"a Count beyond the items is limited to them", "Count=1000000000\nItem0=a\nItem1=b\n", "a\r\nb\r\n"},
      {"missing items read empty", "Count=2\nItem1=b\nItem7=z\n", "\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    // A string list is read from its own section, named after the main section and the item.
    WriteIni("[S.Memo1_Lines]\n" + c.section);
    TStorageForm* form = NewForm();
    form->Memo1->Lines()->SetText("designed");
    form->Show();
    EXPECT_EQ(form->Memo1->Lines()->Text(), c.lines) << c.what;
    form->Free();
  }
}

TEST_F(StorageTest, FloatsWrittenWithACommaReadBackWithAFullStop) {
  TStorageForm* form = NewForm();
  form->Show();
  // 1234.5 would show a thousands separator and a comma decimal if the locale settings were used
  // when writing.
  form->Probe1->ratio = 1234.5;
  {
    TFormatSettings comma = FormatSettings;
    comma.DecimalSeparator = ',';
    comma.ThousandSeparator = '.';
    // The comma settings last only for the Close that saves; the expected text has a full stop, no
    // thousands separator and CRLF.
    ScopedFormatSettings scoped(comma);
    form->Close();
  }
  form->Free();
  EXPECT_NE(IniText().find("Probe1_Ratio=1234.5\r\n"), std::string::npos) << IniText();
  TStorageForm* fresh = NewForm();
  fresh->Show();
  EXPECT_EQ(fresh->Probe1->ratio, 1234.5);
  // And the other way round.
  fresh->Close();
  fresh->Free();
  TFormatSettings comma = FormatSettings;
  comma.DecimalSeparator = ',';
  ScopedFormatSettings scoped(comma);
  TStorageForm* third = NewForm();
  third->Show();
  EXPECT_EQ(third->Probe1->ratio, 1234.5);
}

TEST_F(StorageTest, TheListFollowsRenamedAndRemovedComponents) {
  TStorageForm* form = NewForm();
  // Renaming the component rewrites its list entries as they are streamed out, and the malformed
  // entry is not written at all.
  form->Probe1->SetName("Renamed");
  std::string written = WriteComponentResource(form);
  EXPECT_NE(written.find("'Renamed.Number'"), std::string::npos) << written;
  EXPECT_EQ(written.find("Probe1."), std::string::npos) << written;
  EXPECT_EQ(written.find("'malformed'"), std::string::npos);
  // Freeing Memo1 removes its entries from the list.
  form->Memo1->Free();
  TStrings* list = form->FormStorage1->StoredProps();
  for (int i = 0; i < list->Count(); ++i) {
    EXPECT_EQ(list->Strings(i).find("Memo1"), std::string::npos) << list->Strings(i);
  }
}

TEST_F(StorageTest, ListItemRoutines) {
  std::string component, property;
  // Blanks around both parts are trimmed, and only the first dot splits, so a longer path stays
  // whole in the property.
  EXPECT_TRUE(ParseStoredItem(" Panel1 . Width ", component, property));
  EXPECT_EQ(component, "Panel1");
  EXPECT_EQ(property, "Width");
  EXPECT_TRUE(ParseStoredItem("FlxFill1.FillObject.Style", component, property));
  EXPECT_EQ(property, "FillObject.Style");
  // An empty component or property name, or no dot at all, is rejected.
  for (const char* bad : {"", "Panel1", ".Width", "Panel1. ", " . "}) {
    EXPECT_FALSE(ParseStoredItem(bad, component, property)) << bad;
  }
  EXPECT_EQ(CreateStoredItem("A", "B"), "A.B");
  // Without a component name, no item is made.
  EXPECT_EQ(CreateStoredItem("", "B"), "");
  std::string item = "Old.  Width ";
  // Only the part before the dot is replaced, and the property keeps its name with the blanks
  // trimmed.
  EXPECT_TRUE(ReplaceComponentName(item, "New"));
  EXPECT_EQ(item, "New.Width");
}

}  // namespace
