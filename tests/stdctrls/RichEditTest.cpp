// TRichEdit on the headless backend: Lines without a phantom line and assigned at once, the selection's
// attributes and ConsistentAttributes, selected text with CR LF, OnChange, key and mouse events, a scroll
// handler after a scroll-bar click, painting (a blue bold span, a selection without the focus) and the
// published properties in a form resource.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/classes/FormResource.h"
#include "framework/stdctrls/RichEdit.h"
#include "platform/gfx/Colors.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/StringLists.h"

namespace {

using controlstest::ControlsTest;

// Fixture giving each test a 420x320 form that owns one rich edit named Memo1 at (10,10) sized
// 300x200 with both scroll bars. The form is not shown here, so each test that needs window
// handles calls fForm->Show() itself.
class RichEditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterStdControls();
    fForm = new TForm(Application);
    fForm->SetBounds(0, 0, 420, 320);
    fEdit = NewEdit(fForm);
  }

  // The name Memo1 is what the resource test looks up with FindComponent, and ssBoth is the
  // scroll-bar value it expects to read back unchanged.
  static TRichEdit* NewEdit(TForm* form) {
    auto* edit = new TRichEdit(form);
    edit->SetName("Memo1");
    edit->SetParent(form);
    edit->SetBounds(10, 10, 300, 200);
    edit->SetScrollBars(ssBoth);
    return edit;
  }

  // The whole list goes to Lines()->Assign in one call rather than line by line, which is why the
  // OnChange test can expect exactly one change for a thousand lines.
  static void AssignLines(TRichEdit* edit, const std::vector<std::string>& lines) {
    TStringList list;
    for (const std::string& s : lines) {
      list.Add(s);
    }
    edit->Lines()->Assign(list);
  }

  // Talks to the edit's window directly, so it needs a window handle; every test that calls it
  // shows the form first.
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return plat::SendMessage(fEdit->Handle(), msg, wParam, lParam);
  }

  // The top-left of the edit's client area in its form's pixels.
  POINT ClientInForm() const {
    // ClientToScreen gives the client origin in screen pixels; subtracting the form's window
    // rectangle gives its offset within the form's whole window, which is what PixelAt reads. For
    // example, an origin of (130,95) with the window at (100,60) gives (30,35).
    POINT origin = fEdit->ClientToScreen(POINT{0, 0});
    RECT window;
    plat::GetWindowRect(fForm->Handle(), window);
    return POINT{origin.x - window.left, origin.y - window.top};
  }

  // How many pixels of a colour a rectangle of the edit's client area holds.
  int CountPixels(RECT r, COLORREF color) const {
    const POINT o = ClientInForm();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        n += PixelAt(fForm->Handle(), o.x + x, o.y + y) == plat::ToPixel(color) ? 1 : 0;
      }
    }
    return n;
  }

  TForm* fForm = nullptr;
  TRichEdit* fEdit = nullptr;
};

// Each list is checked twice: once before the edit has a window and once after Show. The lists
// cover the empty list, a lone empty line, a trailing empty line and non-ASCII bytes.
TEST_F(RichEditTest, LinesReadBackAsAssignedWithoutAPhantomLine) {
  const std::vector<std::vector<std::string>> lists = {{},
                                                       {""},
                                                       {"one"},
                                                       {"one", "", "three"},
                                                       {"trailing", ""},
                                                       {"\xC3\xA7"
                                                        "a",
                                                        "\x93quoted\x94"}};
  for (bool windowed : {false, true}) {
    if (windowed) {
      fForm->Show();
      ASSERT_TRUE(fEdit->HandleAllocated());
    }
    for (const auto& list : lists) {
      AssignLines(fEdit, list);
      EXPECT_EQ(testsupport::LinesOf(*fEdit->Lines()), list) << windowed << " " << list.size();
      // Every expected line, the last included, ends with CR LF, so the empty list expects an
      // empty Text.
      std::string text;
      for (const std::string& s : list) {
        text += s + "\r\n";
      }
      EXPECT_EQ(fEdit->Lines()->Text(), text);
      if (windowed) {
        // The control counts one line more than the list, because text ending in a break has an
        // empty line after it. "one\r\n" counts 2, and the empty text still counts 1.
        EXPECT_EQ(Send(plat::EM_GETLINECOUNT), static_cast<LRESULT>(list.size() + 1));
        for (int i = 0; i < fEdit->Lines()->Count(); ++i) {
          // EM_LINELENGTH takes a character offset rather than a line number, so each line's first
          // offset is fetched with EM_LINEINDEX first.
          const LRESULT start = Send(plat::EM_LINEINDEX, static_cast<WPARAM>(i));
          EXPECT_EQ(Send(plat::EM_LINELENGTH, static_cast<WPARAM>(start)),
                    static_cast<LRESULT>(fEdit->Lines()->Strings(i).size()));
        }
      }
    }
  }
}

