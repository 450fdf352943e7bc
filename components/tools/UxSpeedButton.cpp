// The speed button.
#include "components/tools/UxSpeedButton.h"

#include "components/tools/UxInternal.h"
#include "components/tools/UxUtils.h"

namespace {

// Shared by every button of the program: how many live, and the pattern of latched faces.
int gButtonCount = 0;
// Shared by every button; made on first use by LatchedPattern and reset by the destructor that
// takes gButtonCount to zero.
std::shared_ptr<const plat::Bitmap> gPattern;

// Builds the checker of button face and highlight only when no pattern exists, then gives every
// later caller the same shared bitmap. The temporary TBitmap from MakeCheckerPattern is kept only
// long enough to build the shared bitmap from its image.
const std::shared_ptr<const plat::Bitmap>& LatchedPattern() {
  if (!gPattern) {
    std::unique_ptr<TBitmap> pattern(uxutils::MakeCheckerPattern(clBtnFace, clBtnHighlight));
    gPattern = std::make_shared<const plat::Bitmap>(pattern->Image());
  }
  return gPattern;
}

}  // namespace

// Starts as a 25-by-25 button. The glyph's change callback invalidates this control, so any change
// reported by the glyph repaints the face. The count pairs with the destructor's decrement that
// frees the shared pattern.
TUxSpeedButton::TUxSpeedButton(TComponent* owner)
    : TGraphicControl(owner),
      fGlyph(std::make_unique<TUxButtonGlyph>()),
      fOffscreen(std::make_unique<TBitmap>()) {
  fLeft = 0;
  fTop = 0;
  fWidth = 25;
  fHeight = 25;
  fControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable};
  fGlyph->OnChange = [this] { Invalidate(); };
  SetParentFont(true);
  SetShowHint(true);  // and ParentShowHint off
  ++gButtonCount;
}

TUxSpeedButton::~TUxSpeedButton() {
  // The button whose destruction brings the count to zero drops the shared pattern, so the next
  // button that paints a latched face rebuilds it.
  if (--gButtonCount == 0) {
    gPattern.reset();
  }
}

// Registers the published properties and their defaults, which line up with the field initializers
// in the header, e.g. InitPause 500, RepeatInterval 100 and Margin -1.
void TUxSpeedButton::Publish(Publisher<TUxSpeedButton>& p) {
  p.Property("Alignment", &TUxSpeedButton::Alignment, &TUxSpeedButton::SetAlignment).Default(taCenter);
  p.Property("AllowAllUp", &TUxSpeedButton::AllowAllUp, &TUxSpeedButton::SetAllowAllUp).Default(false);
  p.Property("AllowTimer", &TUxSpeedButton::AllowTimer, &TUxSpeedButton::SetAllowTimer).Default(false);
  p.Property("GroupIndex", &TUxSpeedButton::GroupIndex, &TUxSpeedButton::SetGroupIndex).Default(0);
  // SetDown reads GroupIndex and AllowAllUp, so a Down of true only takes effect once GroupIndex
  // is non-zero.
  p.Property("Down", &TUxSpeedButton::Down, &TUxSpeedButton::SetDown).Default(false);
  p.Property("DropDownMenu", &TUxSpeedButton::DropDownMenu, &TUxSpeedButton::SetDropDownMenu);
  p.Property("Flat", &TUxSpeedButton::Flat, &TUxSpeedButton::SetFlat).Default(false);
  p.Property("Glyph", &TUxSpeedButton::Glyph, &TUxSpeedButton::SetGlyph);
  p.Property("GrayedInactive", &TUxSpeedButton::GrayedInactive, &TUxSpeedButton::SetGrayedInactive)
      .Default(true);
  p.Property("InitPause", &TUxSpeedButton::InitPause, &TUxSpeedButton::SetInitPause).Default(500);
  p.Property("Layout", &TUxSpeedButton::Layout, &TUxSpeedButton::SetLayout).Default(blGlyphTop);
  p.Property("Margin", &TUxSpeedButton::Margin, &TUxSpeedButton::SetMargin).Default(-1);
  p.Property("MarkDropDown", &TUxSpeedButton::MarkDropDown, &TUxSpeedButton::SetMarkDropDown).Default(true);
  p.Property("MenuPosition", &TUxSpeedButton::MenuPosition, &TUxSpeedButton::SetMenuPosition)
      .Default(dmpBottom);
  p.Property("ModalResult", &TUxSpeedButton::ModalResult, &TUxSpeedButton::SetModalResult).Default(0);
  p.Property("NumGlyphs", &TUxSpeedButton::NumGlyphs, &TUxSpeedButton::SetNumGlyphs).Default(1);
  p.Property("RepeatInterval", &TUxSpeedButton::RepeatInterval, &TUxSpeedButton::SetRepeatInterval)
      .Default(100);
  p.Property("Spacing", &TUxSpeedButton::Spacing, &TUxSpeedButton::SetSpacing).Default(1);
  p.Property("Style", &TUxSpeedButton::Style, &TUxSpeedButton::SetStyle).Default(bsAutoDetect);
  p.Property("Transparent", &TUxSpeedButton::Transparent, &TUxSpeedButton::SetTransparent).Default(false);
  p.Property("WordWrap", &TUxSpeedButton::WordWrap, &TUxSpeedButton::SetWordWrap).Default(false);
  p.Event("OnMouseEnter", &TUxSpeedButton::OnMouseEnter);
  p.Event("OnMouseLeave", &TUxSpeedButton::OnMouseLeave);
}

