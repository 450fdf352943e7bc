// What controls built on the framework rely on: notifications reflected to the control they concern,
// dialog keys and accelerator characters, the first control of the tab order, capture and the control
// under a point, control canvases, double-buffered painting, the 3-D look handed down, font resolution
// and the system's combo arrow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/classes/FormResource.h"
#include "framework/controls/Forms.h"
#include "platform/window/ControlTypes.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using controlstest::ControlsTest;

// A windowed control that records the messages it receives and answers each with a fixed value.
class TRecorder : public TCustomControl {
  OSTWICK_CLASS(TRecorder, TCustomControl)

 public:
  using TCustomControl::TCustomControl;
  // One recorded message: its number and both parameters exactly as they arrived.
  struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Seen> seen;
  // Lower bound of the recorded range: messages from watchFrom up to, but not including, CN_BASE +
  // 0x400 are recorded and answered with answer. They never reach TCustomControl::WndProc. The
  // default records only the reflected CN_ notifications.
  UINT watchFrom = CN_BASE;
  // The reflection test checks that this value comes back as the result of the message sent to the
  // parent.
  LRESULT answer = 42;
  // Decides the result given to CM_DIALOGKEY and CM_DIALOGCHAR: 1 when true, 0 otherwise. The
  // message is recorded either way.
  bool takeDialogKeys = false;

  void WndProc(TMessage& m) override {
    if (m.msg >= watchFrom && m.msg < CN_BASE + 0x400) {
      seen.push_back({m.msg, m.wParam, m.lParam});
      m.result = answer;
      return;
    }
    // Dialog keys and characters are recorded whatever watchFrom is set to.
    if (m.msg == CM_DIALOGKEY || m.msg == CM_DIALOGCHAR) {
      seen.push_back({m.msg, m.wParam, m.lParam});
      m.result = takeDialogKeys ? 1 : 0;
      return;
    }
    // Every message not handled above falls through to the base handling unchanged.
    TCustomControl::WndProc(m);
  }
};

