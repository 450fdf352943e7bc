// Reading form resources into component trees and writing them back.
#include <gtest/gtest.h>

#include <string>

#include "tests/classes/TestClasses.h"
#include "tests/support/TempDir.h"

namespace {

// Registers the classes first because reading resolves the class names in the text through the
// registry. The empty check makes a missing fixture file show up plainly instead of as a parse
// error later on.
std::string FormText() {
  RegisterTestClasses();
  const std::string text =
      testsupport::ReadFile(std::string(OSTWICK_SOURCE_DIR) + "/tests/data/classes/form.txt");
  EXPECT_FALSE(text.empty());
  return text;
}

TEST(FormResource, ReadsPropertiesSubObjectsListsCollectionsAndBinaryData) {
  TTestForm form(nullptr);
  ReadComponentResource(&form, FormText());

  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Tag(), 7);
  EXPECT_EQ(form.caption, "It's a form\r\nsecond line");
  EXPECT_EQ(form.clientWidth, 407);
  ASSERT_NE(form.Panel1, nullptr);
  ASSERT_NE(form.Button1, nullptr);
  ASSERT_NE(form.Timer1, nullptr);
  // The five are Panel1, Button1, Timer1, List1 and the unnamed timer. List1's entries are not
  // counted, because they are owned by List1.
  EXPECT_EQ(form.ComponentCount(), 5);  // the unnamed timer too

  // Everything is owned by the form; the button's parent is the panel it was written in.
  TTestButton& b = *form.Button1;
  EXPECT_EQ(b.Owner(), &form);
  // Nesting in the text sets the parent panel through SetParentComponent, while ownership stays
  // with the root form.
  EXPECT_EQ(b.ParentPanel(), form.Panel1);
  EXPECT_EQ(form.Panel1->children, std::vector<TTestControl*>{&b});
  EXPECT_EQ(form.Panel1->color, 0x800000);

  EXPECT_EQ(b.left, 328);
  EXPECT_EQ(b.top, 3);
  EXPECT_EQ(b.caption, "Cancel");
  EXPECT_FALSE(b.enabled);
  EXPECT_EQ(b.kind, bkRaised);
  // Exact comparisons: the floating values must read back to the same double and float.
  EXPECT_EQ(b.ratio, 0.1);
  EXPECT_EQ(b.scale, 2.5f);
  EXPECT_EQ(b.accel, 'C');
  EXPECT_EQ(b.level, 200);
  EXPECT_EQ(b.width, 65535);
  EXPECT_EQ(b.big, -9000000000LL);

