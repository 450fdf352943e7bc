// TLabel, TButton, TCustomEdit, TEdit, TMemo.
#include "framework/stdctrls/StdCtrls.h"

#include <algorithm>

#include "framework/controls/Menus.h"
#include "framework/controls/Timer.h"
#include "framework/stdctrls/Animate.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/Dialogs.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/FileCtrl.h"
#include "framework/stdctrls/ImgList.h"
#include "framework/stdctrls/RichEdit.h"
#include "framework/stdctrls/StatusBar.h"
#include "framework/stdctrls/UpDown.h"
#include "platform/controls/StdControls.h"

// ---- TCustomLabel ---------------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  // csOpaque stays on until SetTransparent removes it.
  fControlStyle.Include(csOpaque).Include(csReplicatable);
  fWidth = 65;
  fHeight = 17;
  SetParentColor(true);
}

void TLabel::Publish(Publisher<TLabel>& p) {
  p.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  p.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  p.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  p.Property("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop);
  p.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
  p.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  p.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
}

void TCustomLabel::SetAlignment(TAlignment alignment) {
  fAlignment = alignment;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool autoSize) {
  fAutoSize = autoSize;
  // Turning AutoSize on resizes at once; turning it off keeps the current size, because
  // AdjustBounds returns early.
  AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout layout) {
  fLayout = layout;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool transparent) {
  fTransparent = transparent;
  if (transparent) {
    // Paint skips its background fill when the label is transparent, and csOpaque is dropped to
    // match.
    fControlStyle.Exclude(csOpaque);
  } else {
    fControlStyle.Include(csOpaque);
  }
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool wordWrap) {
  fWordWrap = wordWrap;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool show) {
  fShowAccelChar = show;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* control) {
  if (fFocusControl != nullptr) {
    // The old control's free notification is removed, so its destruction no longer reaches this
    // label.
    fFocusControl->RemoveFreeNotification(this);
  }
  fFocusControl = control;
  if (control != nullptr) {
    // With this registration, Notification clears the pointer when the control is destroyed first.
    control->FreeNotification(this);
  }
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == fFocusControl) {
    fFocusControl = nullptr;
  }
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustBounds does nothing during csLoading, so the label is sized to its text once loading has
  // ended.
  AdjustBounds();
}

UINT TCustomLabel::TextFormat() const {
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // kAlign is indexed by fAlignment, so its entries must follow the order of TAlignment's values.
  UINT format = DT_EXPANDTABS | kAlign[fAlignment];
  format |= fWordWrap ? DT_WORDBREAK : 0u;
  // With ShowAccelChar off, DT_NOPREFIX draws "&" as a literal character.
  format |= fShowAccelChar ? 0u : DT_NOPREFIX;
  return format;
}

std::string TCustomLabel::GetLabelText() const {
  return Caption();
}

void TCustomLabel::DoDrawText(RECT& rect, UINT flags) {
  plat::Canvas& dc = *Canvas()->Handle();
  std::string text = GetLabelText();
  // When measuring, an empty caption or a lone "&" (which draws nothing while accelerators show)
  // is measured as a space. An auto-sized label then keeps one line's height instead of shrinking
  // to zero.
  if ((flags & DT_CALCRECT) && (text.empty() || (fShowAccelChar && text == "&"))) {
    text = " ";
  }
  dc.SelectFont(Font()->Handle());
  dc.SetBkMode(TRANSPARENT);
  // Measuring only updates rect; nothing is drawn.
  if (flags & DT_CALCRECT) {
    dc.DrawText(text, rect, flags);
    return;
  }
  if (!Enabled()) {
    // A disabled label is drawn twice: first in the highlight colour one pixel right and down,
    // then in the shadow colour at the real place.
    OffsetRect(rect, 1, 1);
    dc.SetTextColor(ColorToRGB(clBtnHighlight));
    dc.DrawText(text, rect, flags);
    OffsetRect(rect, -1, -1);
    dc.SetTextColor(ColorToRGB(clBtnShadow));
  } else {
    dc.SetTextColor(ColorToRGB(Font()->Color()));
  }
  dc.DrawText(text, rect, flags);
}

