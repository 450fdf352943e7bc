// X's PRIMARY selection in the edit controls on the headless backend (whose selection lives in the
// process): a selection made by hand with the mouse or the keys is offered to every program, one made by
// code is not; a middle click pastes what was selected where it points, never into a read-only control.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/stdctrls/RichEdit.h"
#include "framework/stdctrls/StdCtrls.h"
#include "tests/stdctrls/FormFixture.h"

namespace {

// One kind of edit control on the form, seen through what the tests need of it.
struct EditKind {
  const char* name;
  std::function<TWinControl*(TForm*)> make;
  bool multiLine;
};

std::string TextOf(TWinControl* c) {
  if (auto* rich = ClassCast<TRichEdit>(c)) {
    return rich->Text();
  }
  return ClassCast<TCustomEdit>(c)->Text();
}

void SetReadOnly(TWinControl* c, bool readOnly) {
  if (auto* rich = ClassCast<TRichEdit>(c)) {
    rich->SetReadOnly(readOnly);
  } else {
    ClassCast<TCustomEdit>(c)->SetReadOnly(readOnly);
  }
}

void SelectAllByCode(TWinControl* c) {
  if (auto* rich = ClassCast<TRichEdit>(c)) {
    rich->SelectAll();
  } else {
    ClassCast<TCustomEdit>(c)->SelectAll();
  }
}

template <class T>
TWinControl* Make(TForm* form, const std::string& text) {
  auto* c = new T(form);
  c->SetParent(form);
  c->SetBounds(10, 10, 280, 120);
  c->SetText(text);
  return c;
}

const std::vector<EditKind>& Kinds() {
  static const std::vector<EditKind> kinds = {
      {"edit", [](TForm* f) { return Make<TEdit>(f, "alpha beta"); }, false},
      {"memo", [](TForm* f) { return Make<TMemo>(f, "alpha beta\r\ngamma"); }, true},
      {"rich edit", [](TForm* f) { return Make<TRichEdit>(f, "alpha beta\r\ngamma"); }, true},
  };
  return kinds;
}

class PrimarySelectionTest : public stdctrlstest::FormTest {
 protected:
  TWinControl* Show(const EditKind& kind) {
    TWinControl* c = kind.make(fForm);
    ShowForm();
    c->SetFocus();
    Flush();
    return c;
  }
  // Left of every line's text, and right of the first line's end (the first line is 3 pixels down).
  POINT Start(TWinControl* c) const { return ScreenPoint(c, 2, 3); }
  POINT FirstLineEnd(TWinControl* c) const { return ScreenPoint(c, 250, 3); }
  static std::string Primary() { return plat::GetPrimarySelectionText().value_or("<none>"); }
};

TEST_F(PrimarySelectionTest, ASelectionMadeByHandIsOfferedAsThePrimarySelection) {
  struct Gesture {
    const char* name;
    std::function<void(TWinControl*)> act;
    std::string single, multi;  // the selection offered by a single-line and by a multi-line control
  };
  const Gesture gestures[] = {
      {"a drag over the first line", [this](TWinControl* c) { fDisplay->Drag(Start(c), FirstLineEnd(c)); },
       "alpha beta", "alpha beta"},
      {"Shift with Down and End from the start",
       [this](TWinControl*) {
         fDisplay->KeyChord({VK_CONTROL}, VK_HOME);
         fDisplay->KeyChord({VK_SHIFT}, VK_DOWN);
         fDisplay->KeyChord({VK_SHIFT}, VK_END);
       },
       "alpha beta", "alpha beta\ngamma"},
      {"Ctrl+A", [this](TWinControl*) { fDisplay->KeyChord({VK_CONTROL}, 'A'); }, "alpha beta",
       "alpha beta\ngamma"},
      {"all selected by code", [](TWinControl* c) { SelectAllByCode(c); }, "before", "before"},
      {"a click, which selects nothing", [this](TWinControl* c) { fDisplay->Click(FirstLineEnd(c)); },
       "before", "before"},
  };
  for (const EditKind& kind : Kinds()) {
    for (const Gesture& g : gestures) {
      TWinControl* c = Show(kind);
      plat::SetPrimarySelectionText("before");
      plat::SetClipboardText("clipboard");
      g.act(c);
      EXPECT_EQ(Primary(), kind.multiLine ? g.multi : g.single) << kind.name << ", " << g.name;
      EXPECT_EQ(plat::GetClipboardText().value_or(""), "clipboard") << kind.name << ", " << g.name;
      c->Free();
    }
  }
  // A rich edit's double click selects a word; a password is never offered.
  auto* rich = ClassCast<TRichEdit>(Show(Kinds()[2]));
  fDisplay->DoubleClick(Start(rich));
  EXPECT_EQ(Primary(), "alpha");
  rich->Free();
  auto* secret = ClassCast<TEdit>(Show(Kinds()[0]));
  secret->SetPasswordChar('*');
  plat::SetPrimarySelectionText("before");
  fDisplay->Drag(Start(secret), FirstLineEnd(secret));
  fDisplay->KeyChord({VK_CONTROL}, 'A');
  EXPECT_EQ(Primary(), "before");
}

TEST_F(PrimarySelectionTest, AMiddleClickPastesThePrimarySelectionWhereItPoints) {
  struct Case {
    const char* name;
    std::optional<std::string> primary;
    bool readOnly;
    bool atEnd;
    std::string single, multi;  // the text afterwards
  };
  const Case cases[] = {
      {"at the start", "one\ntwo", false, false, "onetwoalpha beta", "one\r\ntwoalpha beta\r\ngamma"},
      {"after the first line", "one\ntwo", false, true, "alpha betaonetwo", "alpha betaone\r\ntwo\r\ngamma"},
      {"a read-only control", "one", true, false, "alpha beta", "alpha beta\r\ngamma"},
      {"an empty selection", "", false, false, "alpha beta", "alpha beta\r\ngamma"},
  };
  for (const EditKind& kind : Kinds()) {
    for (const Case& c : cases) {
      TWinControl* control = Show(kind);
      auto* other = Add<TEdit>(10, 200, 100, 21);
      other->SetFocus();
      SetReadOnly(control, c.readOnly);
      plat::SetPrimarySelectionText(*c.primary);
      plat::SetClipboardText("clipboard");
      fDisplay->Click(c.atEnd ? FirstLineEnd(control) : Start(control), 2);
      EXPECT_EQ(TextOf(control), kind.multiLine ? c.multi : c.single) << kind.name << ", " << c.name;
      EXPECT_TRUE(control->Focused()) << kind.name << ", " << c.name;
      // Pasting changes neither selection of the screen.
      EXPECT_EQ(plat::GetPrimarySelectionText().value_or(""), *c.primary) << kind.name << ", " << c.name;
      EXPECT_EQ(plat::GetClipboardText().value_or(""), "clipboard") << kind.name << ", " << c.name;
      control->Free();
      other->Free();
    }
  }
}

// Typing goes on where the pasted text ends, and text copied from a multi-line control to another
// program has X's line ends.
TEST_F(PrimarySelectionTest, ThePastedTextEndsAtTheCaretAndCopiesTakeLineFeeds) {
  for (const EditKind& kind : Kinds()) {
    TWinControl* c = Show(kind);
    plat::SetPrimarySelectionText("one ");
    fDisplay->Click(Start(c), 2);
    fDisplay->TypeText("more ");
    EXPECT_EQ(TextOf(c), kind.multiLine ? "one more alpha beta\r\ngamma" : "one more alpha beta")
        << kind.name;
    fDisplay->KeyChord({VK_CONTROL}, 'A');
    fDisplay->KeyChord({VK_CONTROL}, 'C');
    EXPECT_EQ(plat::GetClipboardText().value_or(""),
              kind.multiLine ? "one more alpha beta\ngamma" : "one more alpha beta")
        << kind.name;
    c->Free();
  }
}

}  // namespace