TEST_F(RichEditTest, LinesEditTheTextInPlace) {
  // Each act works on the lines left by the step before, so every expected text assumes all
  // earlier steps succeeded. "Insert at the end" inserts at index 5 when there are five lines,
  // which appends.
  struct Step {
    const char* what;
    std::function<void(TStrings*)> act;
    std::string text;
  };
  const Step steps[] = {
      {"Add", [](TStrings* l) { l->Add("four"); }, "one\r\ntwo\r\nthree\r\nfour\r\n"},
      {"Insert first", [](TStrings* l) { l->Insert(0, "zero"); }, "zero\r\none\r\ntwo\r\nthree\r\nfour\r\n"},
      {"Insert at the end", [](TStrings* l) { l->Insert(5, "five"); },
       "zero\r\none\r\ntwo\r\nthree\r\nfour\r\nfive\r\n"},
      {"Delete first", [](TStrings* l) { l->Delete(0); }, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n"},
      {"Delete last", [](TStrings* l) { l->Delete(4); }, "one\r\ntwo\r\nthree\r\nfour\r\n"},
      {"Put", [](TStrings* l) { l->Put(1, "TWO"); }, "one\r\nTWO\r\nthree\r\nfour\r\n"},
      {"Text", [](TStrings* l) { l->SetText("a\nb\rc"); }, "a\r\nb\r\nc\r\n"},
      {"Clear", [](TStrings* l) { l->Clear(); }, ""},
  };
  for (bool windowed : {false, true}) {
    if (windowed) {
      fForm->Show();
    }
    // The windowed pass starts again from three lines, since the unwindowed pass ended with Clear.
    AssignLines(fEdit, {"one", "two", "three"});
    for (const Step& step : steps) {
      step.act(fEdit->Lines());
      EXPECT_EQ(fEdit->Text(), step.text) << step.what << " " << windowed;
    }
    // After Clear the list is empty, so index 0 is out of bounds for both Delete and Strings.
    EXPECT_THROW(fEdit->Lines()->Delete(0), EStringListError);
    EXPECT_THROW(fEdit->Lines()->Strings(0), EStringListError);
  }
  // A text without a final break: Add puts one before the new line.
  fEdit->SetText("a\r\nb");
  // Without a final break the text still splits into two lines; the next Add supplies the missing
  // break before "c".
  EXPECT_EQ(fEdit->Lines()->Count(), 2);
  fEdit->Lines()->Add("c");
  EXPECT_EQ(fEdit->Text(), "a\r\nb\r\nc\r\n");
  fEdit->SetText("a\r\nb");
  // Deleting the last line of a text with no final break leaves the remaining line ending in a
  // break.
  fEdit->Lines()->Delete(1);
  EXPECT_EQ(fEdit->Lines()->Text(), "a\r\n");
}

// A final line break ends the last line rather than starting an empty one: the lines, their count and
// which indexes are out of bounds follow from the text, an empty line before the end included.
TEST_F(RichEditTest, LinesEndWithTheLastBreakAndRefuseIndexesPastThem) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {{"", {}},         {"a", {"a"}},
                        {"a\r\n", {"a"}}, {"a\r\n\r\n", {"a", ""}},
                        {"\r\n", {""}},   {"a\r\n\r\nb", {"a", "", "b"}}};
  for (bool windowed : {false, true}) {
    if (windowed) {
      fForm->Show();
    }
    for (const Case& c : cases) {
      fEdit->SetText(c.text);
      const auto count = static_cast<int>(c.lines.size());
      EXPECT_EQ(fEdit->Lines()->Count(), count) << c.text << " " << windowed;
      // Indexes run from -1 to count+1 so both sides of the valid range are tried. For "a\r\n\r\n"
      // the count is 2: indexes 0 and 1 read "a" and "", while -1, 2 and 3 must throw.
      for (int i = -1; i <= count + 1; ++i) {
        if (i >= 0 && i < count) {
          EXPECT_EQ(fEdit->Lines()->Strings(i), c.lines[static_cast<std::size_t>(i)]) << c.text << " " << i;
        } else {
          EXPECT_THROW(fEdit->Lines()->Strings(i), EStringListError) << c.text << " " << i << " " << windowed;
        }
      }
    }
  }
}