void TCustomLabel::AdjustBounds() {
  if (!fAutoSize || ComponentState().Contains(csLoading)) {
    return;
  }
  // Measuring needs a device context even when the label has none, so a 1×1 bitmap canvas is
  // swapped in. The previous handle is put back afterwards, also when DoDrawText throws.
  plat::Bitmap scratch(1, 1);
  plat::Canvas dc(scratch);
  plat::Canvas* saved = Canvas()->HandleAllocated() ? Canvas()->Handle() : nullptr;
  Canvas()->SetHandle(&dc);
  // With word wrap the width is kept and DT_CALCRECT finds the height for it; without word wrap, a
  // width of 0 lets the text set both sizes.
  RECT r{0, 0, fWordWrap ? fWidth : 0, 0};
  try {
    DoDrawText(r, TextFormat() | DT_CALCRECT);
  } catch (...) {
    Canvas()->SetHandle(saved);
    throw;
  }
  Canvas()->SetHandle(saved);
  int left = fLeft;
  // The aligned edge stays in place: with fWidth 100 and a measured width of 60, right alignment
  // moves left by 40 and centre alignment by 20.
  if (fAlignment == taRightJustify) {
    left += fWidth - r.right;
  } else if (fAlignment == taCenter) {
    left += (fWidth - r.right) / 2;
  }
  SetBounds(left, fTop, r.right, r.bottom);
}

void TCustomLabel::Paint() {
  plat::Canvas& dc = *Canvas()->Handle();
  RECT r = ClientRect();
  if (!fTransparent) {
    dc.FillRect(r, plat::CreateSolidBrush(ColorToRGB(Color())));
  }
  UINT format = TextFormat();
  if (fLayout != tlTop) {
    RECT calc = r;
    DoDrawText(calc, format | DT_CALCRECT);
    // The spare height shifts the text down. Example: a client area 40 high and text 16 high give
    // an offset of 24, so tlBottom moves the top by 24 and tlCenter by 12.
    int offset = (r.bottom - r.top) - (calc.bottom - calc.top);
    r.top += fLayout == tlBottom ? offset : offset / 2;
  }
  DoDrawText(r, format);
}

void TCustomLabel::WndProc(TMessage& m) {
  if (m.msg == CM_DIALOGCHAR) {
    // Only a set FocusControl, with accelerators shown and the label enabled, takes the letter.
    // Either way the message returns here and never reaches the base class.
    if (fFocusControl != nullptr && fShowAccelChar && Enabled() &&
        IsAccel(static_cast<WORD>(m.wParam), GetLabelText()) && fFocusControl->CanFocus()) {
      fFocusControl->SetFocus();
      m.result = 1;
    }
    return;
  }
  TGraphicControl::WndProc(m);
  // Text or font changes resize an auto-sized label and repaint it.
  if (m.msg == CM_TEXTCHANGED || m.msg == CM_FONTCHANGED) {
    AdjustBounds();
    Invalidate();
  }
}

// ---- TButton --------------------------------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  fControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  fWidth = 75;
  fHeight = 25;
  SetTabStop(true);
  fColor = clBtnFace;
}

void TButton::Publish(Publisher<TButton>& p) {
  p.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  p.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  p.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
}

void TButton::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "BUTTON";
  // Whether the button is the default is fixed in the style at creation; SetDefault changes it
  // later through BM_SETSTYLE.
  params.Style |= fDefault ? plat::BS_DEFPUSHBUTTON : plat::BS_PUSHBUTTON;
}

void TButton::SetDefault(bool value) {
  fDefault = value;
  if (HandleAllocated() &&
      (plat::GetWindowLongPtr(WindowHandle(), GWL_STYLE) & plat::BS_TYPEMASK) == plat::BS_OWNERDRAW) {
    Invalidate();  // an owner-drawn button draws its default look itself
  } else if (HandleAllocated()) {
    // The last argument 1 asks the button to redraw itself in the new style.
    plat::SendMessage(WindowHandle(), plat::BM_SETSTYLE, value ? plat::BS_DEFPUSHBUTTON : plat::BS_PUSHBUTTON,
                      1);
  }
}