// ---- Properties -----------------------------------------------------------------------------------------

void TUxSpeedButton::SetAlignment(TAlignment value) {
  // Alignment is stored in the glyph, so the comparison reads it back through the glyph rather
  // than through a field here.
  if (Alignment() != value) {
    fGlyph->SetAlignment(value);
    Invalidate();
  }
}

void TUxSpeedButton::SetAllowAllUp(bool value) {
  if (fAllowAllUp != value) {
    fAllowAllUp = value;
    // The broadcast makes each other member of the group copy this AllowAllUp in ButtonPressed, so
    // the setting spreads across the whole group.
    UpdateGroup();
  }
}

void TUxSpeedButton::SetAllowTimer(bool value) {
  fAllowTimer = value;
  // Turning the timer off stops and frees any repeat timer. Turning it on creates nothing here;
  // MouseDown makes the timer on the next press.
  if (!value && fRepeatTimer != nullptr) {
    fRepeatTimer->SetEnabled(false);
    fRepeatTimer->Free();
    fRepeatTimer = nullptr;
  }
}

void TUxSpeedButton::SetDown(bool value) {
  // A button outside any group cannot latch, so a request for true becomes false.
  if (fGroupIndex == 0) {
    value = false;
  }
  // Nothing changes if the value is already set. A down button with AllowAllUp off also refuses to
  // go up; another member's broadcast, handled in ButtonPressed, is what releases it.
  if (value == fDown || (fDown && !fAllowAllUp)) {
    return;
  }
  fDown = value;
  if (value) {
    // A button already showing pressed has the right look, so only an up face needs invalidating.
    if (fState == rbfUp) {
      Invalidate();
    }
    fState = rbfLatched;
    // Latching broadcasts to the group so any other down member goes up.
    UpdateGroup();
  } else {
    fState = rbfUp;
    Repaint();
  }
}

void TUxSpeedButton::SetDropDownMenu(TPopupMenu* value) {
  fDropDownMenu = value;
  if (value != nullptr) {
    // FreeNotification makes the menu report its destruction, and Notification then clears this
    // pointer.
    value->FreeNotification(this);
  }
  // The drop-down mark is drawn only when MarkDropDown is on, so only then does the face need
  // repainting.
  if (fMarkDropDown) {
    Invalidate();
  }
}

