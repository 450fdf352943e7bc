// The shadowed label.
#include "components/tools/UxLabel.h"

#include "components/tools/UxInternal.h"
#include "components/tools/UxUtils.h"

void DrawShadowText(plat::Canvas& dc, const std::string& text, RECT& rect, UINT flags, int size,
                    COLORREF shadow, TShadowPosition position) {
  // Rows follow TShadowPosition's order. Example: spRightBottom with size 2 moves the shadow by
  // (2, 2).
  static constexpr int kOffsets[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  RECT inPlace = rect;
  // The shadow is drawn first so the text lies over it. SetTextColor returns the previous colour,
  // which is restored for the in-place copy.
  const COLORREF textColor = dc.SetTextColor(shadow);
  OffsetRect(rect, kOffsets[position][0] * size, kOffsets[position][1] * size);
  dc.DrawText(text, rect, flags);
  dc.SetTextColor(textColor);
  dc.DrawText(text, inPlace, flags);
  RECT both;
  // When measuring, each DrawText sets its rect to the text's extent. Example: text at (0,0,40,13)
  // with a shadow at (-1,-1,39,12) gives (-1,-1,40,13).
  UnionRect(both, inPlace, rect);
  rect = both;
}

TUxCustomLabel::TUxCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  fWidth = 65;
  fHeight = 17;
  // Opaque by default, so Transparent starts false.
  fControlStyle.Include(csOpaque).Include(csReplicatable);
  SetParentColor(true);
}

void TUxLabel::Publish(Publisher<TUxLabel>& p) {
  p.Property("Alignment", &TUxLabel::Alignment, &TUxLabel::SetAlignment).Default(taLeftJustify);
  p.Property("AutoSize", &TUxLabel::AutoSize, &TUxLabel::SetAutoSize).Default(true);
  p.Property("FocusControl", &TUxLabel::FocusControl, &TUxLabel::SetFocusControl);
  p.Property("Layout", &TUxLabel::Layout, &TUxLabel::SetLayout).Default(tlTop);
  p.Property("ShadowColor", &TUxLabel::ShadowColor, &TUxLabel::SetShadowColor, TypeColor())
      .Default(clBtnHighlight);
  p.Property("ShadowSize", &TUxLabel::ShadowSize, &TUxLabel::SetShadowSize).Default(1);
  p.Property("ShadowPos", &TUxLabel::ShadowPos, &TUxLabel::SetShadowPos).Default(spLeftTop);
  p.Property("ShowAccelChar", &TUxLabel::ShowAccelChar, &TUxLabel::SetShowAccelChar).Default(true);
  p.Property("ShowFocus", &TUxLabel::ShowFocus, &TUxLabel::SetShowFocus).Default(false);
  p.Property("Transparent", &TUxLabel::Transparent, &TUxLabel::SetTransparent).Default(false);
  p.Property("WordWrap", &TUxLabel::WordWrap, &TUxLabel::SetWordWrap).Default(false);
  p.Event("OnMouseEnter", static_cast<TNotifyEvent TUxLabel::*>(&TUxLabel::OnMouseEnter));
  p.Event("OnMouseLeave", static_cast<TNotifyEvent TUxLabel::*>(&TUxLabel::OnMouseLeave));
}

// ---- Properties -----------------------------------------------------------------------------------------

void TUxCustomLabel::SetAlignment(TAlignment value) {
  if (fAlignment != value) {
    fAlignment = value;
    Invalidate();
  }
}

void TUxCustomLabel::SetAutoSize(bool value) {
  if (fAutoSize != value) {
    fAutoSize = value;
    AdjustBounds();
  }
}

void TUxCustomLabel::SetFocusControl(TWinControl* value) {
  // No equality check. A repaint is needed only when the focus rectangle can show.
  fFocusControl = value;
  if (value != nullptr) {
    value->FreeNotification(this);
  }
  if (fShowFocus) {
    Invalidate();
  }
}

void TUxCustomLabel::SetLayout(TTextLayout value) {
  if (fLayout != value) {
    fLayout = value;
    Invalidate();
  }
}

void TUxCustomLabel::SetShadowColor(TColor value) {
  if (fShadowColor != value) {
    fShadowColor = value;
    Invalidate();
  }
}

void TUxCustomLabel::SetShadowSize(std::uint8_t value) {
  if (fShadowSize != value) {
    fShadowSize = value;
    AdjustBounds();
    Invalidate();
  }
}