// A line is read whole whatever its length, short ones and ones past any buffer the list reads through
// alike, an empty one between them included.
TEST_F(RichEditTest, LinesOfAnyLengthAreReadWhole) {
  fForm->Show();
  std::vector<std::string> lines;
  // Lengths sit on and either side of powers of two, and one is far past them all. Marking the
  // first and last characters 'a' and 'z' makes a truncated or shifted read show up even though
  // the middle is uniform.
  for (std::size_t length : {0u, 1u, 255u, 511u, 512u, 513u, 1024u, 70000u}) {
    std::string line(length, 'x');
    if (length > 0) {
      line.front() = 'a';
      line.back() = 'z';
    }
    lines.push_back(line);
  }
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  fEdit->SetText(text);
  // ASSERT stops the test before the loop can read past a short list.
  ASSERT_EQ(fEdit->Lines()->Count(), static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(fEdit->Lines()->Strings(static_cast<int>(i)), lines[i]) << lines[i].size();
  }
  EXPECT_THROW(fEdit->Lines()->Strings(static_cast<int>(lines.size())), EStringListError);
}

// The font is set before the text arrives, so the assigned lines must take the control's font. The
// attributes report height 13 for a font height of -13.
TEST_F(RichEditTest, AssigningLinesIsOneChangeInTheControlsFont) {
  fForm->Show();
  fEdit->Font()->SetName("Courier New");
  fEdit->Font()->SetHeight(-13);
  int changes = 0;
  fEdit->OnChange = [&changes](TObject*) { ++changes; };
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    lines.push_back("line " + std::to_string(i));
  }
  AssignLines(fEdit, lines);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(fEdit->Lines()->Count(), 1000);
  // Assigning lines leaves nothing to undo.
  EXPECT_FALSE(Send(plat::EM_CANUNDO));
  fEdit->SelectAll();
  EXPECT_EQ(fEdit->SelAttributes()->Name(), "Courier New");
  EXPECT_EQ(fEdit->SelAttributes()->Height(), 13);
  // With one font over the whole text, every attribute is consistent, so all seven flags are set.
  EXPECT_EQ(fEdit->SelAttributes()->ConsistentAttributes(),
            (TConsistentAttributes{caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline}));
}