void TButton::Click() {
  // The form's ModalResult is set before the inherited Click runs, so the OnClick handler already
  // sees it.
  if (fModalResult != mrNone) {
    if (TCustomForm* form = GetParentForm()) {
      form->SetModalResult(fModalResult);
    }
  }
  TWinControl::Click();
}

bool TButton::FocusIsOnAButton() const {
  TCustomForm* form = GetParentForm();
  return form != nullptr && form->ActiveControl() != nullptr && form->ActiveControl()->Is<TButton>() &&
         form->ActiveControl()->Focused();
}

void TButton::WndProc(TMessage& m) {
  switch (m.msg) {
    case CN_COMMAND:
      if (HIWORD(m.wParam) == plat::BN_CLICKED) {
        Click();
      }
      return;
    case CM_DIALOGKEY:
      // Enter clicks the focused button, or the default button when the focus is not on another
      // button; Escape clicks a cancel button. Either key needs CanFocus, and result 0 reports the
      // key as not taken.
      if (((m.wParam == VK_RETURN && (Focused() || (fDefault && !FocusIsOnAButton()))) ||
           (m.wParam == VK_ESCAPE && fCancel)) &&
          CanFocus()) {
        Click();
        m.result = 1;
        return;
      }
      m.result = 0;
      return;
    case CM_DIALOGCHAR:
      // The underlined letter of the caption presses the button, wherever the focus is.
      if (IsAccel(static_cast<WORD>(m.wParam), Caption()) && CanFocus()) {
        Click();
        m.result = 1;
      }
      return;
    case CN_CTLCOLORBTN:
      // The text colour is left as it is; only the result is built from the button's Color.
      m.result = static_cast<LRESULT>(ColorToRGB(Color())) + 1;
      return;
    default:
      TWinControl::WndProc(m);
  }
}

// ---- TCustomEdit ----------------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  fControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks};
  // csSetCaption is listed and then removed, so the set ends as csClickEvents and csDoubleClicks.
  fControlStyle.Exclude(csSetCaption);
  fWidth = 121;
  fHeight = 21;
  SetTabStop(true);
  fColor = clWindow;
}

