// Published properties read and written by name, persistence (Assign) and collections.
#include <gtest/gtest.h>

#include <string>

#include "tests/classes/TestClasses.h"

namespace {

// Publishes Left again with another default, as descendants do.
class TWidePanel : public TTestPanel {
  OSTWICK_CLASS(TWidePanel, TTestPanel)

 public:
  // Starting Left at 10 matches the republished default, so a fresh panel writes no Left line.
  explicit TWidePanel(TComponent* owner) : TTestPanel(owner) { left = 10; }
  // Republishing Left keeps its place in the property list but replaces its default with 10.
  static void Publish(Publisher<TWidePanel>& p) {
    p.Property("Left", &TWidePanel::left, &TWidePanel::left).Default(10);
  }
};

// In the error test, expected holds the message that must be raised instead.
struct ValueCase {
  const char* path;
  const char* input;
  const char* expected;  // what GetPropValue gives back
};

// Values are normalized on the way back. Enum and colour names ignore case, $ marks hex, a whole
// float gains ".0", and set members are written without spaces in a fixed order. A colour with a
// name is shown by that name and any other as a decimal. $FFFFFFFF wraps to -1 in Left.
TEST(Properties, ReadAndWrittenByNameAndDottedPath) {
  TTestForm form(nullptr);
  auto* b = new TTestButton(&form);
  const ValueCase cases[] = {
      {"Caption", "  OK  ", "  OK  "},
      {"caption", "x", "x"},  // names ignore case
      {"Left", "-5", "-5"},
      {"Left", "$10", "16"},
      {"Enabled", "false", "False"},
      {"Kind", "BKSUNKEN", "bkSunken"},
      {"Ratio", "0.1", "0.1"},
      {"Ratio", "1e300", "1e+300"},
      {"Ratio", "3", "3.0"},
      {"Scale", "0.1", "0.1"},
      {"Accel", "z", "z"},
      {"Accel", "\xE9", "\xE9"},
      {"Level", "255", "255"},
      {"Big", "-9223372036854775808", "-9223372036854775808"},
      {"Font.Name", "Courier New", "Courier New"},
      {"Font.Height", "-16", "-16"},
      {"Font.Style", "[ fsItalic , fsBold ]", "[fsBold,fsItalic]"},
      {"Font.Style", "[]", "[]"},
      {"Font.Color", "clBtnFace", "clBtnFace"},
      {"Font.Color", "255", "clRed"},
      {"Font.Color", "$123456", "1193046"},
      {"Font.Color", "$80000008", "clWindowText"},
      {"Left", "$FFFFFFFF", "-1"},
      {"FONT.COLOR", "clnavy", "clNavy"},
  };
  for (const ValueCase& c : cases) {
    SetPropValue(*b, c.path, c.input);
    EXPECT_EQ(GetPropValue(*b, c.path), c.expected) << c.path << " = " << c.input;
  }
  // After the loop each path holds its last case: clNavy is 0x800000 and the last Style set was
  // empty.
  EXPECT_EQ(b->Font()->color, 0x800000);
  EXPECT_EQ(b->Font()->style, (TTestFontStyles{}));
  // GetOrdProp reads the char as unsigned, so \xE9 comes back as 0xE9.
  EXPECT_EQ(GetOrdProp(*b, *GetPropInfo(b->ClassType(), "Accel")), 0xE9);  // chars are 0..255
}

// Every failure raises EPropertyError without a line number. The checks after the loop show that a
// rejected value leaves its property unchanged, for example Level limited to 0..255 and Width to
// 65535.
TEST(Properties, BadNamesAndValuesRaiseAndChangeNothing) {
  TTestButton b(nullptr);
  const ValueCase cases[] = {
      {"Nope", "1", "Property Nope does not exist"},
      {"Font.Nope", "1", "Property Nope does not exist"},
      {"Caption.Length", "1", "Property Length does not exist"},
      {"Left", "abc", "Invalid property value"},
      {"Left", "4294967296", "Invalid property value"},
      {"Level", "256", "Invalid property value"},
      {"Level", "-1", "Invalid property value"},
      {"Width", "65536", "Invalid property value"},
      {"Kind", "bkNope", "Invalid property value"},
      {"Enabled", "yes", "Invalid property value"},
      {"Accel", "ab", "Invalid property value"},
      {"Ratio", "1,5", "Invalid property value"},
      {"Font.Style", "[fsBold,fsNope]", "Invalid property value"},
      {"Link", "Ghost", "Invalid property value"},
      {"Font", "x", "Property Font has no text value"},
      {"Lines", "x", "Property Lines has no text value"},
  };
  for (const ValueCase& c : cases) {
    try {
      SetPropValue(b, c.path, c.input);
      ADD_FAILURE() << c.path << " = " << c.input;
    } catch (const EPropertyError& e) {
      EXPECT_EQ(e.Message(), c.expected) << c.path << " = " << c.input;
    }
  }
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.level, 0);
  EXPECT_EQ(b.Font()->style, (TTestFontStyles{}));
}