void TUxSpeedButton::SetFlat(bool value) {
  if (fFlat != value) {
    fFlat = value;
    Invalidate();
  }
}

void TUxSpeedButton::SetGlyph(TBitmap* value) {
  fGlyph->AssignGlyph(value);
  Invalidate();
}

void TUxSpeedButton::SetGrayedInactive(bool value) {
  if (fGrayedInactive != value) {
    fGrayedInactive = value;
    Invalidate();
  }
}

void TUxSpeedButton::SetGroupIndex(int value) {
  if (fGroupIndex != value) {
    fGroupIndex = value;
    UpdateGroup();
  }
}

void TUxSpeedButton::SetLayout(TButtonLayout value) {
  if (fLayout != value) {
    fLayout = value;
    Invalidate();
  }
}

void TUxSpeedButton::SetMargin(int value) {
  // -1 is the lowest accepted margin. Smaller values are ignored rather than clamped, so -5 leaves
  // the margin unchanged.
  if (value != fMargin && value >= -1) {
    fMargin = value;
    Invalidate();
  }
}

void TUxSpeedButton::SetMarkDropDown(bool value) {
  if (fMarkDropDown != value) {
    fMarkDropDown = value;
    Invalidate();
  }
}

void TUxSpeedButton::SetNumGlyphs(int value) {
  // Counts of zero or less are ignored and larger counts are capped at 5, so 8 sets 5.
  if (value <= 0) {
    return;
  }
  value = std::min(value, 5);
  if (value != fGlyph->NumGlyphs()) {
    fGlyph->SetGlyphCount(value);
    Invalidate();
  }
}

void TUxSpeedButton::SetSpacing(int value) {
  if (fSpacing != value) {
    fSpacing = value;
    Invalidate();
  }
}

void TUxSpeedButton::SetStyle(TButtonStyle value) {
  if (fStyle != value) {
    fStyle = value;
    Invalidate();
  }
}

void TUxSpeedButton::SetTransparent(bool value) {
  if (fTransparent != value) {
    fTransparent = value;
    Invalidate();
  }
}

void TUxSpeedButton::SetWordWrap(bool value) {
  if (WordWrap() != value) {
    fGlyph->SetWordWrap(value);
    Invalidate();
  }
}

void TUxSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  // Builds the face image after loading, once Enabled and Flat hold their loaded values.
  MakeStateImage();
}

void TUxSpeedButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // Clears the pointer when the drop-down menu is destroyed, so it is never shown or drawn after
  // that.
  if (operation == opRemove && component == fDropDownMenu) {
    fDropDownMenu = nullptr;
  }
}

void TUxSpeedButton::MakeStateImage() {
  // The face image is disabled for a disabled button, inactive for an enabled flat one, and up
  // otherwise.
  fGlyph->CreateFaceImage(Enabled() ? (fFlat ? rbfInactive : rbfUp) : rbfDisabled);
}

// ---- Painting -------------------------------------------------------------------------------------------

bool TUxSpeedButton::NewLook() const {
  // bsNew always uses the new look, bsAutoDetect follows NewStyleControls, and bsWin31 never does.
  return fStyle == bsNew || (fStyle == bsAutoDetect && NewStyleControls);
}

RECT TUxSpeedButton::DrawFrame(TCanvas* canvas, RECT r, bool pressed) const {
  // The lambda captures r by reference, so whatever Frame3D does to the rectangle carries over to
  // the next bevel. The returned rectangle is shrunk one more pixel to give the content area.
  auto bevel = [canvas, &r](TColor first, TColor second) { Frame3D(canvas, r, first, second, 1); };
  const bool newLook = NewLook();
  if (!pressed) {
    if (fFlat) {
      bevel(clBtnHighlight, newLook ? clBtnShadow : clWindowFrame);
    } else if (newLook) {
      bevel(clBtnHighlight, clWindowFrame);
      bevel(clBtnFace, clBtnShadow);
    } else {
      bevel(clWindowFrame, clWindowFrame);
      bevel(clBtnHighlight, clBtnShadow);
    }
  } else if (fFlat) {
    bevel(clWindowFrame, clBtnHighlight);
  } else if (newLook) {
    bevel(clWindowFrame, clBtnHighlight);
    bevel(clBtnShadow, clBtnFace);
  } else {
    // The old-style pressed frame is a dark outline plus a shadow line along the left and top
    // edges only.
    bevel(clWindowFrame, clWindowFrame);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Pen()->SetStyle(psSolid);
    canvas->MoveTo(r.left, r.bottom - 1);
    canvas->LineTo(r.left, r.top);
    canvas->LineTo(r.right, r.top);
  }
  InflateRect(r, -1, -1);
  return r;
}