TEST_F(RichEditTest, BeginUpdateHoldsPaintingUntilTheOutermostEndUpdate) {
  fForm->Show();
  // Flush drains the paints that Show queued, so the counter starts at zero. The wrapper counts
  // WM_PAINT, passes every message on, and the old procedure is restored because the lambda refers
  // to a local counter.
  Flush();
  int paints = 0;
  TWndMethod old = fEdit->WindowProc;
  fEdit->WindowProc = [&paints, old](TMessage& m) {
    paints += m.msg == WM_PAINT ? 1 : 0;
    old(m);
  };
  // The updates are nested twice, so the inner EndUpdate must not release painting. Only the outer
  // one may, and then exactly one paint follows.
  fEdit->Lines()->BeginUpdate();
  fEdit->Lines()->BeginUpdate();
  fEdit->Lines()->Add("one");
  fEdit->Lines()->EndUpdate();
  fEdit->Lines()->Add("two");
  Flush();
  EXPECT_EQ(paints, 0);
  fEdit->Lines()->EndUpdate();
  Flush();
  EXPECT_EQ(paints, 1);
  fEdit->WindowProc = old;
}

TEST_F(RichEditTest, SelAttributesReadAndWriteTheSelection) {
  fForm->Show();
  fEdit->Font()->SetName("Courier New");
  fEdit->Font()->SetHeight(-13);
  // Offsets: "plain" is 0 to 4, "BOLD" is 6 to 9 and "red" is 11 to 13, 14 characters in all.
  fEdit->SetText("plain BOLD red");
  TTextAttributes* attributes = fEdit->SelAttributes();
  fEdit->SetSelStart(6);
  fEdit->SetSelLength(4);
  attributes->SetStyle(TFontStyles{fsBold});
  fEdit->SetSelStart(11);
  fEdit->SetSelLength(3);
  attributes->SetColor(clRed);
  EXPECT_EQ(attributes->Color(), clRed);

  struct Case {
    int start, length;
    TConsistentAttributes consistent;
  };
  const TConsistentAttributes all{caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline};
  // The whole text mixes bold and colour, so neither flag is set. 4+4 covers "n BO", mixing bold
  // but not colour. 8+5 covers "LD re", mixing both.
  const Case cases[] = {
      {0, 14, TConsistentAttributes{caFace, caItalic, caSize, caStrikeOut, caUnderline}},
      {6, 4, all},
      {4, 4, TConsistentAttributes{caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline}},
      {8, 5, TConsistentAttributes{caFace, caItalic, caSize, caStrikeOut, caUnderline}},
      {11, 3, all}};
  for (const Case& c : cases) {
    fEdit->SetSelStart(c.start);
    fEdit->SetSelLength(c.length);
    EXPECT_EQ(attributes->ConsistentAttributes(), c.consistent) << c.start << "+" << c.length;
  }
  fEdit->SetSelStart(6);
  fEdit->SetSelLength(4);
  EXPECT_EQ(attributes->Style(), TFontStyles{fsBold});
  // Only "red" was given a colour, so the bold span keeps the default text colour.
  EXPECT_EQ(attributes->Color(), clWindowText);
  EXPECT_EQ(attributes->Name(), "Courier New");
  EXPECT_EQ(attributes->Height(), 13);
  // Size is reported in whole points with the fraction dropped, which is why it reads 9 rather
  // than 10.
  EXPECT_EQ(attributes->Size(), 9);  // 9.75 points

  // Assigned to a font, the attributes give it the same character height.
  TFont font;
  font.Assign(attributes);
  EXPECT_EQ(font.Name(), "Courier New");
  EXPECT_EQ(font.Height(), -13);
  EXPECT_EQ(font.Style(), TFontStyles{fsBold});
  // And a font assigned to the attributes formats the selection.
  font.SetColor(clBlue);
  font.SetStyle(TFontStyles{fsItalic, fsUnderline});
  font.SetSize(12);
  attributes->Assign(&font);
  EXPECT_EQ(attributes->Color(), clBlue);
  EXPECT_EQ(attributes->Style(), (TFontStyles{fsItalic, fsUnderline}));
  EXPECT_EQ(attributes->Size(), 12);
  // Setting 12 points gives a height of 16 pixels, the reverse of the conversion that turned 13
  // pixels into 9.75 points.
  EXPECT_EQ(attributes->Height(), 16);

  // With nothing selected they are the format of the next typed text.
  fEdit->SetSelStart(0);
  attributes->SetColor(clBlue);
  // With an empty selection at offset 0, the typed '>' takes the blue just set; selecting that one
  // character reads its format back.
  plat::SendMessage(fEdit->Handle(), WM_CHAR, '>', 0);
  fEdit->SetSelStart(0);
  fEdit->SetSelLength(1);
  EXPECT_EQ(fEdit->SelText(), ">");
  EXPECT_EQ(attributes->Color(), clBlue);
}