// Handler and component names are resolved ignoring case and written back in their registered
// spelling, and an empty name unbinds the event.
TEST(Properties, EventsAndReferencesByName) {
  TTestForm form(nullptr);
  auto* b = new TTestButton(&form);
  b->SetName("Button1");
  auto* t = new TTestTimer(&form);
  t->SetName("Timer1");

  SetPropValue(*b, "OnClick", "button1click");
  EXPECT_EQ(GetPropValue(*b, "OnClick"), "Button1Click");
  b->OnClick(b);
  EXPECT_EQ(form.clicks.size(), 1u);
  EXPECT_THROW(SetPropValue(*t, "OnTimer", "ProcessFinished"), EPropertyError);  // wrong signature
  SetPropValue(*b, "OnClick", "");
  EXPECT_FALSE(b->OnClick);
  EXPECT_EQ(GetPropValue(*b, "OnClick"), "");

  SetPropValue(*b, "Link", "timer1");
  EXPECT_EQ(b->Link(), t);
  EXPECT_EQ(GetPropValue(*b, "Link"), "Timer1");
  // SetLink registered a free notification with the timer, so Free clears the link through
  // TTestButton::Notification.
  t->Free();  // the reference is cleared by the removal notification
  EXPECT_EQ(b->Link(), nullptr);
  EXPECT_EQ(GetPropValue(*b, "Link"), "");

  // A component of another root is named with its owner, and found through the global finder.
  TTestForm other(nullptr);
  other.SetName("Other");
  auto* far = new TTestTimer(&other);
  far->SetName("Far");
  // The global finder lets a qualified name such as "Other.Far" reach a root that is not the
  // button's owner. It is reset afterwards so later tests are not affected.
  SetFindGlobalComponent(
      [&other](const std::string& name) -> TComponent* { return name == "Other" ? &other : nullptr; });
  SetPropValue(*b, "Link", "Other.Far");
  EXPECT_EQ(b->Link(), far);
  EXPECT_EQ(GetPropValue(*b, "Link"), "Other.Far");
  SetFindGlobalComponent(nullptr);
  // Unhooks b from far before the two forms go out of scope.
  b->SetLink(nullptr);
}