void TUxSpeedButton::Paint() {
  const bool designing = ComponentState().Contains(csDesigning);
  // A disabled button always paints disabled and ends any press in progress. On re-enabling, the
  // face returns to latched for a down grouped button and to up otherwise.
  if (!Enabled()) {
    fState = rbfDisabled;
    fDragging = false;
  } else if (fState == rbfDisabled) {
    fState = fDown && fGroupIndex != 0 ? rbfLatched : rbfUp;
  }
  // A flat button that is not under the mouse paints as inactive, with no frame, except in the
  // designer.
  const TUxButtonFace paintState = fFlat && !fHot && !designing ? rbfInactive : fState;
  fOffscreen->SetSize(Width(), Height());
  TCanvas* canvas = fOffscreen->Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(clBtnFace);
  canvas->Brush()->SetStyle(bsSolid);
  RECT r{0, 0, Width(), Height()};
  canvas->FillRect(r);
  if (fTransparent) {
    // Paints the parent's background over the plain fill.
    uxutils::PaintParentBackground(this, canvas);
  }
  // A latched flat button keeps its pressed frame even when it is not hot.
  if (paintState != rbfInactive || fState == rbfLatched) {
    r = DrawFrame(canvas, r, fState == rbfDown || fState == rbfLatched);
  } else {
    InflateRect(r, -2, -2);  // flat and not hot: no frame, the same content area as a flat framed button
  }
  // Latched non-flat buttons fill the content area with the checker pattern, grown one pixel back
  // over the inner bevel.
  if (fState == rbfLatched && !fFlat) {
    RECT grown = r;
    InflateRect(grown, 1, 1);
    canvas->Handle()->FillRect(grown, plat::CreatePatternBrush(LatchedPattern()));
  }
  if (fState == rbfDown || fState == rbfLatched) {
    // Shifts the content one pixel right and down so the glyph looks pushed in.
    OffsetRect(r, 1, 1);
  }
  // A disabled face always draws a disabled glyph. Otherwise, with GrayedInactive on, an idle flat
  // button draws its glyph inactive; with it off, the glyph uses fState.
  const TUxButtonFace glyphState = fState == rbfDisabled || !fGrayedInactive ? fState : paintState;
  PaintGlyphAndText(canvas, r, glyphState, fMarkDropDown && fDropDownMenu != nullptr);
  // The face is composed off-screen and copied to the control in a single BitBlt.
  Canvas()->Handle()->BitBlt(0, 0, Width(), Height(), canvas->Handle(), 0, 0, SRCCOPY);
}

void TUxSpeedButton::PaintGlyphAndText(TCanvas* canvas, const RECT& rect, TUxButtonFace state,
                                       bool drawMark) {
  // Indexed by Alignment(), so the entries follow the order of the TAlignment values.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  fGlyph->PaintButton(canvas, rect, Caption(), fLayout, fMargin, fSpacing, drawMark, state,
                      kAlign[Alignment()]);
}

// ---- Mouse ----------------------------------------------------------------------------------------------

bool TUxSpeedButton::IsInside(int x, int y) const {
  return x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
}