void TUxCustomLabel::SetShadowPos(TShadowPosition value) {
  if (fShadowPos != value) {
    fShadowPos = value;
    Invalidate();
  }
}

void TUxCustomLabel::SetShowAccelChar(bool value) {
  if (fShowAccelChar != value) {
    fShowAccelChar = value;
    Invalidate();
  }
}

void TUxCustomLabel::SetShowFocus(bool value) {
  if (fShowFocus != value) {
    fShowFocus = value;
    Invalidate();
  }
}

void TUxCustomLabel::SetTransparent(bool value) {
  // Transparency lives only in the opaque style bit; there is no field of its own.
  if (Transparent() == value) {
    return;
  }
  if (value) {
    fControlStyle.Exclude(csOpaque);
  } else {
    fControlStyle.Include(csOpaque);
  }
  Invalidate();
}

void TUxCustomLabel::SetWordWrap(bool value) {
  if (fWordWrap != value) {
    fWordWrap = value;
    AdjustBounds();
  }
}

void TUxCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == fFocusControl) {
    fFocusControl = nullptr;
  }
}

void TUxCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustBounds skips itself while loading, so the size is fitted once after every property is
  // read.
  AdjustBounds();
}

// ---- Drawing --------------------------------------------------------------------------------------------

void TUxCustomLabel::DrawLabelText(plat::Canvas& dc, RECT& rect, UINT flags) {
  std::string text = Caption();
  // An empty caption, or a lone "&" that is hidden as a prefix, would measure zero height.
  if ((flags & DT_CALCRECT) != 0 && (text.empty() || (fShowAccelChar && text == "&"))) {
    text += ' ';  // so that an empty caption still measures one line
  }
  if (!fShowAccelChar) {
    // Without DT_NOPREFIX a single "&" underlines the next character and is not drawn.
    flags |= DT_NOPREFIX;
  }
  dc.SelectFont(Font()->Handle());
  int size = fShadowSize;
  TShadowPosition position = fShadowPos;
  COLORREF shadow = ColorToRGB(fShadowColor);
  COLORREF color = ColorToRGB(Font()->Color());
  if (!Enabled()) {
    // Engraved: grey text over a highlight copy, one pixel down and right on a new-style platform.
    if (size == 0 && NewStyleControls) {
      position = spRightBottom;
      size = 1;
    }
    color = ColorToRGB(clGrayText);
    shadow = ColorToRGB(clBtnHighlight);
  }
  dc.SetTextColor(color);
  DrawShadowText(dc, text, rect, flags, size, shadow, position);
}

void TUxCustomLabel::Paint() {
  const bool designing = ComponentState().Contains(csDesigning);
  if (!Enabled() && !designing) {
    fPressed = false;
  }
  plat::Canvas& dc = *Canvas()->Handle();
  const RECT client = ClientRect();
  if (!Transparent()) {
    // Only an opaque label paints its background; a transparent one leaves the parent's pixels.
    dc.FillRect(client, plat::CreateSolidBrush(ColorToRGB(Color())));
  }
  dc.SetBkMode(TRANSPARENT);
  RECT r = client;
  // One pixel of margin on each side, undone again for the focus rectangle and in AdjustBounds.
  InflateRect(r, -1, 0);
  // Indexed by TAlignment's order: left, right, centre.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const UINT flags = (fWordWrap ? DT_WORDBREAK : 0u) | kAlign[fAlignment] | DT_EXPANDTABS;
  if (fLayout != tlTop) {
    // Measures first to learn the text height, then restores the full width so alignment works
    // across the whole label. Example: Height 40 and a measured bottom of 15 give an offset of 25
    // for tlBottom and 12 for centre.
    DrawLabelText(dc, r, flags | DT_CALCRECT);
    r.left = client.left;
    r.right = client.right;
    const int offset = fLayout == tlBottom ? Height() - r.bottom : (Height() - r.bottom) / 2;
    OffsetRect(r, 0, offset);
  }
  DrawLabelText(dc, r, flags);
  // The rectangle shows only while the focus control holds the focus, as tracked through
  // CM_FOCUSCHANGED.
  if (fShowFocus && fFocusControl != nullptr && fFocused && !designing) {
    InflateRect(r, 1, 0);
    dc.SelectBrush(plat::CreateSolidBrush(ColorToRGB(Color())));
    dc.DrawFocusRect(r);
  }
}