void TCustomEdit::Publish(Publisher<TCustomEdit>& p) {
  p.Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  p.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  p.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  p.Property("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
  p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  p.Property("OEMConvert", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert).Default(false);
  p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  p.Event("OnChange", &TCustomEdit::OnChange);
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "EDIT";
  // Without ES_AUTOHSCROLL, typing would stop at the window's right edge.
  params.Style |= plat::ES_AUTOHSCROLL;
  if (fReadOnly) {
    params.Style |= plat::ES_READONLY;
  }
  if (!fHideSelection) {
    params.Style |= plat::ES_NOHIDESEL;
  }
  if (fCharCase == ecUpperCase) {
    params.Style |= plat::ES_UPPERCASE;
  } else if (fCharCase == ecLowerCase) {
    params.Style |= plat::ES_LOWERCASE;
  }
  if (fOEMConvert) {
    params.Style |= plat::ES_OEMCONVERT;
  }
  if (fBorderStyle == bsSingle) {
    // A single border becomes a sunken client edge with NewStyleControls and Ctl3D, and a plain
    // WS_BORDER otherwise; bsNone adds neither.
    if (NewStyleControls && Ctl3D()) {
      params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      params.Style |= WS_BORDER;
    }
  }
}

void TCustomEdit::SetAutoSize(bool autoSize) {
  if (fAutoSize != autoSize) {
    fAutoSize = autoSize;
    AdjustHeight();
  }
}

void TCustomEdit::SetOEMConvert(bool value) {
  if (fOEMConvert != value) {
    fOEMConvert = value;
    // This setting lives in the window style, so it takes effect only when the window is remade
    // with new CreateParams.
    RecreateWnd();
  }
}

void TCustomEdit::AdjustHeight() {
  if (!fAutoSize || ComponentState().Contains(csLoading)) {
    return;
  }
  // The border allowance is 8 border heights with Ctl3D and 6 without. Example: SM_CYBORDER 1 and
  // a 13-pixel font give a height of 21.
  const int border = plat::GetSystemMetrics(SM_CYBORDER) * (Ctl3D() ? 8 : 6);
  SetHeight(Font()->Handle()->Metrics().tmHeight + border);
}

void TCustomEdit::CreateHandle() {
  // Once the window exists, the values kept while there was none are pushed into it: the text
  // limit, the password character, the selection and the modify flag. The selection and modify
  // flag are the ones saved at WM_NCDESTROY.
  TWinControl::CreateHandle();
  AdjustHeight();
  HWND h = WindowHandle();
  plat::SendMessage(h, plat::EM_LIMITTEXT, static_cast<WPARAM>(fMaxLength), 0);
  plat::SendMessage(h, plat::EM_SETPASSWORDCHAR, static_cast<unsigned char>(fPasswordChar), 0);
  plat::SendMessage(h, plat::EM_SETSEL, static_cast<WPARAM>(fSelStart), fSelStart + fSelLength);
  plat::SendMessage(h, plat::EM_SETMODIFY, fModified ? 1 : 0, 0);
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle style) {
  if (fBorderStyle != style) {
    fBorderStyle = style;
    RecreateWnd();
  }
}

void TCustomEdit::SetMaxLength(int length) {
  // A negative length is stored as 0; EM_LIMITTEXT with 0 gives the edit its default limit.
  fMaxLength = std::max(0, length);
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::EM_LIMITTEXT, static_cast<WPARAM>(fMaxLength), 0);
  }
}

void TCustomEdit::SetReadOnly(bool readOnly) {
  fReadOnly = readOnly;
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::EM_SETREADONLY, readOnly ? 1 : 0, 0);
  }
}

void TCustomEdit::SetPasswordChar(char c) {
  fPasswordChar = c;
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::EM_SETPASSWORDCHAR, static_cast<unsigned char>(c), 0);
  }
}

void TCustomEdit::SetCharCase(TEditCharCase charCase) {
  if (fCharCase != charCase) {
    fCharCase = charCase;
    RecreateWnd();
  }
}

void TCustomEdit::SetHideSelection(bool hide) {
  if (fHideSelection != hide) {
    fHideSelection = hide;
    RecreateWnd();
  }
}

bool TCustomEdit::Modified() const {
  // While a window exists its modify flag is used; the field holds the flag only while there is no
  // window.
  return fHandle != nullptr ? plat::SendMessage(fHandle, plat::EM_GETMODIFY, 0, 0) != 0 : fModified;
}

void TCustomEdit::SetModified(bool modified) {
  fModified = modified;
  if (fHandle != nullptr) {
    plat::SendMessage(fHandle, plat::EM_SETMODIFY, modified ? 1 : 0, 0);
  }
}

int TCustomEdit::SelStart() {
  DWORD from = 0;
  // Only the start pointer is passed, so EM_GETSEL fills just the selection start.
  plat::SendMessage(Handle(), plat::EM_GETSEL, reinterpret_cast<WPARAM>(&from), 0);
  return static_cast<int>(from);
}

void TCustomEdit::SetSelStart(int start) {
  // Sets an empty selection, meaning the caret, at start; a negative start becomes 0.
  plat::SendMessage(Handle(), plat::EM_SETSEL, static_cast<WPARAM>(std::max(0, start)), std::max(0, start));
}

int TCustomEdit::SelLength() {
  DWORD from = 0;
  DWORD to = 0;
  plat::SendMessage(Handle(), plat::EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                    reinterpret_cast<LPARAM>(&to));
  return static_cast<int>(to - from);
}

void TCustomEdit::SetSelLength(int length) {
  int start = SelStart();
  // Keeps the current start and moves the end; a negative length leaves an empty selection.
  plat::SendMessage(Handle(), plat::EM_SETSEL, static_cast<WPARAM>(start), start + std::max(0, length));
}