bool TUxSpeedButton::HoldsMouse() const {
  // A graphic control has no window, so during a press the mouse capture belongs to the parent's
  // window.
  return fDragging && Parent() != nullptr && Parent()->HandleAllocated() &&
         plat::GetCapture() == Parent()->WindowHandle();
}

void TUxSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Presses are ignored while a drop-down menu is being tracked.
  if (fMenuTracking) {
    return;
  }
  TGraphicControl::MouseDown(button, shift, x, y);
  // Any mouse button makes the button hot.
  if (!fHot && Enabled()) {
    fHot = true;
    Repaint();
  }
  // Only single left presses go on. A double click arrives from WndProc with ssDouble and stops
  // here after the hot update.
  if (button != mbLeft || !Enabled() || shift.Contains(ssDouble)) {
    return;
  }
  // A latched button keeps its latched face while pressed.
  if (!fDown) {
    fState = rbfDown;
    Repaint();
  }
  fDragging = true;
  // A button that showed its menu finishes the press at once, while fMenuTracking is still set, so
  // FinishPress releases it without calling Click.
  fMenuTracking = true;
  try {
    if (ShowDropDown(MenuOrigin())) {
      FinishPress(x, y);
    }
    RemovePendingPress();
  } catch (...) {
    // The flag is cleared even when the menu throws; otherwise every later press would be ignored.
    fMenuTracking = false;
    throw;
  }
  fMenuTracking = false;
  if (fAllowTimer) {
    if (fRepeatTimer == nullptr) {
      fRepeatTimer = new TTimer(this);
      fRepeatTimer->OnTimer = [this](TObject*) { TimerExpired(); };
    }
    // The first tick waits InitPause; TimerExpired then switches the timer to RepeatInterval.
    fRepeatTimer->SetInterval(fInitPause);
    fRepeatTimer->SetEnabled(true);
  }
}

POINT TUxSpeedButton::MenuOrigin() const {
  // Gives the client point for the menu's anchor. For a 25-by-25 button, left-aligned at bottom
  // gives (-1,25), right-aligned at bottom gives (26,25), left-aligned to the right gives (25,-1),
  // and centred gives (12,25) whatever MenuPosition is.
  if (fDropDownMenu == nullptr) {
    return POINT{0, 0};
  }
  const int w = Width();
  const int h = Height();
  switch (fDropDownMenu->Alignment()) {
    case paLeft:
      return fMenuPosition == dmpBottom ? POINT{-1, h} : POINT{w, -1};
    case paRight:
      return fMenuPosition == dmpBottom ? POINT{w + 1, h} : POINT{-1, -1};
    case paCenter:
      return POINT{w / 2, h};
  }
  return POINT{0, 0};
}

bool TUxSpeedButton::ShowDropDown(POINT origin) {
  // No menu is shown in the designer, without a menu, or when the menu's AutoPopup is off;
  // MouseDown then goes on to the normal press.
  if (ComponentState().Contains(csDesigning) || fDropDownMenu == nullptr || !fDropDownMenu->AutoPopup()) {
    return false;
  }
  if (TCustomForm* form = GetParentForm()) {
    // Sends CM_CANCELMODE to the parent form, with this button as the sender, before the menu pops
    // up.
    form->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(this));
  }
  fDropDownMenu->SetPopupComponent(this);
  const POINT screen = ClientToScreen(origin);
  fDropDownMenu->Popup(screen.x, screen.y);
  return true;
}

void TUxSpeedButton::RemovePendingPress() {
  if (Parent() == nullptr || !Parent()->HandleAllocated()) {
    return;
  }
  HWND window = Parent()->WindowHandle();
  MSG next;
  // Only looks at a left press or double click waiting in the parent window's queue, and leaves it
  // there unless it hits this button.
  if (!plat::PeekMessage(&next, window, 0, 0, PM_NOREMOVE) ||
      (next.message != WM_LBUTTONDOWN && next.message != WM_LBUTTONDBLCLK)) {
    return;
  }
  // The coordinates are the signed 16-bit halves of lParam, so positions left of or above the
  // parent stay negative. They are in the parent's client space, the same space as BoundsRect.
  const POINT at{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(next.lParam))),
                 static_cast<short>(HIWORD(static_cast<std::uintptr_t>(next.lParam)))};
  if (PtInRect(BoundsRect(), at)) {
    uxutils::DiscardMessage(window, next.message);  // the click that closed the menu does not press again
  }
}

void TUxSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!fDragging) {
    return;
  }
  // While pressing, a latched button stays latched; otherwise the face shows pressed only while
  // the pointer is inside.
  const TUxButtonFace state = fDown ? rbfLatched : (IsInside(x, y) ? rbfDown : rbfUp);
  if (state != fState) {
    fState = state;
    Repaint();
  }
}

void TUxSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button == mbLeft) {
    FinishPress(x, y);
  }
  if (fRepeatTimer != nullptr) {
    // Any button release stops the repeat timer.
    fRepeatTimer->SetEnabled(false);
  }
}

void TUxSpeedButton::FinishPress(int x, int y) {
  // Acts once per press, because it clears fDragging before anything else.
  if (!fDragging) {
    return;
  }
  fDragging = false;
  const bool click = IsInside(x, y);
  // An ungrouped button goes up and cold. A release inside repaints at once; a release outside
  // only invalidates.
  if (fGroupIndex == 0) {
    fState = rbfUp;
    fHot = false;
    if (click) {
      Repaint();
    } else {
      Invalidate();
    }
  } else if (click) {
    // Toggles through SetDown, which can refuse. With AllowAllUp off, a down button stays down and
    // is repainted latched; an up button becomes latched.
    SetDown(!fDown);
    if (fDown) {
      Repaint();
    }
  } else {
    // A release outside leaves the grouped button as it was, restoring the latched face if it is
    // down.
    if (fDown) {
      fState = rbfLatched;
    }
    Repaint();
  }
  // No click while a menu is being tracked, so a drop-down button never clicks on its press.
  if (click && !fMenuTracking) {
    Click();
  }
  // Rechecks hot, since the pointer may have left while the button held the mouse.
  UpdateHot();
}