// A graphic control painted in its colour.
class TSwatch : public TGraphicControl {
  OSTWICK_CLASS(TSwatch, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;

 protected:
  // Fills the whole client rectangle with Color(), so pixel checks can find the swatch by its
  // colour.
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// Borderless, so the child bounds given to Add are also the pixel positions the tests read from
// the form's window.
TForm* NewForm() {
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 200, 150);
  return form;
}

// The parent is both owner and parent of the new control, so freeing the parent takes the control
// with it. AFocusedControlThatIsFreedIsForgottenByItsForm relies on this.
template <class T>
T* Add(TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

TEST_F(ControlsTest, NotificationsOfAChildAreReflectedToItsControl) {
  TForm* form = NewForm();
  auto* child = Add<TRecorder>(form, 10, 10, 50, 30);
  HWND parent = form->Handle();
  HWND hwnd = child->Handle();
  // The parent finds the child by this window ID through GetDlgItem. A zero ID fails the test, and
  // an ID no child uses finds nothing.
  const int id = static_cast<int>(plat::GetWindowLongPtr(hwnd, GWL_ID));
  ASSERT_NE(id, 0);
  EXPECT_EQ(plat::GetDlgItem(parent, id), hwnd);
  EXPECT_EQ(plat::GetDlgItem(parent, id + 1000), nullptr);

  // hwndFrom and idFrom name the child. The code 7 only has to come back unchanged in lParam's
  // target.
  NMHDR header{hwnd, static_cast<std::uintptr_t>(id), 7};
  // Only the fields that name the item's control are set: hwndItem for draw-item and CtlID for
  // measure-item.
  DRAWITEMSTRUCT draw;
  draw.CtlType = ODT_LISTBOX;
  draw.hwndItem = hwnd;
  MEASUREITEMSTRUCT measure;
  measure.CtlType = ODT_LISTBOX;
  measure.CtlID = static_cast<UINT>(id);
  // An ODT_MENU draw-item is expected to stay with the parent, even though hwndItem names the
  // child.
  DRAWITEMSTRUCT menuDraw;
  menuDraw.CtlType = ODT_MENU;
  menuDraw.hwndItem = hwnd;
  // Scroll, colour and command messages name their control by passing its handle in lParam.
  const auto self = reinterpret_cast<LPARAM>(hwnd);
  struct Case {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    UINT reflected;  // 0: not reflected
  };
  // Each case is sent to the parent. A reflected case must reach the child once, as its CN_
  // message with the same wParam and lParam, and the parent returns the child's 42. WM_VSCROLL
  // with lParam 0 names no child, so nothing is reflected.
  const Case cases[] = {
      {"notify", WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header), CN_NOTIFY},
      {"draw item", WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&draw), CN_DRAWITEM},
      {"measure item", WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&measure),
       CN_MEASUREITEM},
      {"horizontal scroll", WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), self, CN_HSCROLL},
      {"vertical scroll", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9), self, CN_VSCROLL},
      {"list colours", WM_CTLCOLORLISTBOX, 0, self, CN_CTLCOLORLISTBOX},
      {"command", WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 1), self, CN_COMMAND},
      {"menu item drawn", WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&menuDraw), 0},
      {"own scroll bar", WM_VSCROLL, SB_LINEDOWN, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared per case so each case sees only its own deliveries.
    child->seen.clear();
    LRESULT result = plat::SendMessage(parent, c.msg, c.wParam, c.lParam);
    if (c.reflected == 0) {
      EXPECT_TRUE(child->seen.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(child->seen.size(), 1u) << c.name;
    EXPECT_EQ(child->seen[0].msg, c.reflected) << c.name;
    EXPECT_EQ(child->seen[0].wParam, c.wParam) << c.name;
    EXPECT_EQ(child->seen[0].lParam, c.lParam) << c.name;
    EXPECT_EQ(result, 42) << c.name;
  }
}

TEST_F(ControlsTest, ListColoursDefaultToTheControlsColourAndFont) {
  TForm* form = NewForm();
  // A plain TCustomControl, so the control's own default answer to the reflected colour message is
  // what gets checked.
  auto* child = Add<TCustomControl>(form, 10, 10, 50, 30);
  child->SetColor(clYellow);
  child->Font()->SetColor(clRed);
  // A 4 x 4 bitmap canvas is passed as wParam, where the message carries the context to colour.
  plat::Bitmap pixels(4, 4);
  plat::Canvas dc(pixels);
  LRESULT answer = plat::SendMessage(form->Handle(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&dc),
                                     reinterpret_cast<LPARAM>(child->Handle()));
  // The expected answer is built from the control's colour, RGB(255, 255, 0), plus one. The red
  // font colour does not enter the expected value.
  EXPECT_EQ(answer, static_cast<LRESULT>(RGB(255, 255, 0)) + 1);
}

TEST_F(ControlsTest, CtrlTabReachesTheFocusedControlAsADialogKeyAndTabMovesTheFocus) {
  TForm* form = NewForm();
  // pages sits inside a panel, so the dialog key has to reach a control nested below the form's
  // direct children.
  auto* panel = Add<TCustomControl>(form, 0, 0, 200, 100);
  auto* pages = Add<TRecorder>(panel, 10, 10, 80, 60);
  pages->SetTabStop(true);
  // pages claims dialog keys by answering 1, so Ctrl+Tab is consumed there and the focus must stay
  // put.
  pages->takeDialogKeys = true;
  auto* other = Add<TRecorder>(form, 10, 110, 80, 30);
  other->SetTabStop(true);
  form->Show();
  pages->SetFocus();
  Flush();
  struct Case {
    std::vector<UINT> modifiers;
    bool reachesPages;
  };
  // Both Ctrl+Tab and Ctrl+Shift+Tab must arrive at pages as CM_DIALOGKEY carrying VK_TAB.
  const Case cases[] = {{{VK_CONTROL}, true}, {{VK_CONTROL, VK_SHIFT}, true}};
  for (const Case& c : cases) {
    pages->seen.clear();
    fDisplay->KeyChord(c.modifiers, VK_TAB);
    // The modifier count is streamed to tell which of the two chords failed.
    ASSERT_FALSE(pages->seen.empty()) << c.modifiers.size();
    EXPECT_EQ(pages->seen.back().msg, CM_DIALOGKEY);
    EXPECT_EQ(pages->seen.back().wParam, VK_TAB);
    EXPECT_TRUE(pages->Focused()) << "Ctrl+Tab leaves the focus where it is";
  }
  // Tab without Ctrl moves the focus on to the next tab stop, other.
  fDisplay->KeyPress(VK_TAB);
  EXPECT_TRUE(other->Focused());
}

TEST_F(ControlsTest, AnAltLetterReachesEveryControlAsADialogChar) {
  TForm* form = NewForm();
  auto* target = Add<TRecorder>(form, 10, 60, 80, 30);
  target->SetTabStop(true);
  auto* start = Add<TRecorder>(form, 10, 100, 80, 30);
  start->SetTabStop(true);
  form->Show();
  start->SetFocus();
  // An Alt+letter reaches every control as CM_DIALOGCHAR until one takes it.
  plat::SendMessage(start->Handle(), WM_SYSCHAR, 'n', 0);
  ASSERT_FALSE(target->seen.empty());
  EXPECT_EQ(target->seen.back().msg, CM_DIALOGCHAR);
  EXPECT_EQ(target->seen.back().wParam, static_cast<WPARAM>('n'));
}

TEST_F(ControlsTest, AFocusedControlThatIsFreedIsForgottenByItsForm) {
  TForm* form = NewForm();
  auto* panel = Add<TCustomControl>(form, 0, 0, 100, 100);
  auto* inner = Add<TRecorder>(panel, 10, 10, 50, 30);
  inner->SetTabStop(true);
  auto* other = Add<TRecorder>(form, 10, 110, 50, 30);
  other->SetTabStop(true);
  // Counts OnExit calls on other. The count must stay 0, because other only gains the focus here.
  int exits = 0;
  form->Show();
  inner->SetFocus();
  EXPECT_EQ(form->ActiveControl(), inner);
  // inner is the form's ActiveControl and a child of panel, so freeing panel frees the active
  // control.
  panel->Free();  // the focused control goes with its parent
  // The form must not keep pointing at the freed control.
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // The handler is attached after the free, so only the later focus change could fire it.
  other->OnExit = [&](TObject*) { ++exits; };
  other->SetFocus();
  EXPECT_EQ(form->ActiveControl(), other);
  EXPECT_EQ(exits, 0);
}

TEST_F(ControlsTest, IsAccelFindsTheLetterAfterASingleAmpersand) {
  struct Case {
    WORD vk;
    const char* caption;
    bool accel;
  };
  // Matching ignores letter case. "&&" stands for a literal ampersand and marks nothing. A
  // trailing "&" has no letter after it, so it matches nothing.
  const Case cases[] = {
      {'S', "&Save", true},   {'s', "&Save", true},   {'A', "&Save", false},    {'V', "Sa&ve", true},
      {'&', "A && B", false}, {'B', "A && &B", true}, {'X', "No accel", false}, {'X', "Ends &", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAccel(c.vk, c.caption), c.accel) << c.caption << " " << static_cast<char>(c.vk);
  }
}

TEST_F(ControlsTest, SelectFirstPrefersATabStop) {
  TForm* form = NewForm();
  auto* noStop = Add<TRecorder>(form, 0, 0, 20, 20);
  auto* stop = Add<TRecorder>(form, 0, 30, 20, 20);
  stop->SetTabStop(true);
  form->Show();
  // The focus starts on a control without a tab stop, so SelectFirst has to move it.
  noStop->SetFocus();
  form->SelectFirst();
  EXPECT_EQ(form->ActiveControl(), stop);
  EXPECT_TRUE(stop->Focused());

  // Once no control has a tab stop, SelectFirst falls back to noStop.
  stop->SetTabStop(false);
  form->SelectFirst();
  EXPECT_EQ(form->ActiveControl(), noStop);
}

TEST_F(ControlsTest, MouseCaptureAndTheControlUnderAPoint) {
  TForm* form = NewForm();
  // The form is moved to 100,100, so screen points differ from client points. The screen point (5,
  // 5) then lies outside the form and finds no control.
  form->SetBounds(100, 100, 200, 150);
  auto* swatch = Add<TSwatch>(form, 10, 10, 40, 40);
  auto* window = Add<TRecorder>(form, 100, 10, 60, 60);
  form->Show();
  Flush();

  EXPECT_EQ(FindDragTarget(swatch->ClientToScreen(POINT{5, 5}), false), swatch);
  EXPECT_EQ(FindDragTarget(window->ClientToScreen(POINT{5, 5}), false), window);
  // Client point (80, 120) is clear of both children (swatch 10..49 x 10..49, window 100..159 x
  // 10..69), so the form itself is found.
  EXPECT_EQ(FindDragTarget(form->ClientToScreen(POINT{80, 120}), false), form);
  EXPECT_EQ(FindDragTarget(POINT{5, 5}, false), nullptr);
  // With the second argument false, disabled controls are passed over and their parent, the form,
  // is found. With true, disabled controls are found too.
  swatch->SetEnabled(false);
  window->SetEnabled(false);
  EXPECT_EQ(FindDragTarget(swatch->ClientToScreen(POINT{5, 5}), false), form);
  EXPECT_EQ(FindDragTarget(swatch->ClientToScreen(POINT{5, 5}), true), swatch);
  EXPECT_EQ(FindDragTarget(window->ClientToScreen(POINT{5, 5}), true), window);
  swatch->SetEnabled(true);

  // A graphic control captures through its parent's window; a press holds the capture until released.
  swatch->SetMouseCapture(true);
  EXPECT_TRUE(swatch->MouseCapture());
  EXPECT_EQ(GetCaptureControl(), swatch);
  // The swatch has no window of its own, so the platform capture is held by the form's window.
  EXPECT_EQ(plat::GetCapture(), form->Handle());
  swatch->SetMouseCapture(false);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  bool heldWhilePressed = false;
  swatch->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    // Reads the capture state while the button is still down.
    heldWhilePressed = swatch->MouseCapture();
  };
  fDisplay->MouseDown(swatch->ClientToScreen(POINT{5, 5}));
  EXPECT_TRUE(heldWhilePressed);
  fDisplay->MouseUp(swatch->ClientToScreen(POINT{5, 5}));
  // Releasing the button ends the capture that the press began.
  EXPECT_FALSE(swatch->MouseCapture());
}