std::string TCustomEdit::SelText() {
  int start = SelStart();
  // Cuts the selection out of the whole text by its start and length.
  return Text().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()));
}

void TCustomEdit::SetSelText(const std::string& text) {
  plat::SendMessage(Handle(), plat::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomEdit::SelectAll() {
  plat::SendMessage(Handle(), plat::EM_SETSEL, 0, -1);
}
void TCustomEdit::ClearSelection() {
  plat::SendMessage(Handle(), WM_CLEAR, 0, 0);
}
void TCustomEdit::CopyToClipboard() {
  plat::SendMessage(Handle(), WM_COPY, 0, 0);
}
void TCustomEdit::CutToClipboard() {
  plat::SendMessage(Handle(), WM_CUT, 0, 0);
}
void TCustomEdit::PasteFromClipboard() {
  plat::SendMessage(Handle(), WM_PASTE, 0, 0);
}

void TCustomEdit::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

void TCustomEdit::WndProc(TMessage& m) {
  switch (m.msg) {
    case CM_FONTCHANGED:
      TWinControl::WndProc(m);
      AdjustHeight();
      return;
    case CM_CTL3DCHANGED:
      TWinControl::WndProc(m);
      if (fBorderStyle == bsSingle) {
        RecreateWnd();
      }
      AdjustHeight();
      return;
    case CN_COMMAND:
      // EN_CHANGE is ignored while loading, so text set from a form resource fires no OnChange.
      if (HIWORD(m.wParam) == plat::EN_CHANGE && !ComponentState().Contains(csLoading)) {
        Change();
      }
      return;
    case WM_SETFOCUS:
      TWinControl::WndProc(m);
      // AutoSelect selects all the text on focus, but not while the left button is down (a click
      // places the caret) and never in a memo. The 0x8000 bit of GetKeyState means the button is
      // down.
      if (fAutoSelect && !(plat::GetKeyState(VK_LBUTTON) & 0x8000) && !Is<TMemo>()) {
        plat::SendMessage(fHandle, plat::EM_SETSEL, 0, -1);
      }
      return;
    case WM_NCDESTROY:
      // Before the window goes, its selection and modify flag are saved, so CreateHandle can
      // restore them in the next window.
      if (fHandle != nullptr) {
        DWORD from = 0;
        DWORD to = 0;
        plat::SendMessage(fHandle, plat::EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                          reinterpret_cast<LPARAM>(&to));
        fSelStart = static_cast<int>(from);
        fSelLength = static_cast<int>(to - from);
        fModified = plat::SendMessage(fHandle, plat::EM_GETMODIFY, 0, 0) != 0;
      }
      TWinControl::WndProc(m);
      return;
    default:
      TWinControl::WndProc(m);
  }
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}

void TEdit::Publish(Publisher<TEdit>& p) {
  p.Property("AutoSize", &TEdit::AutoSize, &TEdit::SetAutoSize).Default(true);
  p.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default('\0');
  p.Property("Text", &TEdit::Text, &TEdit::SetText);
}

// ---- TMemo ----------------------------------------------------------------------------------------------

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), fLines(std::make_unique<TMemoStrings>(this)) {
  // A memo keeps the height it is given rather than following its font.
  fAutoSize = false;
  fWidth = 185;
  fHeight = 89;
}

TMemo::~TMemo() = default;

void TMemo::Publish(Publisher<TMemo>& p) {
  p.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment).Default(taLeftJustify);
  p.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  p.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  p.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  p.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  p.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
}