TEST_F(RichEditTest, SelectionPositionsCountLineBreaksAsTwo) {
  fForm->Show();
  // Start 1 and length 4 span "b", CR, LF and "c", so a line break takes two positions. Replacing
  // them with "X" joins the first two lines, and Undo restores the text.
  fEdit->SetText("ab\r\ncd\r\nlast");
  fEdit->SetSelStart(1);
  fEdit->SetSelLength(4);
  EXPECT_EQ(fEdit->SelText(), "b\r\nc");
  fEdit->SetSelText("X");
  EXPECT_EQ(fEdit->Text(), "aXd\r\nlast");
  fEdit->Undo();
  EXPECT_EQ(fEdit->Text(), "ab\r\ncd\r\nlast");

  // The printer's walk: each line selected with its break, offsets running on by what was selected.
  std::size_t offset = 0;
  std::vector<std::string> paragraphs;
  for (int i = 0; i < fEdit->Lines()->Count(); ++i) {
    const auto length = static_cast<int>(fEdit->Lines()->Strings(i).size());
    fEdit->SetSelStart(static_cast<int>(offset));
    fEdit->SetSelLength(length + 2);
    std::string selected = fEdit->SelText();
    if (selected.empty() || selected.back() != '\n') {
      fEdit->SetSelLength(length);
      selected = fEdit->SelText();
    }
    paragraphs.push_back(selected);
    offset += selected.size();
  }
  EXPECT_EQ(paragraphs, (std::vector<std::string>{"ab\r\n", "cd\r\n", "last"}));
  EXPECT_EQ(offset, fEdit->Text().size());
}

TEST_F(RichEditTest, OnChangeAndKeyEventsSeeWhatTheWorkbenchNeeds) {
  fForm->Show();
  fEdit->SetFocus();
  int changes = 0;
  std::vector<int> pressed;
  fEdit->OnChange = [&changes](TObject*) { ++changes; };
  fEdit->OnKeyPress = [&pressed](TObject*, char& key) { pressed.push_back(static_cast<unsigned char>(key)); };
  fDisplay->TypeText("GET");
  // Typing three characters fires OnChange once for each.
  EXPECT_EQ(changes, 3);
  fEdit->SelectAll();
  // Recolouring the selection and moving the caret change no text, so the count stays at 3.
  fEdit->SelAttributes()->SetColor(clBlue);
  fEdit->SetSelStart(1);
  EXPECT_EQ(changes, 3);
  fEdit->SelectAll();
  fEdit->CopyToClipboard();
  fEdit->SetSelStart(3);
  // The paste counts as a single change, and Ctrl+V also reaches OnKeyPress as 22, the control
  // code for V.
  fDisplay->KeyChord({VK_CONTROL}, 'V');
  EXPECT_EQ(fEdit->Text(), "GETGET");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(pressed, (std::vector<int>{'G', 'E', 'T', 22}));
  EXPECT_TRUE(fEdit->Modified());
  // Typing set Modified; only SetModified clears it.
  fEdit->SetModified(false);
  EXPECT_FALSE(fEdit->Modified());

  // Tab moves the focus on and types nothing.
  auto* button = new TButton(fForm);
  button->SetParent(fForm);
  button->SetBounds(320, 10, 80, 25);
  fEdit->SetFocus();
  fDisplay->KeyPress(VK_TAB);
  EXPECT_TRUE(button->Focused());
  EXPECT_EQ(fEdit->Text(), "GETGET");
}

