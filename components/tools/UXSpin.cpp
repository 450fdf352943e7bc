// The spin edit with its diagonal spin button and its up-down.
#include "components/tools/UXSpin.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/controls/Forms.h"
#include "framework/rtl/DateTime.h"
#include "framework/rtl/Resources.h"
#include "framework/rtl/SysUtils.h"
#include "platform/controls/CommCtrl.h"
#include "platform/controls/StdControls.h"

namespace {

// Timer intervals for a held spin part. The first repeat waits kInitRepeatPause, and TimerExpired
// switches to kRepeatPause on its first tick. A held press therefore fires once, waits 400, then
// fires every 100.
constexpr unsigned kInitRepeatPause = 400;
constexpr unsigned kRepeatPause = 100;

// The nearest integer, halves to the even neighbour.
long double RoundEven(long double value) {
  // Saves the caller's rounding mode and restores it afterwards, so the switch to round-to-nearest
  // does not leak. Under FE_TONEAREST, nearbyint gives 2 for 2.5 and 4 for 3.5.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double r = std::nearbyint(value);
  std::fesetround(mode);
  return r;
}

// GetKeyState sets the high bit while the key is down. MouseDown uses this to ask whether the left
// button is still held once the click handler has returned.
bool LeftButtonHeld() {
  return (plat::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

}  // namespace

// ---- TUxSpinButton --------------------------------------------------------------------------------------

TUxSpinButton::TUxSpinButton(TComponent* owner)
    : TGraphicControl(owner),
      fUpGlyph(std::make_unique<TBitmap>()),
      fDownGlyph(std::make_unique<TBitmap>()),
      fTopDownImage(std::make_unique<TBitmap>()),
      fBottomDownImage(std::make_unique<TBitmap>()),
      fNotDownImage(std::make_unique<TBitmap>()) {
  // The default arrows are loaded and the size set before DrawAllImages, because drawing reads
  // both the glyph sizes and Width/Height.
  fUpGlyph->LoadFromResourceName(HInstance, "UXSPINUP");
  fDownGlyph->LoadFromResourceName(HInstance, "UXSPINDOWN");
  fWidth = 20;
  fHeight = 20;
  DrawAllImages();
}

TUxSpinButton::~TUxSpinButton() = default;

void TUxSpinButton::Publish(Publisher<TUxSpinButton>& p) {
  p.Property("DownGlyph", &TUxSpinButton::DownGlyph, &TUxSpinButton::SetDownGlyph);
  p.Property("FocusControl", &TUxSpinButton::FocusControl, &TUxSpinButton::SetFocusControl);
  p.Property("UpGlyph", &TUxSpinButton::UpGlyph, &TUxSpinButton::SetUpGlyph);
  p.Event("OnBottomClick", &TUxSpinButton::OnBottomClick);
  p.Event("OnTopClick", &TUxSpinButton::OnTopClick);
}

// A null value reloads the default resource glyph; any other bitmap is taken through Assign.
// fInvalidate makes Paint rebuild the cached images even when the size has not changed.
void TUxSpinButton::LoadGlyph(std::unique_ptr<TBitmap>& glyph, TBitmap* value, const char* resource) {
  if (value == nullptr) {
    glyph->LoadFromResourceName(HInstance, resource);
  } else {
    glyph->Assign(value);
  }
  fInvalidate = true;
  Invalidate();
}

void TUxSpinButton::SetUpGlyph(TBitmap* value) {
  LoadGlyph(fUpGlyph, value, "UXSPINUP");
}

void TUxSpinButton::SetDownGlyph(TBitmap* value) {
  LoadGlyph(fDownGlyph, value, "UXSPINDOWN");
}

// FreeNotification lets Notification clear fFocusControl when that control is destroyed. MouseDown
// then finds null instead of a freed control.
void TUxSpinButton::SetFocusControl(TWinControl* value) {
  fFocusControl = value;
  if (value != nullptr) {
    value->FreeNotification(this);
  }
}

void TUxSpinButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == fFocusControl) {
    fFocusControl = nullptr;
  }
}