void TMemo::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // ES_AUTOHSCROLL from the base is removed and added back only without word wrap, so that lines
  // wrap at the window's width.
  params.Style &= ~plat::ES_AUTOHSCROLL;
  params.Style |= plat::ES_MULTILINE | plat::ES_AUTOVSCROLL;
  static constexpr DWORD kAlign[] = {plat::ES_LEFT, plat::ES_RIGHT, plat::ES_CENTER};
  params.Style |= kAlign[fAlignment];
  if (fScrollBars == ssVertical || fScrollBars == ssBoth) {
    params.Style |= WS_VSCROLL;
  }
  if (fScrollBars == ssHorizontal || fScrollBars == ssBoth) {
    params.Style |= WS_HSCROLL;
  }
  if (!fWordWrap) {
    params.Style |= plat::ES_AUTOHSCROLL;
  }
  if (fWantReturns) {
    params.Style |= plat::ES_WANTRETURN;
  }
}

void TMemo::SetAlignment(TAlignment alignment) {
  if (fAlignment != alignment) {
    fAlignment = alignment;
    RecreateWnd();
  }
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
  if (fScrollBars != scrollBars) {
    fScrollBars = scrollBars;
    RecreateWnd();
  }
}

void TMemo::SetWordWrap(bool wordWrap) {
  if (fWordWrap != wordWrap) {
    fWordWrap = wordWrap;
    RecreateWnd();
  }
}

void TMemo::ScrollCaret() {
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::EM_SCROLLCARET, 0, 0);
  }
}