TEST_F(RichEditTest, ARightPressRunsOnMouseDownBeforeTheContextMenu) {
  fForm->Show();
  std::vector<std::string> order;
  fEdit->OnMouseDown = [&order](TObject*, TMouseButton button, TShiftState, int, int) {
    order.push_back(button == mbRight ? "right down" : "other down");
  };
  TWndMethod old = fEdit->WindowProc;
  // The wrapper records WM_CONTEXTMENU before handing it on, so the order vector shows whether
  // OnMouseDown ran first.
  fEdit->WindowProc = [&order, old](TMessage& m) {
    if (m.msg == WM_CONTEXTMENU) {
      order.push_back("context menu");
    }
    old(m);
  };
  fDisplay->Click(ScreenPoint(fEdit, 40, 20), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"right down", "context menu"}));
  fEdit->WindowProc = old;
}

// A rich edit that tells of vertical scrolling after handling it, as a workbench control does.
class TScrollTellingEdit : public TRichEdit {
  OSTWICK_CLASS(TScrollTellingEdit, TRichEdit)

 public:
  using TRichEdit::TRichEdit;
  TNotifyEvent OnVScroll;
  // The base handler runs first so the scroll has already happened when OnVScroll runs; a handler
  // reading the first visible line then gets the new value.
  void WndProc(TMessage& m) override {
    TRichEdit::WndProc(m);
    if (m.msg == WM_VSCROLL && OnVScroll) {
      OnVScroll(this);
    }
  }
};

// Sixty lines overflow the 200-pixel-high edit, so the vertical bar has room to scroll. Flush
// settles painting and the scroll range before the click.
TEST_F(RichEditTest, AScrollHandlerSeesTheNewFirstVisibleLineAfterABarClick) {
  auto* edit = new TScrollTellingEdit(fForm);
  edit->SetParent(fForm);
  edit->SetBounds(10, 10, 300, 200);
  edit->SetScrollBars(ssVertical);
  fForm->Show();
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) {
    lines.push_back("line " + std::to_string(i));
  }
  AssignLines(edit, lines);
  Flush();
  std::vector<LRESULT> seen;
  edit->OnVScroll = [&seen, edit](TObject*) {
    seen.push_back(plat::SendMessage(edit->Handle(), plat::EM_GETFIRSTVISIBLELINE, 0, 0));
  };
  RECT client;
  plat::GetClientRect(edit->Handle(), client);
  // The point lies 8 pixels right of the client area, in the vertical bar near its bottom. The
  // expected first visible line of 1 shows that one click scrolls down by one line.
  fDisplay->Click(ScreenPoint(edit, client.right + 8, client.bottom - 8));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 1);
}