// Inherited properties come first: Name and Tag, then TTestControl's Left and Top, then the
// panel's own. GetPropInfo ignores case, as the "font" lookup shows.
TEST(Properties, ListedInClassOrderAncestorsFirst) {
  std::vector<std::string> names;
  for (const PropInfo* p : GetPropList(TTestPanel::StaticClass())) {
    names.push_back(p->Name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Left", "Top", "Caption", "Color"}));
  const PropInfo* font = GetPropInfo(TTestButton::StaticClass(), "font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Kind(), tkClass);
  EXPECT_EQ(font->ValueClass(), &TTestFont::StaticClass());
  EXPECT_FALSE(font->IsComponentReference());
  EXPECT_TRUE(GetPropInfo(TTestButton::StaticClass(), "Link")->IsComponentReference());
  EXPECT_TRUE(GetPropInfo(TTestButton::StaticClass(), "Items")->IsCollection());
  EXPECT_EQ(GetPropInfo(TTestButton::StaticClass(), "Lines")->Kind(), tkStrings);
  EXPECT_EQ(GetPropInfo(TTestButton::StaticClass(), "Enabled")->PropType().Name(), "Boolean");
  EXPECT_EQ(GetPropInfo(TTestButton::StaticClass(), "Kind")->PropType().Names(),
            (std::vector<std::string>{"bkPlain", "bkRaised", "bkSunken"}));
  EXPECT_EQ(GetPropInfo(TTestButton::StaticClass(), "Scale")->PropType().FloatType(), ftSingle);
}

TEST(Properties, RepublishedPropertyKeepsItsPlaceWithTheNewDefault) {
  std::vector<std::string> names;
  for (const PropInfo* p : GetPropList(TWidePanel::StaticClass())) {
    names.push_back(p->Name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Left", "Top", "Caption", "Color"}));
  TTestForm form(nullptr);
  auto* panel = new TWidePanel(&form);
  panel->SetName("P");
  panel->SetParentPanel(nullptr);
  form.caption = "x";
  // Left equals the republished default of 10, so it is left out; setting it to 0 below makes it
  // differ and appear.
  EXPECT_EQ(WriteComponentResource(&form),
            "object TTestForm\n  Caption = 'x'\n  object P: TWidePanel\n  end\nend\n");
  panel->left = 0;
  EXPECT_NE(WriteComponentResource(&form).find("    Left = 0\n"), std::string::npos);
}

// Assign copies only from the same class. Any other class, or null, raises EConvertError through
// TPersistent::Assign.
TEST(Persistent, AssignCopiesKnownClassesAndRefusesOthers) {
  TTestFont a;
  TTestFont b;
  a.name = "Arial";
  a.style = {fsBold};
  b.Assign(&a);
  EXPECT_EQ(b.name, "Arial");
  EXPECT_EQ(b.style, (TTestFontStyles{fsBold}));
  TTestItem item(nullptr);
  try {
    b.Assign(&item);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TTestItem to a TTestFont");
  }
  EXPECT_THROW(b.Assign(nullptr), EConvertError);
}

// IDs only ever grow. After SetIndex moves b to index 0 and Delete removes it, the next item added
// gets ID 2, not 1, and first keeps ID 0. The name path is built from the owner's name and the
// collection's property name.
TEST(Collection, ItemsWithIndexesIdsAndAssign) {
  TTestButton owner(nullptr);
  owner.SetName("Button1");
  TOwnedCollection& items = *owner.Items();
  auto* first = static_cast<TTestItem*>(items.Add());
  auto* second = static_cast<TTestItem*>(items.Add());
  first->caption = "a";
  second->caption = "b";
  EXPECT_EQ(second->Index(), 1);
  EXPECT_EQ(second->ID(), 1);
  EXPECT_EQ(second->GetNamePath(), "Button1.Items[1]");
  second->SetIndex(0);
  EXPECT_EQ(items.Items(0), second);
  items.Delete(0);
  EXPECT_EQ(items.Count(), 1);
  EXPECT_EQ(items.Add()->ID(), 2);  // IDs are not reused
  EXPECT_EQ(items.FindItemID(0), first);
  EXPECT_THROW(items.Items(5), EListError);

  TOwnedCollection copy(nullptr, TTestItem::StaticClass());
  // The copy holds first and the new item, in that order, so its index 0 is first with caption
  // "a".
  copy.Assign(&items);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(copy.Items(0))->caption, "a");
  delete copy.Items(0);  // an item freed on its own leaves the collection
  EXPECT_EQ(copy.Count(), 1);
}

}  // namespace