void TMemo::ReplaceRange(std::size_t from, std::size_t to, const std::string& text) {
  // Without a window the string is edited directly, and CM_TEXTCHANGED is performed so that
  // WndProc counts the change, as it counts a window's EN_CHANGE.
  if (fHandle == nullptr) {
    std::string value = fText;
    value.replace(from, to - from, text);
    fText = value;
    Perform(CM_TEXTCHANGED);
    return;
  }
  // With a window, the range is selected and replaced, so only those bytes change; the window's
  // EN_CHANGE is what counts the change.
  plat::SendMessage(fHandle, plat::EM_SETSEL, from, static_cast<LPARAM>(to));
  plat::SendMessage(fHandle, plat::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string TMemo::TextRange(std::size_t from, std::size_t to) const {
  if (fHandle == nullptr) {
    from = std::min(from, fText.size());
    // Both ends are clamped to the text size and to is raised to from, so a range out of bounds
    // yields an empty string. Example: size 5, from 7, to 9 gives from 5 and length 0.
    return fText.substr(from, std::max(from, std::min(to, fText.size())) - from);
  }
  std::string part;
  plat::EditTextRange range{from, to, &part};
  plat::SendMessage(fHandle, plat::EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  return part;
}

std::size_t TMemo::TextLength() const {
  if (fHandle == nullptr) {
    return fText.size();
  }
  return static_cast<std::size_t>(plat::SendMessage(fHandle, WM_GETTEXTLENGTH, 0, 0));
}

void TMemo::WndProc(TMessage& m) {
  if (m.msg == CM_TEXTCHANGED || (m.msg == CN_COMMAND && HIWORD(m.wParam) == plat::EN_CHANGE)) {
    // Every change of the text, typed or made from code, advances fTextChanges; TMemoStrings
    // compares the count to tell whether its line starts are still current.
    ++fTextChanges;
  }
  if (m.msg == WM_GETDLGCODE) {
    // The edit's own dialog code is adjusted: the memo claims tabs only with WantTabs, and claims
    // all keys, Enter included, only with WantReturns.
    TCustomEdit::WndProc(m);
    if (!fWantTabs) {
      m.result &= ~plat::DLGC_WANTTAB;
    }
    if (!fWantReturns) {
      m.result &= ~plat::DLGC_WANTALLKEYS;
    } else {
      m.result |= plat::DLGC_WANTALLKEYS;
    }
    if (fWantTabs) {
      m.result |= plat::DLGC_WANTTAB;
    }
    return;
  }
  if (m.msg == WM_KEYDOWN && m.wParam == VK_TAB && !fWantTabs) {
    // Tab moves the focus even though the multi-line edit would take it with all other keys.
    if (!DoKeyDown(m)) {
      if (TCustomForm* form = GetParentForm()) {
        form->Perform(CM_DIALOGKEY, VK_TAB, 0);
      }
    }
    return;
  }
  if (m.msg == WM_CHAR && m.wParam == '\t' && !fWantTabs) {
    // The character message for that Tab is dropped, so no tab is inserted.
    return;
  }
  TCustomEdit::WndProc(m);
}

void TMemoStrings::Sync() const {
  // The kept starts are used only while the change count, whether a window exists and the text
  // length all match what they were computed for; otherwise they are found anew.
  if (fValid && fChanges == fMemo->fTextChanges && fWindowed == fMemo->HandleAllocated() &&
      fSize == fMemo->TextLength()) {
    return;
  }
  std::string text = fMemo->Text();
  fStarts.clear();
  std::size_t start = 0;
  // Each line ended by CR LF gets a start, and so does any text after the last CR LF; a trailing
  // CR LF adds no empty last line. Example: "a\r\nb\r\n" gives starts 0 and 3, and empty text
  // gives none.
  while (start < text.size()) {
    fStarts.push_back(start);
    std::size_t nl = text.find("\r\n", start);
    if (nl == std::string::npos) {
      break;
    }
    start = nl + 2;
  }
  fSize = text.size();
  fChanges = fMemo->fTextChanges;
  fWindowed = fMemo->HandleAllocated();
  fValid = true;
}

void TMemoStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) {
    Error("List index out of bounds (%d)", index);
  }
}

bool TMemoStrings::EndsWithBreak() const {
  return fSize >= 2 && fMemo->TextRange(fSize - 2, fSize) == "\r\n";
}

std::size_t TMemoStrings::LineEnd(std::size_t index) const {
  if (index + 1 < fStarts.size()) {
    // A line that another line follows ends two bytes before the next start, at its CR LF; the
    // last line ends before a trailing CR LF or at the end of the text.
    return fStarts[index + 1] - 2;
  }
  return EndsWithBreak() ? fSize - 2 : fSize;
}

void TMemoStrings::Replace(std::size_t from, std::size_t to, const std::string& text) {
  // The count is taken before the change so that exactly one change can be checked for afterwards.
  const std::uint64_t changes = fMemo->fTextChanges;
  fMemo->ReplaceRange(from, to, text);
  const std::size_t newSize = fSize - (to - from) + text.size();
  // Anything but exactly this one change (a handler changing the text too, a length limit cutting the
  // new text) leaves the starts to be found anew.
  if (!fValid || fMemo->fTextChanges != changes + 1 || fMemo->TextLength() != newSize ||
      fWindowed != fMemo->HandleAllocated()) {
    fValid = false;
    return;
  }
  // A line starts after CR LF, so a start depends on the two bytes before it: starts before `from` keep
  // their place, starts from `to + 2` on move with the bytes after the replaced ones, and the starts in
  // between are looked for in the new bytes, the two before them and the one after them.
  const std::size_t newEnd = from + text.size();
  // first is the first start at or after from, and last is the first start at or after to + 2; the
  // starts from first up to last are found anew.
  auto first = std::lower_bound(fStarts.begin(), fStarts.end(), from);
  auto last = std::lower_bound(first, fStarts.end(), to + 2);
  for (auto it = last; it != fStarts.end(); ++it) {
    *it = *it - to + newEnd;
  }
  const std::size_t base = from >= 2 ? from - 2 : 0;
  const std::string near = fMemo->TextRange(base, std::min(newSize, newEnd + 1));
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + 1 < near.size(); ++i) {
    const std::size_t start = base + i + 2;
    // A CR LF at near[i] starts a line at base + i + 2; it counts only at or after from and before
    // the end, because a start equal to newSize is a trailing break, not a line.
    if (near[i] == '\r' && near[i + 1] == '\n' && start >= from && start < newSize) {
      found.push_back(start);
    }
  }
  // The found starts lie between from and newEnd + 1, and every shifted start is at least newEnd +
  // 2, so the list stays sorted.
  first = fStarts.erase(first, last);
  fStarts.insert(first, found.begin(), found.end());
  // Starts at or past the new end belong to no line and are dropped.
  while (!fStarts.empty() && fStarts.back() >= newSize) {
    fStarts.pop_back();
  }
  // Non-empty text always has a line at 0, which needs adding when text is put into an empty memo.
  if (newSize > 0 && (fStarts.empty() || fStarts.front() != 0)) {
    fStarts.insert(fStarts.begin(), 0);
  }
  fSize = newSize;
  fChanges = fMemo->fTextChanges;
}