void TUxSpinButton::WndProc(TMessage& m) {
  TGraphicControl::WndProc(m);
  // The cached images are marked stale and repainted after the base has handled the change.
  if (m.msg == CM_ENABLEDCHANGED) {
    fInvalidate = true;
    Invalidate();
  }
}

// ---- Drawing --------------------------------------------------------------------------------------------

void TUxSpinButton::DrawAllImages() {
  // One image is prerendered per pressed state (top, bottom, none), so Paint only copies the
  // current one.
  DrawImage(fTopDownImage.get(), sptTop);
  DrawImage(fBottomDownImage.get(), sptBottom);
  DrawImage(fNotDownImage.get(), sptNone);
}

// The button is two triangles split by the diagonal from bottom-left to top-right. The top-left
// triangle is the up part and the bottom-right the down part, matching PartAt.
void TUxSpinButton::DrawImage(TBitmap* image, TUxSpinPart part) {
  const int w = Width();
  const int h = Height();
  image->SetSize(w, h);
  // At zero size the bitmap is left empty. Paint redraws the images once the control's size no
  // longer matches them.
  if (w <= 0 || h <= 0) {
    return;
  }
  TCanvas* c = image->Canvas();
  auto line = [c](TColor color, std::vector<POINT> points) {
    c->Pen()->SetColor(color);
    c->Polyline(points);
  };
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(RECT{0, 0, w, h});
  c->Pen()->SetColor(clWindowFrame);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, w, h);
  line(clWindowFrame, {{-1, h}, {w, -1}});
  // The upper half's edge: raised unless pressed.
  line(part == sptTop ? clBtnShadow : clBtnHighlight, {{1, h - 4}, {1, 1}, {w - 3, 1}});
  if (part != sptTop) {
    line(clBtnShadow, {{1, h - 3}, {w - 2, 0}});
  }
  // The lower half's edge.
  line(part == sptBottom ? clBtnHighlight : clBtnShadow, {{2, h - 2}, {w - 2, h - 2}, {w - 2, 1}});
  line(part == sptBottom ? clBtnShadow : clBtnHighlight, {{2, h - 2}, {w - 1, 1}});
  // The arrows, their transparent white taken as the button face.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  // Each arrow is centred on a quarter of the button. For w=h=20 and an 8×6 glyph, the up arrow
  // lands at (2,3), or (3,4) when the top is pressed. The down arrow lands at round(15-4)-1=10,
  // round(15-3)-1=11.
  const int o = part == sptTop ? 2 : 1;
  const int upW = fUpGlyph->Width();
  const int upH = fUpGlyph->Height();
  const int upX = static_cast<int>(RoundEven(w / 4.0L - upW / 2.0L)) + o;
  const int upY = static_cast<int>(RoundEven(h / 4.0L - upH / 2.0L)) + o;
  c->BrushCopy(RECT{upX, upY, upX + upW, upY + upH}, fUpGlyph.get(), RECT{0, 0, upW, upH}, clWhite);
  const int downW = fDownGlyph->Width();
  const int downH = fDownGlyph->Height();
  const int downX = static_cast<int>(RoundEven(3.0L * w / 4.0L - downW / 2.0L)) - 1;
  const int downY = static_cast<int>(RoundEven(3.0L * h / 4.0L - downH / 2.0L)) - 1;
  c->BrushCopy(RECT{downX, downY, downX + downW, downY + downH}, fDownGlyph.get(), RECT{0, 0, downW, downH},
               clWhite);
  // Drawn after the arrows so that the down arrow's copy cannot paint over this line.
  if (part == sptBottom) {
    line(clBtnShadow, {{3, h - 2}, {w - 1, 2}});
  }
}

void TUxSpinButton::Paint() {
  // At run time a disabled button drops any drag in progress.
  if (!Enabled() && !ComponentState().Contains(csDesigning)) {
    fDragging = false;
  }
  // The images are rebuilt when the size differs from the cached images, or when a glyph or
  // enabled change set fInvalidate.
  if (fNotDownImage->Width() != Width() || fNotDownImage->Height() != Height() || fInvalidate) {
    DrawAllImages();
  }
  fInvalidate = false;
  const TBitmap* image = fDown == sptTop      ? fTopDownImage.get()
                         : fDown == sptBottom ? fBottomDownImage.get()
                                              : fNotDownImage.get();
  Canvas()->Draw(0, 0, image);
}