TEST_F(RichEditTest, PaintsABlueBoldSpanAndASelectionWithoutTheFocus) {
  fEdit->Font()->SetName("Courier New");
  fEdit->Font()->SetHeight(-13);
  // The light background makes the empty area below the text countable by exact colour.
  fEdit->SetColor(static_cast<TColor>(RGB(236, 251, 255)));
  fEdit->SetHideSelection(false);
  auto* other = new TButton(fForm);
  other->SetParent(fForm);
  other->SetBounds(320, 10, 80, 25);
  fForm->Show();
  AssignLines(fEdit, {"GET file", "GET file"});
  for (int line = 0; line < 2; ++line) {
    // Each "GET file" plus its CR LF is 10 characters, so offsets 0 and 10 start the two lines.
    // Each "GET" turns blue: bold on the first line, regular on the second.
    fEdit->SetSelStart(line * 10);
    fEdit->SetSelLength(3);
    fEdit->SelAttributes()->SetColor(clBlue);
    fEdit->SelAttributes()->SetStyle(line == 0 ? TFontStyles{fsBold} : TFontStyles{});
  }
  // Selecting "file" on the first line and moving the focus to the button sets up the
  // unfocused-selection check.
  fEdit->SetSelStart(4);
  fEdit->SetSelLength(4);
  other->SetFocus();
  Flush();

  // The bands use the character height plus 4 pixels as the height of one line, and each band is
  // checked for its own line's ink.
  const int height = fEdit->SelAttributes()->Height() + 4;
  const COLORREF blue = RGB(0, 0, 255);
  const int boldInk = CountPixels(RECT{0, 0, 40, height}, blue);
  const int regularInk = CountPixels(RECT{0, height, 40, 2 * height}, blue);
  EXPECT_GT(regularInk, 20);
  // Bold ink covers more pixels than regular ink in the same 40-pixel-wide area.
  EXPECT_GT(boldInk, regularInk);
  // Nothing right of x=40 is blue, so the colour stayed on "GET" on both lines.
  EXPECT_EQ(CountPixels(RECT{40, 0, 290, 2 * height}, blue), 0);
  EXPECT_GT(CountPixels(RECT{250, 2 * height, 290, 3 * height}, RGB(236, 251, 255)), 100);
  // "file" on the first line shows selected, in the highlight colours, though the edit has no focus.
  const COLORREF highlight = plat::GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_GT(CountPixels(RECT{30, 0, 70, height - 4}, highlight), 100);
  EXPECT_EQ(CountPixels(RECT{0, height, 290, 2 * height}, highlight), 0);

  // With HideSelection on and the focus elsewhere, no highlight shows; focusing the edit brings it
  // back.
  fEdit->SetHideSelection(true);
  Flush();
  EXPECT_EQ(CountPixels(RECT{0, 0, 290, 2 * height}, highlight), 0);
  fEdit->SetFocus();
  Flush();
  EXPECT_GT(CountPixels(RECT{30, 0, 70, height - 4}, highlight), 100);
}

TEST_F(RichEditTest, PublishedPropertiesRoundTripThroughAFormResource) {
  // Properties are set to non-default values while the form is still unshown, so the resource is
  // written without the edit having a window. The lines hold a leading semicolon, an empty line
  // and quotes, each of which must survive the resource's string format.
  fEdit->SetHideSelection(false);
  fEdit->SetReadOnly(true);
  fEdit->SetMaxLength(500);
  fEdit->SetColor(static_cast<TColor>(RGB(236, 251, 255)));
  fEdit->Font()->SetName("Courier New");
  fEdit->Font()->SetHeight(-13);
  fEdit->SetTabOrder(0);
  AssignLines(fEdit, {"; comment", "", "Host=\"x\""});
  const std::string text = WriteComponentResource(fForm);

  auto* form = new TForm(Application);
  ReadComponentResource(form, text);
  auto* read = ClassCast<TRichEdit>(form->FindComponent("Memo1"));
  // The resource text is printed if Memo1 cannot be found.
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->ScrollBars(), ssBoth);
  EXPECT_FALSE(read->HideSelection());
  EXPECT_TRUE(read->ReadOnly());
  EXPECT_EQ(read->MaxLength(), 500);
  // WordWrap is never set here; it must come back false.
  EXPECT_FALSE(read->WordWrap());
  EXPECT_EQ(read->Color(), static_cast<TColor>(RGB(236, 251, 255)));
  EXPECT_EQ(read->Font()->Name(), "Courier New");
  EXPECT_EQ(testsupport::LinesOf(*read->Lines()), (std::vector<std::string>{"; comment", "", "Host=\"x\""}));
  // The lines are compared again after Show, once the read edit has a window, and read-only must
  // then appear in the window style.
  form->Show();
  EXPECT_EQ(testsupport::LinesOf(*read->Lines()), (std::vector<std::string>{"; comment", "", "Host=\"x\""}));
  EXPECT_EQ(plat::GetWindowLongPtr(read->Handle(), GWL_STYLE) & plat::ES_READONLY, plat::ES_READONLY);
}

}  // namespace