TEST_F(ControlsTest, AControlCanvasDrawsOnlyInItsControl) {
  TForm* form = NewForm();
  form->SetColor(clWhite);
  auto* swatch = Add<TSwatch>(form, 20, 20, 30, 30);
  // The swatch matches the white form, so only the canvas fill can make pixels blue.
  swatch->SetColor(clWhite);
  form->Show();
  Flush();
  TControlCanvas canvas;
  canvas.SetControl(swatch);
  canvas.Brush()->SetColor(clBlue);
  // The rectangle overhangs the swatch on every side. The canvas clips it to the swatch's 30 x 30
  // area, form pixels 20..49.
  canvas.FillRect(RECT{-10, -10, 100, 100});
  // Releases the context the canvas got for the control before the form is flushed and read.
  canvas.FreeHandle();
  Flush();
  HWND h = form->Handle();
  // Pixels (20,20) and (49,49) are the swatch's corners. Pixels (19,20) and (50,30) lie just
  // outside it and must stay white.
  EXPECT_EQ(PixelAt(h, 20, 20), plat::ToPixel(RGB(0, 0, 255)));
  EXPECT_EQ(PixelAt(h, 49, 49), plat::ToPixel(RGB(0, 0, 255)));
  EXPECT_EQ(PixelAt(h, 19, 20), plat::ToPixel(RGB(255, 255, 255)));
  EXPECT_EQ(PixelAt(h, 50, 30), plat::ToPixel(RGB(255, 255, 255)));

  // A context given to the canvas is used as it is and not released by it.
  plat::Bitmap pixels(8, 8);
  plat::Canvas dc(pixels);
  canvas.SetHandle(&dc);
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect(RECT{0, 0, 8, 8});
  canvas.FreeHandle();
  // After FreeHandle, the context that was given to the canvas is still its handle.
  EXPECT_EQ(canvas.Handle(), &dc);
  EXPECT_EQ(pixels.GetPixel(3, 3), RGB(255, 0, 0));
  // Detaches dc before the bitmap and context go out of scope.
  canvas.SetHandle(nullptr);

  TControlCanvas lonely;
  // A canvas with neither a control nor a handle throws when asked for one.
  EXPECT_THROW(lonely.Handle(), EInvalidOperation);
}