// ---- Mouse ----------------------------------------------------------------------------------------------

TUxSpinPart TUxSpinButton::PartAt(int x, int y) const {
  // A point below the diagonal from (0,h) to (w,0) is the bottom part, and points on the line are
  // the top. For w=h=20, (15,10) gives 10>5, so bottom; (5,10) gives 10>15 false, so top. A zero
  // width is taken as 1 so the slope never divides by zero.
  const double w = Width() > 0 ? Width() : 1;
  const double h = Height();
  return y > h - (h / w) * x ? sptBottom : sptTop;
}

void TUxSpinButton::FirePart(TUxSpinPart part) {
  const TNotifyEvent& event = part == sptTop ? OnTopClick : OnBottomClick;
  if (event) {
    TNotifyEvent copy = event;  // the handler may replace the event
    copy(this);
  }
}

void TUxSpinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) {
    return;
  }
  // The focus control is focused first, so keys typed after clicking go to it.
  if (fFocusControl != nullptr && fFocusControl->TabStop() && fFocusControl->CanFocus() &&
      !fFocusControl->Focused()) {
    fFocusControl->SetFocus();
  }
  // A new press picks its part and fires it immediately. If the left button was released by the
  // time the handler returned, the part is not left drawn pressed. The repeat timer then starts
  // with the longer first pause.
  if (fDown == sptNone) {
    fLastDown = sptNone;
    fDown = PartAt(x, y);
    FirePart(fDown);
    if (!LeftButtonHeld()) {
      fDown = sptNone;
    }
    // fLastDown remembers the part pressed, so MouseMove relights only that part when the pointer
    // comes back to it.
    if (fDown != fLastDown) {
      fLastDown = fDown;
      Repaint();
    }
    // The timer is created once, owned by the button, and reused for every later press.
    if (fRepeatTimer == nullptr) {
      fRepeatTimer = new TTimer(this);
      fRepeatTimer->OnTimer = [this](TObject*) { TimerExpired(); };
    }
    fRepeatTimer->SetInterval(kInitRepeatPause);
    fRepeatTimer->SetEnabled(true);
  }
  fDragging = true;
}

void TUxSpinButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!fDragging) {
    return;
  }
  // While dragging, leaving the control or crossing onto the other triangle shows no part pressed.
  // Returning to the originally pressed part shows it again. Because TimerExpired fires fDown,
  // repeats pause while the pointer is off that part.
  TUxSpinPart part = sptNone;
  if (x >= 0 && x <= Width() && y >= 0 && y <= Height()) {
    const TUxSpinPart over = PartAt(x, y);
    if (over == fDown) {
      return;
    }
    part = fLastDown == over ? over : sptNone;
  }
  if (part != fDown) {
    fDown = part;
    Repaint();
  }
}

void TUxSpinButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  // The repetition ends with the press (rather than ticking on with nothing to do).
  if (fRepeatTimer != nullptr) {
    fRepeatTimer->SetEnabled(false);
  }
  if (!fDragging) {
    return;
  }
  fDragging = false;
  // A release inside the control clears both parts and repaints in the unpressed look.
  if (x >= 0 && x <= Width() && y >= 0 && y <= Height()) {
    fDown = sptNone;
    fLastDown = sptNone;
    Repaint();
  }
}