void TUxCustomLabel::AdjustBounds() {
  if (!fAutoSize || ComponentState().Contains(csLoading)) {
    return;
  }
  RECT r = ClientRect();
  InflateRect(r, -1, 0);
  // The label has no window of its own, so it measures on a screen device context.
  plat::HDC dc = plat::GetDC(nullptr);
  if (dc == nullptr) {
    return;
  }
  {
    // The saver restores the device context's state, undoing the font DrawLabelText selects,
    // before the context is released.
    plat::CanvasStateSaver saved(*dc);
    DrawLabelText(*dc, r, (fWordWrap ? DT_WORDBREAK : 0u) | DT_EXPANDTABS | DT_CALCRECT);
  }
  plat::ReleaseDC(nullptr, dc);
  InflateRect(r, 1, 0);
  int left = Left();
  if (fAlignment == taRightJustify) {
    // A right-justified label keeps its right edge. Example: width 100 shrinking to 60 moves Left
    // by 40.
    left += Width() - r.right;
  }
  SetBounds(left, Top(), r.right, r.bottom);
}

// ---- Mouse and focus ------------------------------------------------------------------------------------

void TUxCustomLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  // Only a pressed enabled label defers its mouse-leave notice.
  if (button == mbLeft && Enabled()) {
    fPressed = true;
  }
}

void TUxCustomLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button == mbLeft) {
    fPressed = false;
  }
  // A leave notice deferred during the press is caught up here.
  UpdateHot();
}

void TUxCustomLabel::MouseEnter() {
  if (OnMouseEnter) {
    OnMouseEnter(this);
  }
}

void TUxCustomLabel::MouseLeave() {
  if (OnMouseLeave) {
    OnMouseLeave(this);
  }
}

void TUxCustomLabel::UpdateHot() {
  // The label is hot only if it is enabled, lies under the pointer and the active window belongs
  // to this thread.
  const bool hot = Enabled() && uxinternal::ControlAtCursor() == this && uxutils::ThreadOwnsActiveWindow();
  if (hot == fHot) {
    return;
  }
  fHot = hot;
  if (hot) {
    MouseEnter();
  } else {
    MouseLeave();
  }
}

bool TUxCustomLabel::DialogChar(TMessage& message) {
  if (fFocusControl != nullptr && Enabled() && fShowAccelChar &&
      uxinternal::IsAccelerator(static_cast<unsigned>(message.wParam), Caption()) &&
      fFocusControl->CanFocus()) {
    fFocusControl->SetFocus();
    // Claiming the character with result 1 stops it from going further; otherwise the base class
    // handles it.
    message.result = 1;
    return true;
  }
  return false;
}

void TUxCustomLabel::WndProc(TMessage& message) {
  switch (message.msg) {
    case CM_DIALOGCHAR:
      if (!DialogChar(message)) {
        TGraphicControl::WndProc(message);
      }
      return;
    case CM_FOCUSCHANGED: {
      // lParam carries the control that now has the focus.
      const bool focused =
          fFocusControl != nullptr && reinterpret_cast<TWinControl*>(message.lParam) == fFocusControl;
      if (focused != fFocused) {
        fFocused = focused;
        if (fShowFocus) {
          Invalidate();
        }
      }
      TGraphicControl::WndProc(message);
      return;
    }
    case CM_MOUSEENTER:
      TGraphicControl::WndProc(message);
      if (!fHot && Enabled() && uxutils::ThreadOwnsActiveWindow()) {
        fHot = true;
        MouseEnter();
      }
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::WndProc(message);
      // While the button is held the leave notice waits; MouseUp's UpdateHot sends it.
      if (fHot && Enabled() && !fPressed) {
        fHot = false;
        MouseLeave();
      }
      return;
    case CM_TEXTCHANGED:
      // The base class is not called for a text change; the label repaints and refits itself.
      Invalidate();
      AdjustBounds();
      return;
    case CM_FONTCHANGED:
      TGraphicControl::WndProc(message);
      AdjustBounds();
      return;
    case CM_ENABLEDCHANGED:
      TGraphicControl::WndProc(message);
      // Disabling ends the hot state, since UpdateHot requires Enabled.
      UpdateHot();
      return;
    case CM_VISIBLECHANGED:
      TGraphicControl::WndProc(message);
      if (Visible()) {
        UpdateHot();
      }
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      TGraphicControl::WndProc(message);
      // After a right-button press or release, the hot state is checked again against where the
      // pointer is now.
      UpdateHot();
      return;
    default:
      TGraphicControl::WndProc(message);
  }
}