// A control whose background is erased in its colour and which paints a square, counting its paints.
class TCounted : public TCustomControl {
  OSTWICK_CLASS(TCounted, TCustomControl)

 public:
  using TCustomControl::TCustomControl;
  // Counts Paint calls. The test only needs at least one.
  int painted = 0;

 protected:
  void Paint() override {
    ++painted;
    Canvas()->Brush()->SetColor(clNavy);
    // Client rectangle 5..14, which is form pixels 15..24 for a control placed at 10,10.
    Canvas()->FillRect(RECT{5, 5, 15, 15});
  }
};

TEST_F(ControlsTest, DoubleBufferedPaintingGivesTheSamePixels) {
  // Index 0 holds the unbuffered picture and index 1 the buffered one. Each holds the 40 x 30
  // pixels of the control's area, in row order.
  std::vector<plat::Pixel> pictures[2];
  for (bool buffered : {false, true}) {
    TForm* form = NewForm();
    auto* control = Add<TCounted>(form, 10, 10, 40, 30);
    control->SetColor(clYellow);
    control->SetDoubleBuffered(buffered);
    // The swatch is owned by the form but parented to the control, so it paints inside the control
    // at client 20..29 x 5..14. It thereby checks that a child graphic control shows in the
    // buffered output.
    auto* swatch = new TSwatch(form);
    swatch->SetParent(control);
    swatch->SetBounds(20, 5, 10, 10);
    swatch->SetColor(clRed);
    form->Show();
    Flush();
    EXPECT_GE(control->painted, 1) << buffered;
    HWND h = form->Handle();
    for (int y = 10; y < 40; ++y) {
      for (int x = 10; x < 50; ++x) {
        pictures[buffered ? 1 : 0].push_back(PixelAt(h, x, y));
      }
    }
    // (12,12) is client (2,2), yellow background. (20,20) is client (10,10), inside the navy
    // square. (35,20) is client (25,10), inside the red swatch.
    EXPECT_EQ(PixelAt(h, 12, 12), plat::ToPixel(RGB(255, 255, 0))) << buffered;
    EXPECT_EQ(PixelAt(h, 20, 20), plat::ToPixel(RGB(0, 0, 128))) << buffered;
    EXPECT_EQ(PixelAt(h, 35, 20), plat::ToPixel(RGB(255, 0, 0))) << buffered;
    // Each pass frees its form, so the second pass starts from the same state as the first.
    form->Free();
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(ControlsTest, Ctl3DFollowsTheParentUntilSetItself) {
  TForm* form = NewForm();
  auto* panel = Add<TCustomControl>(form, 0, 0, 100, 100);
  auto* inner = Add<TCustomControl>(panel, 0, 0, 50, 50);
  // With nothing set, the value follows the parents' default, true.
  EXPECT_TRUE(inner->Ctl3D());
  form->SetCtl3D(false);
  EXPECT_FALSE(panel->Ctl3D());
  EXPECT_FALSE(inner->Ctl3D());
  // Setting the value directly clears ParentCtl3D, so later changes to the form no longer reach
  // inner.
  inner->SetCtl3D(true);
  EXPECT_FALSE(inner->ParentCtl3D());
  form->SetCtl3D(true);
  // The form is toggled back to false to show that inner keeps its own true.
  form->SetCtl3D(false);
  EXPECT_TRUE(inner->Ctl3D());
  // Following the parent again takes the form's current false.
  inner->SetParentCtl3D(true);
  EXPECT_FALSE(inner->Ctl3D());
}

TEST_F(ControlsTest, FontsOfAnotherResolutionKeepTheirPointSize) {
  TFont screen;
  screen.SetSize(10);
  // 10 points at 96 pixels per inch is 10 * 96 / 72 = 13.33 pixels, rounded to 13 and stored as a
  // negative height.
  EXPECT_EQ(screen.Height(), -13);
  TFont printer;
  printer.SetPixelsPerInch(600);
  // Assign keeps the point size and recomputes the height at 600 pixels per inch: 10 * 600 / 72 =
  // 83.33 gives -83, and 8 points gives 66.67, rounded to -67.
  printer.Assign(&screen);
  EXPECT_EQ(printer.Size(), 10);
  EXPECT_EQ(printer.Height(), -83);
  printer.SetSize(8);
  EXPECT_EQ(printer.Height(), -67);
  TFont sameResolution;
  sameResolution.Assign(&screen);
  EXPECT_EQ(sameResolution.Height(), -13);
  // Changing the resolution alone keeps the pixel height.
  sameResolution.SetPixelsPerInch(192);
  EXPECT_EQ(sameResolution.Height(), -13);
  // The height 13 read at 192 pixels per inch is 13 * 72 / 192 = 4.875 points, rounded to 5.
  EXPECT_EQ(sameResolution.Size(), 5);
}

TEST_F(ControlsTest, HelpDoesNothingAndSaysSo) {
  TForm* form = NewForm();
  EXPECT_EQ(form->HelpContext(), 0);
  form->SetHelpContext(12);
  // Asking the application for a help context returns false.
  EXPECT_FALSE(Application->HelpContext(form->HelpContext()));
}

TEST_F(ControlsTest, TheComboArrowBitmapIsABlackTriangleOnTheButtonFace) {
  plat::Bitmap arrow = plat::LoadSystemBitmap(OBM_COMBO);
  ASSERT_EQ(arrow.Width(), 7);
  ASSERT_EQ(arrow.Height(), 4);
  const COLORREF face = plat::GetSysColor(COLOR_BTNFACE);
  // (0,0), at the triangle's wide top row, and (3,3), its single bottom pixel, are black. (2,3),
  // beside that bottom pixel, is the button face.
  EXPECT_EQ(arrow.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(arrow.GetPixel(3, 3), RGB(0, 0, 0));
  EXPECT_EQ(arrow.GetPixel(2, 3), face);
  EXPECT_EQ(arrow.TransparentColor(), face);
  // Not every identifier yields a bitmap: 1 gives an empty one.
  EXPECT_TRUE(plat::LoadSystemBitmap(1).Empty());
}

// A component with a bitmap property, as buttons hold their glyphs.
class TGlyphHolder : public TComponent {
  OSTWICK_CLASS(TGlyphHolder, TComponent)

 public:
  using TComponent::TComponent;
  static void Publish(Publisher<TGlyphHolder>& p) {
    // Registers Glyph with its getter and setter, so form resources write it and read it back.
    p.Property("Glyph", &TGlyphHolder::Glyph, &TGlyphHolder::SetGlyph);
  }
  TBitmap* Glyph() const { return fGlyph.get(); }
  // Assigns into the bitmap the holder owns instead of replacing the pointer, so Glyph() returns
  // the same object throughout.
  void SetGlyph(TBitmap* glyph) { fGlyph->Assign(glyph); }

 private:
  // Created with the holder, so Glyph() is never null.
  std::unique_ptr<TBitmap> fGlyph = std::make_unique<TBitmap>();
};

TEST(GlyphStorageTest, ABitmapPropertyIsStoredAsDataAndReadBack) {
  RegisterClass<TGlyphHolder>();
  TGlyphHolder holder(nullptr);
  holder.SetName("Holder1");
  // An empty glyph writes no property line at all.
  EXPECT_EQ(WriteComponentResource(&holder), "object Holder1: TGlyphHolder\nend\n");
  holder.Glyph()->SetSize(3, 2);
  holder.Glyph()->Canvas()->Brush()->SetColor(clLime);
  holder.Glyph()->Canvas()->FillRect(RECT{0, 0, 3, 2});
  // One maroon pixel on lime lets the read-back check that pixel positions survive.
  holder.Glyph()->Canvas()->SetPixels(2, 1, clMaroon);
  const std::string text = WriteComponentResource(&holder);
  ASSERT_NE(text.find("Glyph.Data = {"), std::string::npos) << text;

  // The component read back is released through Free by the deleter.
  std::unique_ptr<TComponent, void (*)(TComponent*)> read(CreateComponentFromResource(text, nullptr),
                                                          [](TComponent* c) { c->Free(); });
  auto* copy = ClassCast<TGlyphHolder>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Glyph()->Width(), 3);
  EXPECT_EQ(copy->Glyph()->Canvas()->Pixels(2, 1), clMaroon);
  EXPECT_EQ(copy->Glyph()->Canvas()->Pixels(0, 0), clLime);
  // Writing the copy again must reproduce the text exactly.
  EXPECT_EQ(WriteComponentResource(copy), text);

  // A length that claims more bytes than the value holds is refused.
  std::string damaged = text;
  // "Glyph.Data = {" is 14 characters long. The search skips the spaces and newlines after it to
  // the first character of the value, whose first eight characters are then overwritten.
  const std::size_t at = damaged.find_first_not_of(" \n", damaged.find("Glyph.Data = {") + 14);
  damaged.replace(at, 8, "FFFFFF00");
  EXPECT_THROW(CreateComponentFromResource(damaged, nullptr), Exception) << damaged;
}

}  // namespace