void TUxSpinButton::TimerExpired() {
  // Every tick after the first uses the short pause. A repeat fires only while a part is pressed
  // and this control holds the mouse capture. If a handler throws, the timer is stopped before the
  // exception propagates, so it does not keep calling a failing handler.
  fRepeatTimer->SetInterval(kRepeatPause);
  if (fDown != sptNone && GetCaptureControl() == this) {
    try {
      FirePart(fDown);
    } catch (...) {
      fRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

// ---- TUxUpDown ------------------------------------------------------------------------------------------

TUxUpDown::TUxUpDown(TComponent* owner) : TCustomUpDown(owner) {
  // The range -1..1 around 0 makes the sign of each new position give the direction. WndProc
  // resets the position to 0, so every click is again +1 or -1.
  SetOrientation(udVertical);
  SetMin(-1);
  SetMax(1);
  SetPosition(0);
}

void TUxUpDown::WndProc(TMessage& m) {
  // The new position comes in the high word and is sign-extended through short, so 0xFFFF reads as
  // -1. fChanging blocks re-entry while Click or SetPosition run, and it is reset on both the
  // normal and the throwing path.
  if ((m.msg == CN_VSCROLL || m.msg == CN_HSCROLL) && LOWORD(m.wParam) == SB_THUMBPOSITION) {
    if (fChanging) {
      return;
    }
    fChanging = true;
    try {
      const int position = static_cast<short>(HIWORD(m.wParam));
      if (position > 0) {
        Click(btNext);
      } else if (position < 0) {
        Click(btPrev);
      }
      SetPosition(0);
    } catch (...) {
      fChanging = false;
      throw;
    }
    fChanging = false;
    return;
  }
  TCustomUpDown::WndProc(m);
}

// ---- TUxSpinEdit ----------------------------------------------------------------------------------------

TUxSpinEdit::TUxSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  // The text starts as "0", the text of Value 0. csSetCaption is removed so the control style no
  // longer asks for a caption to be put into the text.
  SetText("0");
  fControlStyle.Exclude(csSetCaption);
  RecreateButton();
}

// Whichever spin parts exist are freed. The diagonal button goes before its parent window
// fBtnWindow.
TUxSpinEdit::~TUxSpinEdit() {
  if (fButton != nullptr) {
    fButton->Free();
  }
  if (fBtnWindow != nullptr) {
    fBtnWindow->Free();
  }
  if (fUpDown != nullptr) {
    fUpDown->Free();
  }
}

void TUxSpinEdit::Publish(Publisher<TUxSpinEdit>& p) {
  p.Property("Alignment", &TUxSpinEdit::Alignment, &TUxSpinEdit::SetAlignment).Default(taLeftJustify);
  p.Property("ArrowKeys", &TUxSpinEdit::ArrowKeys, &TUxSpinEdit::SetArrowKeys).Default(true);
  p.Property("AutoSize", &TUxSpinEdit::AutoSize, &TUxSpinEdit::SetAutoSize).Default(true);
  p.Property("ButtonKind", &TUxSpinEdit::ButtonKind, &TUxSpinEdit::SetButtonKind).Default(bkDiagonal);
  p.Property("Decimal", &TUxSpinEdit::Decimal, &TUxSpinEdit::SetDecimal).Default(2);
  p.Property("EditorEnabled", &TUxSpinEdit::EditorEnabled, &TUxSpinEdit::SetEditorEnabled).Default(true);
  p.Property("Increment", &TUxSpinEdit::Increment, &TUxSpinEdit::SetIncrement).Default(1.0L);
  p.Property("MaxValue", &TUxSpinEdit::MaxValue, &TUxSpinEdit::SetMaxValue).Default(0.0L);
  p.Property("MinValue", &TUxSpinEdit::MinValue, &TUxSpinEdit::SetMinValue).Default(0.0L);
  p.Property("ValueType", &TUxSpinEdit::ValueType, &TUxSpinEdit::SetValueType).Default(vtInteger);
  p.Property("Value", &TUxSpinEdit::Value, &TUxSpinEdit::SetValue).Default(0.0L);
}

// ---- Value ----------------------------------------------------------------------------------------------

long double TUxSpinEdit::CheckValue(long double value) const {
  // Equal bounds, as in the default 0 and 0, mean no limits. With MinValue 0 and MaxValue 10, 12
  // becomes 10 and -3 becomes 0.
  if (fMinValue != fMaxValue) {
    if (value < fMinValue) {
      return fMinValue;
    }
    if (value > fMaxValue) {
      return fMaxValue;
    }
  }
  return value;
}

long double TUxSpinEdit::Value() const {
  const std::string text = Text();
  // Text that does not parse, or that is infinite, reads as MinValue (truncated in integer mode).
  // With empty text and MinValue 2.7 in integer mode, Value is 2, and steps start from there.
  if (fValueType == vtFloat) {
    double value = 0;
    return TryStrToFloat(text, value) && std::isfinite(value) ? value : fMinValue;
  }
  int value = 0;
  return TryStrToInt(text, value) ? value : std::trunc(fMinValue);
}

void TUxSpinEdit::SetValue(long double value) {
  const long double checked = CheckValue(value);
  if (fValueType == vtFloat) {
    // Fixed format with fDecimal digits: 3 with Decimal 2 is written as "3.00".
    SetText(FloatToStrF(static_cast<double>(checked), ffFixed, 15, fDecimal));
    return;
  }
  // Beyond the 64-bit range (or not a number) the nearest end is written rather than an undefined value.
  constexpr long double kLimit = 9.2e18L;
  // kLimit lies inside the int64 range, so the cast is defined. Halves go to the even neighbour:
  // 2.5 becomes "2" and 3.5 becomes "4".
  const long double rounded = std::isnan(checked) ? 0 : RoundEven(std::clamp(checked, -kLimit, kLimit));
  SetText(IntToStr(static_cast<std::int64_t>(rounded)));
}

void TUxSpinEdit::SetDecimal(std::uint8_t value) {
  if (fDecimal != value) {
    // The text is rewritten with the new digit count. In float mode, 3.14159 with Decimal 2
    // becomes "3.14".
    fDecimal = value;
    SetValue(Value());
  }
}

void TUxSpinEdit::SetValueType(TValueType value) {
  if (fValueType == value) {
    return;
  }
  // The type is stored before Value is read, so the text is reparsed and rewritten under the new
  // type. For example, "3" turned to float with Decimal 2 becomes "3.00". An integer increment is
  // rounded and never left at zero: 1.5 becomes 2, and 0.5 becomes 0 and then 1.
  fValueType = value;
  SetValue(Value());
  if (fValueType == vtInteger) {
    fIncrement = RoundEven(fIncrement);
    if (fIncrement == 0) {
      fIncrement = 1;
    }
  }
}

void TUxSpinEdit::SetAlignment(TAlignment value) {
  if (fAlignment != value) {
    fAlignment = value;
    // Alignment is a window style set in CreateParams, so the window must be recreated for it to
    // show.
    RecreateWnd();
  }
}

// ---- Stepping -------------------------------------------------------------------------------------------

void TUxSpinEdit::Step(long double by) {
  // A read-only edit only beeps. fChanging keeps the SetText inside SetValue from firing Change.
  // Change then fires once, and Modified is set, only if the text actually differs (compared
  // without case). At MaxValue 10, stepping up from "10" fires nothing.
  if (ReadOnly()) {
    plat::MessageBeep(0);
    return;
  }
  const std::string before = Text();
  fChanging = true;
  try {
    SetValue(Value() + by);
  } catch (...) {
    fChanging = false;
    throw;
  }
  fChanging = false;
  if (CompareText(Text(), before) != 0) {
    SetModified(true);
    TCustomEdit::Change();
  }
}

void TUxSpinEdit::StepUp() {
  Step(fIncrement);
}

void TUxSpinEdit::StepDown() {
  Step(-fIncrement);
}

void TUxSpinEdit::Change() {
  // Outside a step, text changes such as typing notify as usual.
  if (!fChanging) {
    TCustomEdit::Change();
  }
}

// ---- Keys -----------------------------------------------------------------------------------------------

bool TUxSpinEdit::AcceptsChar(char key) const {
  // Accepts control characters, signs, digits and, in float mode, the decimal separator. With
  // EditorEnabled off, only control characters other than backspace pass, so Enter and Escape
  // still work but the text cannot be edited.
  const auto c = static_cast<unsigned char>(key);
  bool ok = c < 32 || key == '+' || key == '-' || (key >= '0' && key <= '9') ||
            (fValueType == vtFloat && key == FormatSettings.DecimalSeparator);
  if (!fEditorEnabled && ok && (c >= 32 || key == '\b')) {
    ok = false;
  }
  return ok;
}

void TUxSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  // The key is cleared after stepping so the edit does not also act on the arrow.
  if (fArrowKeys && (key == VK_UP || key == VK_DOWN)) {
    if (key == VK_UP) {
      StepUp();
    } else {
      StepDown();
    }
    key = 0;
  }
}

void TUxSpinEdit::KeyPress(char& key) {
  if (!AcceptsChar(key)) {
    key = 0;
    plat::MessageBeep(0);
  }
  // A rejected key has been cleared and goes no further.
  if (key == 0) {
    return;
  }
  TCustomEdit::KeyPress(key);
  // Enter and Escape are passed to the form as dialog keys. Enter is then cleared, while Escape
  // still reaches the edit.
  if (key == '\r' || key == '\x1b') {
    if (TCustomForm* form = GetParentForm()) {
      form->Perform(CM_DIALOGKEY, static_cast<unsigned char>(key), 0);
    }
    if (key == '\r') {
      key = 0;
    }
  }
}

// ---- The spin control -----------------------------------------------------------------------------------

TSpinButtonKind TUxSpinEdit::ButtonKind() const {
  // Without new-style controls the diagonal button is used whatever was set, so the kind returned
  // here can differ from fButtonKind.
  return NewStyleControls ? fButtonKind : bkDiagonal;
}

void TUxSpinEdit::SetButtonKind(TSpinButtonKind value) {
  if (value == fButtonKind) {
    return;
  }
  const TSpinButtonKind old = fButtonKind;
  fButtonKind = value;
  // The shown kind is compared before and after the change. With NewStyleControls off both read
  // bkDiagonal, so nothing is rebuilt.
  if (old != ButtonKind()) {
    RecreateButton();
    ResizeButton();
    SetEditRect();
  }
}

// Any previous spin parts are freed first. bkStandard gets an up-down, right-aligned and one
// scroll bar wide; any other kind gets the diagonal button inside a square child window whose side
// is the edit's height. Either part's clicks step the value.
void TUxSpinEdit::RecreateButton() {
  if (fButton != nullptr) {
    fButton->Free();
    fButton = nullptr;
  }
  if (fBtnWindow != nullptr) {
    fBtnWindow->Free();
    fBtnWindow = nullptr;
  }
  if (fUpDown != nullptr) {
    fUpDown->Free();
    fUpDown = nullptr;
  }
  if (ButtonKind() == bkStandard) {
    fUpDown = new TUxUpDown(this);
    fUpDown->SetVisible(true);
    fUpDown->SetBounds(0, 0, plat::GetSystemMetrics(SM_CXVSCROLL), Height());
    fUpDown->SetAlign(alRight);
    fUpDown->SetParent(this);
    fUpDown->OnClick = [this](TObject*, TUDBtnType button) { UpDownClick(button); };
    return;
  }
  fBtnWindow = new TWinControl(this);
  fBtnWindow->SetVisible(true);
  fBtnWindow->SetParent(this);
  fBtnWindow->SetBounds(0, 0, Height(), Height());
  fButton = new TUxSpinButton(this);
  fButton->SetVisible(true);
  fButton->SetParent(fBtnWindow);
  fButton->SetFocusControl(this);
  fButton->OnTopClick = [this](TObject*) { StepUp(); };
  fButton->OnBottomClick = [this](TObject*) { StepDown(); };
  fButton->SetBounds(0, 0, fBtnWindow->Width(), fBtnWindow->Height());
}

void TUxSpinEdit::UpDownClick(TUDBtnType button) {
  // The edit takes focus the same way the diagonal button's FocusControl does, so typing after a
  // click goes to it.
  if (TabStop() && CanFocus() && !Focused()) {
    SetFocus();
  }
  if (button == btNext) {
    StepUp();
  } else {
    StepDown();
  }
}

void TUxSpinEdit::ResizeButton() {
  if (fUpDown != nullptr) {
    fUpDown->SetWidth(plat::GetSystemMetrics(SM_CXVSCROLL));
    fUpDown->SetAlign(alRight);
  } else if (fButton != nullptr) {
    const int w = Width();
    const int h = Height();
    // With a 3D single border, the window moves one pixel up and left and shrinks by 3 to stay
    // inside the border. Width 100 and Height 21 give bounds (78,-1,18,18); otherwise they give
    // (79,0,21,21).
    if (NewStyleControls && Ctl3D() && BorderStyle() == bsSingle) {
      fBtnWindow->SetBounds(w - h - 1, -1, h - 3, h - 3);
    } else {
      fBtnWindow->SetBounds(w - h, 0, h, h);
    }
    fButton->SetBounds(0, 0, fBtnWindow->Width(), fBtnWindow->Height());
  }
}

void TUxSpinEdit::SetEditRect() {
  // The edit rectangle needs a window handle, so CreateWnd sets it again once the window exists.
  if (!HandleAllocated()) {
    return;
  }
  const int spin = fUpDown != nullptr ? fUpDown->Width() : fBtnWindow != nullptr ? fBtnWindow->Width() : 0;
  // The formatting rectangle ends before the spin part so text never runs under it. A client width
  // of 96 with an 18-wide button gives a right edge of 76. EM_SETRECTNP sets the rectangle without
  // redrawing.
  RECT r{0, 0, ClientWidth() - spin - 2, ClientHeight() + 1};
  plat::SendMessage(WindowHandle(), plat::EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

int TUxSpinEdit::MinHeight() const {
  // Font height plus four borders plus one. tmHeight 16 with SM_CYBORDER 1 gives 21.
  return const_cast<TUxSpinEdit*>(this)->Font()->Handle()->Metrics().tmHeight +
         4 * plat::GetSystemMetrics(SM_CYBORDER) + 1;
}

// ---- Window ---------------------------------------------------------------------------------------------

void TUxSpinEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // WS_CLIPCHILDREN keeps the edit's painting out of the child spin window.
  params.Style |= WS_CLIPCHILDREN;
  if (fAlignment == taRightJustify) {
    params.Style |= plat::ES_RIGHT;
  } else if (fAlignment == taCenter) {
    params.Style |= plat::ES_CENTER;
  }
}

void TUxSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  SetEditRect();
}

void TUxSpinEdit::WndProc(TMessage& m) {
  switch (m.msg) {
    case WM_PASTE:
    case WM_CUT:
      // Cut and paste are refused with result 0 while editing is off or the edit is read-only.
      if (!fEditorEnabled || ReadOnly()) {
        m.result = 0;
        return;
      }
      break;
    case WM_GETDLGCODE:
      // Enter and Escape are the edit's own (it tells the form itself), as in a multi-line edit.
      TCustomEdit::WndProc(m);
      if (m.wParam == VK_RETURN || m.wParam == VK_ESCAPE) {
        m.result |= plat::DLGC_WANTALLKEYS;
      }
      return;
    case WM_SIZE:
      TCustomEdit::WndProc(m);
      // Outside loading, a control shorter than MinHeight is enlarged here instead of laying out
      // its button. During loading the streamed height is kept.
      if (Height() < MinHeight() && !ComponentState().Contains(csLoading)) {
        SetHeight(MinHeight());
      } else {
        ResizeButton();
        SetEditRect();
      }
      return;
    case CM_EXIT: {
      // On leaving, an out-of-range value is clamped and written back before the base exit
      // handling runs: a typed "15" with MaxValue 10 becomes "10". Unparsable text reads as
      // MinValue, which passes CheckValue, so it is not rewritten here.
      const long double value = Value();
      if (CheckValue(value) != value) {
        SetValue(value);
      }
      TCustomEdit::WndProc(m);
      return;
    }
    case CM_ENABLEDCHANGED:
      TCustomEdit::WndProc(m);
      // The spin parts follow the edit's enabled state.
      if (fButton != nullptr) {
        fButton->SetEnabled(Enabled());
      }
      if (fUpDown != nullptr) {
        fUpDown->SetEnabled(Enabled());
      }
      return;
    default:
      break;
  }
  TCustomEdit::WndProc(m);
}