  EXPECT_EQ(b.Font()->name, "Times New Roman");
  EXPECT_EQ(b.Font()->height, -16);
  EXPECT_EQ(b.Font()->style, (TTestFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(b.Font()->color, static_cast<TColor>(0x80000002));

  EXPECT_EQ(b.Lines()->Text(), "first\r\n\r\nthird line\r\n");
  ASSERT_EQ(b.Items()->Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(b.Items()->Items(0))->caption, "one");
  EXPECT_EQ(static_cast<TTestItem*>(b.Items()->Items(0))->value, 1);
  EXPECT_EQ(static_cast<TTestItem*>(b.Items()->Items(1))->caption, "two");

  EXPECT_EQ(b.data, std::string("\x00\x01\x02\x03\xFF", 5));
  // The 34 bytes arrive through TTestPicture::DefineProperties, which is reached as the dotted
  // name Picture.Data.
  ASSERT_EQ(b.Picture()->bytes.size(), 34u);  // DefineProperties of a sub-object: Picture.Data
  EXPECT_EQ(b.Picture()->bytes[33], '\x21');
  EXPECT_EQ(b.extra, (std::vector<int>{1, -2, 3}));

  // A reference to a component written further down is resolved after loading.
  EXPECT_EQ(b.Link(), form.Timer1);

  EXPECT_EQ(form.Timer1->interval, 100u);
  EXPECT_FALSE(form.Timer1->enabled);

  // Children of a list are owned by the list (its GetChildOwner) and join it while they are read.
  auto* list = static_cast<TTestContainer*>(form.FindComponent("List1"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->items.size(), 2u);
  EXPECT_EQ(list->ComponentCount(), 2);
  EXPECT_EQ(list->items[0]->Owner(), list);
  EXPECT_EQ(list->items[0]->Name(), "Entry1");
  EXPECT_EQ(list->items[0]->ident, 5);
  // The form does not find Entry1, because FindComponent searches only a component's own
  // components and Entry1 belongs to List1.
  EXPECT_EQ(form.FindComponent("Entry1"), nullptr);
}

// Handler names in the text are matched to the methods the form publishes, and GetPropValue gives
// the bound name back.
TEST(FormResource, BindsEventsToTheFormsHandlersByName) {
  TTestForm form(nullptr);
  ReadComponentResource(&form, FormText());

  ASSERT_TRUE(form.Button1->OnClick);
  form.Button1->OnClick(form.Button1);
  EXPECT_EQ(form.clicks, std::vector<TObject*>{form.Button1});
  form.Timer1->OnTimer(form.Timer1);
  EXPECT_EQ(form.ticks, 1);
  form.Timer1->OnFinished(form.Timer1, 3);
  EXPECT_EQ(form.lastExitCode, 3);
  bool handled = false;
  form.Timer1->OnQuery(handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(GetPropValue(*form.Button1, "OnClick"), "Button1Click");
}

// Loaded runs once per component after all reading is done. At that point csLoading is still set,
// csReading is already cleared and references are resolved. Afterwards every state set is empty.
TEST(FormResource, LoadedRunsOnceAfterEverythingWasRead) {
  TTestForm form(nullptr);
  ReadComponentResource(&form, FormText());
  EXPECT_EQ(form.loadedCalls, 1);
  EXPECT_EQ(form.Button1->loadedCalls, 1);
  EXPECT_TRUE(form.Button1->loadingInLoaded);
  EXPECT_FALSE(form.Button1->readingInLoaded);
  EXPECT_EQ(form.Button1->linkInLoaded, form.Timer1);  // references are resolved before Loaded
  for (int i = 0; i < form.ComponentCount(); ++i) {
    EXPECT_TRUE(form.Components(i)->ComponentState().Empty()) << form.Components(i)->Name();
  }
  EXPECT_TRUE(form.ComponentState().Empty());
}

// Reading and then writing an unchanged tree must give the fixture text back byte for byte.
TEST(FormResource, WritesBackTheSameResource) {
  const std::string text = FormText();
  TTestForm form(nullptr);
  ReadComponentResource(&form, text);
  EXPECT_EQ(WriteComponentResource(&form), text);

  // A change made by name is written, and the written text reads back to the same tree.
  SetPropValue(*form.Button1, "Font.Name", "Arial");
  // bkPlain is the published default of Kind, so the Kind line disappears from the output.
  SetPropValue(*form.Button1, "Kind", "bkPlain");
  const std::string changed = WriteComponentResource(&form);
  // Dotted sub-object values are written at the button's nesting depth, three levels of two spaces
  // each.
  EXPECT_NE(changed.find("      Font.Name = 'Arial'\n"), std::string::npos);
  EXPECT_EQ(changed.find("Kind ="), std::string::npos);
  TTestForm again(nullptr);
  ReadComponentResource(&again, changed);
  EXPECT_EQ(WriteComponentResource(&again), changed);
}

// With every value at its default, only the object headers are written. The unnamed form and the
// unnamed timer appear as "object" followed by the class alone.
TEST(FormResource, WritesOnlyStoredValuesThatDifferFromTheirDefaults) {
  TTestForm form(nullptr);
  auto* button = new TTestButton(&form);
  button->SetName("B");
  button->OnClick = [](TObject*) {};  // bound in code, not by a handler name: not written
  new TTestTimer(&form);
  EXPECT_EQ(WriteComponentResource(&form),
            "object TTestForm\n"
            "  object B: TTestButton\n"
            "  end\n"
            "  object TTestTimer\n"
            "  end\n"
            "end\n");
}

TEST(FormResource, CreatesTheRootByItsRegisteredClass) {
  RegisterTestClasses();
  TComponent owner(nullptr);
  // The root class is taken from the resource header and created through the registry, owned by
  // the given owner.
  TComponent* root = CreateComponentFromResource(FormText(), &owner);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ClassName(), "TTestForm");
  EXPECT_EQ(root->Owner(), &owner);
  EXPECT_EQ(static_cast<TTestForm*>(root)->Button1->caption, "Cancel");
  EXPECT_THROW(CreateComponentFromResource("object X: TNotRegistered\nend\n", &owner), EClassNotFound);
  // The failed creation with an unregistered class leaves no second component under owner.
  EXPECT_EQ(owner.ComponentCount(), 1);
}

// Pairs a resource text with the exact message its reading must raise.
struct BadCase {
  const char* text;
  const char* message;
};

// Each message names the line where the problem was found, and some are prefixed with "Error
// reading" and a component or property name. After each failure the form must have no components,
// no field set and an empty state.
TEST(FormResource, BadResourcesFailWithTheLineAndLeaveNothingBehind) {
  RegisterTestClasses();
  const BadCase cases[] = {
      {"object F: TTestForm\n  object B: TNoSuch\n  end\nend\n", "Class TNoSuch not found on line 2"},
      {"object F: TTestForm\n  Colour = 1\nend\n", "Property Colour does not exist on line 2"},
      {"object F: TTestForm\n  object Button1: TTestButton\n    Kind = bkNope\n  end\nend\n",
       "Invalid property value on line 3"},
      {"object F: TTestForm\n  object Button1: TTestButton\n    Level = 256\n  end\nend\n",
       "Error reading Level: Invalid property value on line 3"},
      {"object F: TTestForm\n  object Button1: TTestButton\n    Accel = 'ab'\n  end\nend\n",
       "Invalid property value on line 3"},
      {"object F: TTestForm\n  object Button1: TTestButton\n    Caption = 12\n  end\nend\n",
       "Invalid property value on line 3"},
      {"object F: TTestForm\n  Caption = 'abc\nend\n", "Unterminated string on line 2"},
      {"object F: TTestForm\n  ClientWidth = 1\n", "Unexpected end of text on line 3"},
      {"object F: TTestForm\n  ClientWidth = )\nend\n", "Value expected on line 2"},
      {"object F: TTestForm\nend\nend\n", "End of text expected on line 3"},
      {"object F: TTestForm\n  Caption = #300\nend\n", "Invalid character code on line 2"},
      {"object F: TTestForm\n  Caption = #$FFFFFFFFFFFF\nend\n", "Invalid character code on line 2"},
      {"object F: TTestForm\n  ClientWidth = 12abc\nend\n", "Invalid number on line 2"},
      {"object F: TTestForm\n  ClientWidth = 99999999999999999999\nend\n", "Invalid number on line 2"},
      {"object F: TTestForm\n  Caption = 'a'\n  caption = 'b'\nend\n",
       "Property caption given twice on line 3"},
      {"object F: TTestForm\n  object B: TTestButton\n  end\n  object B: TTestTimer\n  end\nend\n",
       "Error reading B: A component named B already exists on line 4"},
      {"object F: TTestForm\n  object Button1: TTestTimer\n  end\nend\n",
       "Field Button1 is no TTestTimer on line 2"},
      {"object F: TTestForm\n  object B: TTestButton\n    OnClick = Nope\n  end\nend\n",
       "Handler Nope not found on line 3"},
      {"object F: TTestForm\n  object T: TTestTimer\n    OnTimer = ProcessFinished\n  end\nend\n",
       "Handler ProcessFinished does not fit OnTimer on line 3"},
      {"object F: TTestForm\n  object B: TTestButton\n    Link = Ghost\n  end\nend\n",
       "Component Ghost not found on line 3"},
      {"object F: TTestForm\n  object B: TTestButton\n    Data = {ABC}\n  end\nend\n",
       "Odd number of hexadecimal digits on line 3"},
      {"object F: TTestForm\n  object B: TTestButton\n    Data = (1)\n  end\nend\n",
       "Invalid property value on line 3"},
      {"object F: TTestForm\n  object B: TTestButton\n    Extra = (\n      1\n      'x')\n  end\nend\n",
       "Invalid property value on line 5"},
      {"object F: TTestForm\n  object B: TTestButton\n    Font.Nope = 1\n  end\nend\n",
       "Property Font.Nope does not exist on line 3"},
      {"object F: TTestForm\n  object B: TTestButton\n    Font = 1\n  end\nend\n",
       "Invalid property value on line 3"},
      {"object F: TTestForm\n  object B: TTestButton\n    Items = <\n      item\n        Nope = 1\n      "
       "end>\n"
       "  end\nend\n",
       "Property Nope does not exist on line 5"},
      {"object F: TTestButton\nend\n", "Class TTestButton does not fit TTestForm on line 1"},
      {"object F: TTestForm\n  object L: TTestContainer\n    object E: TTestListItem\n      Ident = 'x'\n    "
       "end\n"
       "  end\nend\n",
       "Invalid property value on line 4"},
      {"object F: TTestForm\n  object B: TTestButton\n  end\n  Caption = ^\nend\n",
       "Invalid character on line 4"},
  };
  for (const BadCase& c : cases) {
    // A fresh form for each case, so leftovers from one case cannot hide or cause another's
    // failure.
    TTestForm form(nullptr);
    try {
      ReadComponentResource(&form, c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
    EXPECT_EQ(form.ComponentCount(), 0) << c.text;
    EXPECT_EQ(form.Button1, nullptr) << c.text;
    EXPECT_TRUE(form.ComponentState().Empty()) << c.text;
  }
}

TEST(FormResource, BoundsNestingAndObjectCount) {
  std::string deep = "object F: TTestForm\n  Caption = ";
  // 100 nested parentheses go past the parser's nesting limit before any value is read.
  deep += std::string(100, '(') + std::string(100, ')') + "\nend\n";
  TTestForm form(nullptr);
  try {
    ReadComponentResource(&form, deep);
    FAIL();
  } catch (const EParserError& e) {
    EXPECT_STREQ(e.what(), "Nesting too deep on line 2");
  }

  std::string many = "object F: TTestForm\n";
  // kMaxObjects child objects plus the root itself exceed the object limit, and the form, reused
  // after the first failure, still ends with no components.
  for (std::size_t i = 0; i < formtext::kMaxObjects; ++i) {
    many += "object TTestTimer end\n";
  }
  many += "end\n";
  EXPECT_THROW(ReadComponentResource(&form, many), EParserError);
  EXPECT_EQ(form.ComponentCount(), 0);
}

}  // namespace