void TUxSpeedButton::TimerExpired() {
  // After the first tick the timer runs at RepeatInterval.
  fRepeatTimer->SetInterval(fRepeatInterval);
  // Clicks only while the face shows pressed, that is with the pointer inside, and while the
  // parent still holds the capture. If the click throws, the timer stops before the exception
  // passes on.
  if (fState == rbfDown && HoldsMouse()) {
    try {
      Click();
    } catch (...) {
      fRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

void TUxSpeedButton::Click() {
  if (TCustomForm* form = GetParentForm()) {
    // The button's ModalResult is written to the parent form on every click, before OnClick runs.
    form->SetModalResult(fModalResult);
  }
  TGraphicControl::Click();
}

void TUxSpeedButton::MouseEnter() {
  if (OnMouseEnter) {
    OnMouseEnter(this);
  }
}

void TUxSpeedButton::MouseLeave() {
  if (OnMouseLeave) {
    OnMouseLeave(this);
  }
}

void TUxSpeedButton::UpdateHot() {
  // Hot only when the button is enabled, is the control under the cursor, and this thread owns the
  // active window. Flat buttons repaint on change, and the enter and leave events fire on each
  // change.
  const bool hot = Enabled() && uxinternal::ControlAtCursor() == this && uxutils::ThreadOwnsActiveWindow();
  if (hot == fHot) {
    return;
  }
  fHot = hot;
  if (fFlat) {
    if (hot) {
      Repaint();
    } else {
      Invalidate();
    }
  }
  if (hot) {
    MouseEnter();
  } else {
    MouseLeave();
  }
}

// ---- Groups ---------------------------------------------------------------------------------------------

void TUxSpeedButton::UpdateGroup() {
  // Does nothing outside a group or without a parent. The message goes to every control on the
  // parent, including this one; ButtonPressed filters out all but the other speed buttons of the
  // same group.
  if (fGroupIndex == 0 || Parent() == nullptr) {
    return;
  }
  TWinControl* parent = Parent();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    parent->Controls(i)->Perform(CM_BUTTONPRESSED, static_cast<WPARAM>(fGroupIndex),
                                 reinterpret_cast<LPARAM>(this));
  }
}

void TUxSpeedButton::ButtonPressed(TMessage& message) {
  auto* sender = reinterpret_cast<TControl*>(message.lParam);
  // Only another speed button with the same group index, on a parent that has a window, is
  // considered.
  if (static_cast<int>(message.wParam) != fGroupIndex || Parent() == nullptr ||
      !Parent()->HandleAllocated() || sender == this || sender == nullptr || !sender->Is<TUxSpeedButton>()) {
    return;
  }
  auto* other = static_cast<TUxSpeedButton*>(sender);
  // If both this button and the sender are down, this one goes up, so a latching member releases
  // the rest.
  if (other->fDown && fDown) {
    fDown = false;
    fState = rbfUp;
    Repaint();
  }
  // Every member copies the sender's AllowAllUp, even when its own Down state does not change.
  fAllowAllUp = other->fAllowAllUp;
}

// ---- Messages -------------------------------------------------------------------------------------------

void TUxSpeedButton::WndProc(TMessage& message) {
  switch (message.msg) {
    case CM_ENABLEDCHANGED:
      // The base handler runs first so Enabled() already holds the new value. Then the face image
      // is rebuilt, hot is rechecked and the button repaints at once.
      TGraphicControl::WndProc(message);
      MakeStateImage();
      UpdateHot();
      Repaint();
      return;
    case CM_VISIBLECHANGED:
      TGraphicControl::WndProc(message);
      if (Visible()) {
        UpdateHot();
      }
      return;
    case CM_MOUSEENTER:
      TGraphicControl::WndProc(message);
      // Hovering only counts while this thread owns the active window.
      if (!fHot && Enabled() && uxutils::ThreadOwnsActiveWindow()) {
        fHot = true;
        if (fFlat) {
          Repaint();
        }
        MouseEnter();
      }
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::WndProc(message);
      // Leaving during a press keeps the button hot, so it keeps its frame until FinishPress calls
      // UpdateHot.
      if (fHot && Enabled() && !fDragging) {
        fHot = false;
        if (fFlat) {
          Invalidate();
        }
        MouseLeave();
      }
      return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      Invalidate();
      return;
    case CM_SYSCOLORCHANGE:
      // Drops the glyph's cached images after the system colors change.
      fGlyph->ReleaseImages();
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      // The caption's letter presses a button that a person can see and use.
      if (uxinternal::IsAccelerator(static_cast<unsigned>(message.wParam), Caption()) && Enabled() &&
          Showing()) {
        Click();
        // A result of 1 marks the key as handled.
        message.result = 1;
        return;
      }
      TGraphicControl::WndProc(message);
      return;
    case CM_BUTTONPRESSED:
      ButtonPressed(message);
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      TGraphicControl::WndProc(message);
      // Rechecks hot after right-button presses and releases.
      UpdateHot();
      return;
    case WM_LBUTTONDBLCLK: {
      if (fMenuTracking) {
        return;
      }
      // As a press, with the double-click event only for a button that is down.
      Application->CancelHint();
      TShiftState shift = MouseShiftState(message.wParam);
      // ssDouble makes MouseDown update hot but skip the press, the menu and the timer.
      shift.Include(ssDouble);
      MouseDown(mbLeft, shift, static_cast<short>(LOWORD(static_cast<std::uintptr_t>(message.lParam))),
                static_cast<short>(HIWORD(static_cast<std::uintptr_t>(message.lParam))));
      // The double-click event fires only for a button that is down.
      if (fDown) {
        DblClick();
      }
      return;
    }
    default:
      TGraphicControl::WndProc(message);
  }
}