int TMemoStrings::Count() const {
  Sync();
  return static_cast<int>(fStarts.size());
}

const std::string& TMemoStrings::Get(int index) const {
  Sync();
  CheckIndex(index, static_cast<int>(fStarts.size()));
  const auto i = static_cast<std::size_t>(index);
  // fLine is reused, so the returned reference holds only until the next Get.
  fLine = fMemo->TextRange(fStarts[i], LineEnd(i));
  return fLine;
}

void TMemoStrings::Put(int index, const std::string& s) {
  Sync();
  CheckIndex(index, static_cast<int>(fStarts.size()));
  const auto i = static_cast<std::size_t>(index);
  // Replaces the line's bytes but not its CR LF.
  Replace(fStarts[i], LineEnd(i), s);
}

void TMemoStrings::Insert(int index, const std::string& s) {
  Sync();
  // An index one past the last line is allowed and appends.
  CheckIndex(index, static_cast<int>(fStarts.size()) + 1);
  if (index < static_cast<int>(fStarts.size())) {
    std::size_t at = fStarts[static_cast<std::size_t>(index)];
    // Inserting before a line puts the new text and its CR LF at that line's start.
    Replace(at, at, s + "\r\n");
    return;
  }
  // At the end: the new line follows the last one; the text then ends with the new line's end.
  const bool endsWithBreak = EndsWithBreak();
  // Example: text "a" gets "\r\nb\r\n" and becomes "a\r\nb\r\n"; empty text, or text already
  // ending in CR LF, gets "b\r\n" only.
  Replace(fSize, fSize, (fSize == 0 || endsWithBreak ? "" : "\r\n") + s + "\r\n");
}

void TMemoStrings::Delete(int index) {
  Sync();
  CheckIndex(index, static_cast<int>(fStarts.size()));
  const auto i = static_cast<std::size_t>(index);
  // Removes the line with its CR LF; the min keeps a last line without a break inside the text.
  Replace(fStarts[i], std::min(fSize, LineEnd(i) + 2), "");
}

void TMemoStrings::Clear() {
  // Goes through SetText, which changes the text outside Replace, so the starts are found anew.
  fMemo->SetText("");
}

std::string TMemoStrings::Text() const {
  std::string text = fMemo->Text();
  // Non-empty text is returned ending in CR LF, even when the memo's own text does not end with
  // one.
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)) {
    text += "\r\n";
  }
  return text;
}

void TMemoStrings::SetText(const std::string& text) {
  TStringList list;
  // The text goes through a TStringList, and the memo gets that list's Text form of the lines.
  list.SetText(text);
  fMemo->SetText(list.Text());
}

// ---- Registration ---------------------------------------------------------------------------------------

void RegisterStdControls() {
  // Each class is registered so form resources can name it; the other Register calls add their own
  // groups.
  RegisterClass<TForm>();
  RegisterClass<TTimer>();
  RegisterClass<TLabel>();
  RegisterClass<TButton>();
  RegisterClass<TEdit>();
  RegisterClass<TMemo>();
  RegisterClass<TRichEdit>();
  RegisterClass<TPanel>();
  RegisterClass<TBevel>();
  RegisterMenus();
  RegisterImageLists();
  RegisterAnimate();
  RegisterClass<TCheckBox>();
  RegisterClass<TGroupBox>();
  RegisterClass<TComboBox>();
  RegisterClass<TFileListBox>();
  RegisterClass<TBitBtn>();
  RegisterClass<TSplitter>();
  RegisterClass<TStatusBar>();
  RegisterClass<TUpDown>();
  RegisterDialogs();
  RegisterComCtrls();
}
