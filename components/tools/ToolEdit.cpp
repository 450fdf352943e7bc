// The combo edits for file and folder names.
#include "components/tools/ToolEdit.h"

#include <algorithm>
#include <memory>

#include "components/tools/BrowseFolder.h"
#include "components/tools/FileNameText.h"
#include "components/tools/UxUtils.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/Resources.h"
#include "framework/rtl/SysUtils.h"
#include "platform/controls/StdControls.h"
#include "platform/window/ControlTypes.h"

namespace {

// Also the width IsButtonWidthStored compares against, so a changed default alters which widths
// get written.
constexpr int kDefaultButtonWidth = 21;
// kBrowseTitle and kAllFilesFilter are the defaults CreateEditDialog sets and the values the
// IsDialogTitleStored and IsFilterStored checks compare against.
constexpr const char* kBrowseTitle = "Browse";
constexpr const char* kAllFilesFilter = "All files (*.*)|*.*";

// The folder glyph of both file edits, loaded once and kept until the program ends.
TBitmap* FileEditGlyph() {
  // A function-local static, built on first use and shared by every file and folder edit.
  static const std::unique_ptr<TBitmap> glyph = [] {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(HInstance, "FEDITBMP");
    return bitmap;
  }();
  return glyph.get();
}

// Three 2 x 2 dots centred in a monochrome strip of the given width, four pixels high.
std::unique_ptr<TBitmap> EllipsisGlyph(int width) {
  auto bitmap = std::make_unique<TBitmap>();
  plat::Bitmap image(width, 4, true);
  const plat::Pixel white = plat::ToPixel(RGB(255, 255, 255));
  const plat::Pixel black = plat::ToPixel(RGB(0, 0, 0));
  for (int y = 0; y < 4; ++y) {
    std::fill(image.ScanLine(y), image.ScanLine(y) + width, white);
  }
  // The gap is clamped to 1..3 and the dots are centred. For width 15: gap = clamp(4, 1, 3) = 3
  // and first = (15 − 6 − 6) / 2 = 1, so the dots start at x = 1, 6 and 11.
  const int gap = std::clamp((width - 6) / 2, 1, 3);
  const int first = (width - 6 - 2 * gap) / 2;
  for (int dot = 0; dot < 3; ++dot) {
    const int x0 = first + dot * (gap + 2);
    for (int y = 1; y <= 2; ++y) {
      for (int x = x0; x < x0 + 2; ++x) {
        // Narrow strips can give a negative first. For example, width 6 gives first = −1, so a dot
        // column would fall outside the bitmap; the bounds check clips it.
        if (x >= 0 && x < width) {
          image.ScanLine(y)[x] = black;
        }
      }
    }
  }
  bitmap->SetImage(std::move(image));
  return bitmap;
}

}  // namespace

// ---- TEditButton ----------------------------------------------------------------------------------------

TEditButton::TEditButton(TComponent* owner) : TUxSpeedButton(owner) {}

void TEditButton::Click() {
  // A one-shot flag: the next click is swallowed and the flag is reset.
  if (fNoAction) {
    fNoAction = false;
    return;
  }
  TUxSpeedButton::Click();
}

void TEditButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A left press first moves focus to the owning combo edit, if that edit takes tab focus and can
  // be focused.
  if (button == mbLeft) {
    if (auto* edit = dynamic_cast<TCustomComboEdit*>(Owner());
        edit != nullptr && edit->TabStop() && edit->CanFocus() && !edit->Focused()) {
      edit->SetFocus();
    }
  }
  TUxSpeedButton::MouseDown(button, shift, x, y);
}

void TEditButton::Paint() {
  TUxSpeedButton::Paint();
  // A pressed button keeps the base painting.
  if (FaceState() == rbfDown) {
    return;
  }
  // The left frame blends into the edit.
  TCanvas* c = Canvas();
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  // Column 0 uses the face colour with new-style controls and the shadow colour otherwise. Column
  // 1 gets a highlight line from y = 1 to Height − 2.
  c->Pen()->SetColor(NewStyleControls ? clBtnFace : clBtnShadow);
  c->MoveTo(0, 0);
  c->LineTo(0, Height());
  c->Pen()->SetColor(clBtnHighlight);
  c->MoveTo(1, 1);
  c->LineTo(1, Height() - 2);
}

// ---- TCustomComboEdit -----------------------------------------------------------------------------------

TCustomComboEdit::TCustomComboEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  // While csCreating is set, SetButtonWidth sizes the button and its holder directly, without the
  // client-width check or window recreation.
  fControlState.Include(csCreating);
  fControlStyle.Include(csCaptureMouse);
  fAutoSize = false;
  // The button sits in its own child window inside the edit. WS_CLIPCHILDREN, added in
  // CreateParams, keeps the edit from painting over it.
  fBtnControl = new TWinControl(this);
  fBtnControl->SetBounds(0, 0, kDefaultButtonWidth, 17);
  fBtnControl->SetVisible(true);
  fBtnControl->SetParent(this);
  fButton = new TEditButton(this);
  fButton->SetBounds(0, 0, kDefaultButtonWidth, 17);
  fButton->SetVisible(true);
  fButton->SetParent(fBtnControl);
  // Clicks go through EditButtonClick, which honours ReadOnly and fAlwaysEnable.
  fButton->OnClick = [this](TObject*) { EditButtonClick(); };
  SetHeight(21);
  fControlState.Exclude(csCreating);
}

TCustomComboEdit::~TCustomComboEdit() {
  // The handler captures this, so it is detached before the button is freed.
  fButton->OnClick = nullptr;
  fButton->Free();
  fBtnControl->Free();
}

void TCustomComboEdit::Notification(TComponent* component, TOperation operation) {
  TCustomMaskEdit::Notification(component, operation);
  // Forgetting a removed popup also resets the visible flag, so later toggles see no popup.
  if (operation == opRemove && component == fPopup) {
    fPopup = nullptr;
    fPopupVisible = false;
  }
}

// ---- Properties -----------------------------------------------------------------------------------------

void TCustomComboEdit::SetReadOnly(bool value) {
  fReadOnly = value;
  // SetReadOnly and SetDirectInput both keep the base edit's read-only state at fReadOnly ||
  // !fDirectInput, whatever order they are called in. For example, DirectInput false makes the
  // base edit read-only while fReadOnly stays false.
  TCustomMaskEdit::SetReadOnly(value || !fDirectInput);
}

void TCustomComboEdit::SetDirectInput(bool value) {
  fDirectInput = value;
  TCustomMaskEdit::SetReadOnly(fReadOnly || !value);
}

void TCustomComboEdit::SetGlyph(TBitmap* value) {
  fButton->SetGlyph(value);
  // Assigning any glyph switches the kind to custom.
  fGlyphKind = gkCustom;
}

void TCustomComboEdit::SetNumGlyphs(int value) {
  // The value counts only for custom glyphs. The default kind uses fDefNumGlyphs and the other
  // kinds use 1.
  switch (fGlyphKind) {
    case gkCustom:
      fButton->SetNumGlyphs(value);
      break;
    case gkDefault:
      fButton->SetNumGlyphs(fDefNumGlyphs);
      break;
    default:
      fButton->SetNumGlyphs(1);
  }
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind value) {
  if (fGlyphKind == value) {
    return;
  }
  fGlyphKind = value;
  // Switching to custom clears the glyph only while reading from a stream; otherwise the current
  // picture stays.
  if (fGlyphKind == gkCustom) {
    if (ComponentState().Contains(csReading)) {
      fButton->SetGlyph(nullptr);
    }
    return;
  }
  RecreateGlyph();
  if (fGlyphKind == gkDefault && Glyph() != nullptr && !Glyph()->Empty()) {
    const int glyphs = std::max(1, NumGlyphs());
    // The button widens to fit one glyph frame plus 6 and never narrows. For example, a 32-pixel
    // glyph with 2 frames gives 22, which replaces a width of 21.
    SetButtonWidth(std::max(Glyph()->Width() / glyphs + 6, ButtonWidth()));
  } else if (fGlyphKind == gkDropDown) {
    SetButtonWidth(plat::GetSystemMetrics(SM_CXVSCROLL));
    // The drop-down button takes the scroll-bar width and is marked fixed-width.
    fButton->SetControlStyle(fButton->ControlStyle().Include(csFixedWidth));
  }
}

void TCustomComboEdit::RecreateGlyph() {
  switch (fGlyphKind) {
    case gkDefault: {
      bool mustFree = false;
      TBitmap* glyph = DefaultButtonGlyph(mustFree);
      if (glyph != nullptr) {
        fButton->SetGlyph(glyph);
        fButton->SetNumGlyphs(fDefNumGlyphs);
        // mustFree tells whether the caller owns the returned glyph. It is freed only after the
        // button has been given it.
        if (mustFree) {
          glyph->Free();
        }
      }
      break;
    }
    case gkDropDown: {
      TBitmap arrow;
      arrow.SetImage(plat::LoadSystemBitmap(OBM_COMBO));
      fButton->SetGlyph(&arrow);
      fButton->SetNumGlyphs(1);
      break;
    }
    case gkEllipsis: {
      // The dots follow the button width. For example, 21 − 6 gives a 15-pixel strip; the result
      // is at least 1.
      const auto dots = EllipsisGlyph(std::max(1, ButtonWidth() - 6));
      fButton->SetGlyph(dots.get());
      fButton->SetNumGlyphs(1);
      break;
    }
    case gkCustom:
      break;
  }
}

bool TCustomComboEdit::IsButtonWidthStored() const {
  // A width is stored only when it differs from what the kind would produce. With the default kind
  // and no glyph, that is max(0 / 1 + 6, 21) = 21.
  switch (fGlyphKind) {
    case gkDefault: {
      const int glyphs = std::max(1, NumGlyphs());
      const int glyphWidth = Glyph() != nullptr ? Glyph()->Width() : 0;
      return ButtonWidth() != std::max(glyphWidth / glyphs + 6, kDefaultButtonWidth);
    }
    case gkDropDown:
      return ButtonWidth() != plat::GetSystemMetrics(SM_CXVSCROLL);
    default:
      return ButtonWidth() != kDefaultButtonWidth;
  }
}

void TCustomComboEdit::SetButtonWidth(int value) {
  if (ButtonWidth() == value) {
    return;
  }
  // A width of 0 or 1 hides the button's holder.
  fBtnControl->SetVisible(value > 1);
  if (ControlState().Contains(csCreating)) {
    fBtnControl->SetWidth(value);
    fButton->SetWidth(value);
  } else {
    // Outside construction, a width that would fill the whole client area is refused.
    if (value >= ClientWidth()) {
      return;
    }
    // Clearing csFixedWidth lets the new width stick. Recreating the window re-applies the edit
    // rectangle through CreateWnd.
    fButton->SetControlStyle(fButton->ControlStyle().Exclude(csFixedWidth));
    fButton->SetWidth(value);
    UpdateButtonBounds();
    if (HandleAllocated()) {
      RecreateWnd();
    }
  }
  // The ellipsis glyph depends on the width, so it is rebuilt after every change.
  RecreateGlyph();
}

// ---- The button -----------------------------------------------------------------------------------------

void TCustomComboEdit::EditButtonClick() {
  if (!ReadOnly() || fAlwaysEnable) {
    ButtonClick();
  }
}

void TCustomComboEdit::ButtonClick() {
  // The user handler runs first. An attached popup is then toggled, and closing it this way
  // accepts its value.
  if (OnButtonClick) {
    OnButtonClick(this);
  }
  if (fPopup != nullptr) {
    if (fPopupVisible) {
      ConcealPopup(true);
    } else {
      OpenPopup();
    }
  }
}

// ---- The popup ------------------------------------------------------------------------------------------

void TCustomComboEdit::OpenPopup() {
  // Does nothing without a popup, when the popup is already open, or when the edit is read-only.
  // The edit's text is copied into the popup before it is placed and shown.
  if (fPopup == nullptr || fPopupVisible || ReadOnly()) {
    return;
  }
  PutPopupValue(Text());
  PlacePopup();
  fPopup->SetVisible(true);
  fPopupVisible = true;
}

void TCustomComboEdit::PlacePopup() {
  if (fPopup == nullptr || Parent() == nullptr) {
    return;
  }
  // Below the edit, above it when the screen ends first; kept within the screen's width.
  const POINT origin = Parent()->ClientToScreen(POINT{Left(), Top()});
  const SIZE screen{plat::GetSystemMetrics(SM_CXSCREEN), plat::GetSystemMetrics(SM_CYSCREEN)};
  int x = origin.x;
  // An align value of 1 lines up the right edges. For example, an edit 100 wide and a popup 150
  // wide shift x left by 50.
  if (fPopupAlign == 1) {
    x -= fPopup->Width() - Width();
  }
  // Clamped to [0, screen width − popup width]; a popup wider than the screen starts at 0.
  x = std::clamp(x, 0, std::max(0, static_cast<int>(screen.cx) - fPopup->Width()));
  int y = origin.y + Height();
  // Opens above the edit when its bottom would pass the screen height.
  if (y + fPopup->Height() > screen.cy) {
    y = origin.y - fPopup->Height();
  }
  fPopup->SetBounds(x, y, fPopup->Width(), fPopup->Height());
}

void TCustomComboEdit::ConcealPopup(bool accept) {
  if (fPopup == nullptr || !fPopupVisible) {
    return;
  }
  // The popup is hidden before its value is read. Its value is taken only when accepting and
  // PopupAccepts agrees.
  fPopup->SetVisible(false);
  fPopupVisible = false;
  if (accept && PopupAccepts()) {
    TakePopupValue(FetchPopupValue());
  }
}

void TCustomComboEdit::TakePopupValue(const std::string& value) {
  // Text and the modified flag change only when the value differs.
  if (Text() != value) {
    SetText(value);
    SetModified(true);
  }
}

void TCustomComboEdit::PutPopupValue(const std::string& value) {
  if (fPopup != nullptr) {
    fPopup->SetText(value);
  }
}

std::string TCustomComboEdit::FetchPopupValue() {
  return fPopup != nullptr ? fPopup->Text() : std::string();
}

void TCustomComboEdit::Change() {
  // While the popup is open it hears of the text change before OnChange handling in the base.
  if (fPopupVisible) {
    PopupTextChanged();
  }
  TCustomMaskEdit::Change();
}

// ---- Keys and mouse -------------------------------------------------------------------------------------

void TCustomComboEdit::KeyDown(WORD& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  // The base handles the key first and may zero it. The shortcut then fires only while the button
  // has a width, and it consumes the key.
  if (key != 0 && fClickKey == ShortCut(key, shift) && ButtonWidth() > 0) {
    EditButtonClick();
    key = 0;
  }
}

void TCustomComboEdit::KeyPress(char& key) {
  if (key == '\r' || key == '\x1b') {
    // With the popup open, Enter accepts, Escape cancels, and the key is consumed.
    if (fPopupVisible) {
      ConcealPopup(key == '\r');
      key = 0;
      return;
    }
    if (TCustomForm* form = GetParentForm()) {
      // Because WM_GETDLGCODE claims Enter and Escape, the form is told of them here so its
      // default and cancel handling still run.
      form->Perform(CM_DIALOGKEY, static_cast<unsigned char>(key), 0);
    }
    // Enter still passes through the base KeyPress and is then zeroed. Escape falls through below
    // unchanged.
    if (key == '\r') {
      TCustomMaskEdit::KeyPress(key);
      key = 0;
      return;
    }
  }
  TCustomMaskEdit::KeyPress(key);
}

void TCustomComboEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Clicking in the edit closes the popup without taking its value.
  if (fPopupVisible) {
    ConcealPopup(false);
  }
  TCustomMaskEdit::MouseDown(button, shift, x, y);
}

// ---- Window and placement -------------------------------------------------------------------------------

void TCustomComboEdit::CreateParams(TCreateParams& params) {
  TCustomMaskEdit::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN;
  if (fAlignment == taRightJustify) {
    params.Style |= plat::ES_RIGHT;
  } else if (fAlignment == taCenter) {
    params.Style |= plat::ES_CENTER;
  }
}

void TCustomComboEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // The edit rectangle needs a window handle, so it is re-applied to every newly created window.
  SetEditRect();
}

void TCustomComboEdit::UpdateButtonBounds() {
  const int bw = fButton->Width();
  const int w = Width();
  const int h = Height();
  // Old-style controls and edits without a single border get a button over the full height at the
  // right edge. With 3D it is inset 4 from the right and is 4 shorter. Without 3D it is also inset
  // 2 from the top. For example, w = 121, bw = 21, h = 21 with 3D gives (96, 0, 21, 17).
  if (!NewStyleControls || BorderStyle() != bsSingle) {
    fBtnControl->SetBounds(w - bw, 0, bw, h);
  } else if (Ctl3D()) {
    fBtnControl->SetBounds(w - bw - 4, 0, bw, h - 4);
  } else {
    fBtnControl->SetBounds(w - bw - 2, 2, bw, h - 4);
  }
  fButton->SetHeight(fBtnControl->Height());
  SetEditRect();
}

void TCustomComboEdit::SetEditRect() {
  if (!HandleAllocated()) {
    return;
  }
  // The text ends 2 pixels left of the button. For example, a client width of 117 with a 21-wide
  // holder gives a right edge of 94.
  RECT r{0, 0, ClientWidth() - fBtnControl->Width() - 2, ClientHeight() + 1};
  plat::SendMessage(WindowHandle(), plat::EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

int TCustomComboEdit::MinHeight() {
  TFont systemFont;
  const int textHeight =
      std::min(systemFont.Handle()->Metrics().tmHeight, Font()->Handle()->Metrics().tmHeight);
  // Takes the smaller text height of the system font and the control's font, then adds four
  // borders and one pixel.
  return textHeight + 4 * plat::GetSystemMetrics(SM_CYBORDER) + 1;
}

void TCustomComboEdit::WndProc(TMessage& m) {
  switch (m.msg) {
    case WM_PASTE:
    case WM_CUT:
      // Paste and cut are swallowed whenever typing is not allowed.
      if (!fDirectInput || ReadOnly()) {
        m.result = 0;
        return;
      }
      break;
    case WM_GETDLGCODE:
      // Enter and Escape are the edit's own (it tells the form itself), as in a multi-line edit.
      TCustomMaskEdit::WndProc(m);
      if (m.wParam == VK_RETURN || m.wParam == VK_ESCAPE) {
        m.result |= plat::DLGC_WANTALLKEYS;
      }
      return;
    case WM_SIZE:
      TCustomMaskEdit::WndProc(m);
      // The minimum height is enforced except while loading. Otherwise only the button is laid out
      // again.
      if (Height() < MinHeight() && !ComponentState().Contains(csLoading)) {
        SetHeight(MinHeight());
      } else {
        UpdateButtonBounds();
      }
      return;
    case CM_CTL3DCHANGED:
      TCustomMaskEdit::WndProc(m);
      UpdateButtonBounds();
      return;
    case CM_FONTCHANGED:
      TCustomMaskEdit::WndProc(m);
      if (HandleAllocated()) {
        // A new font needs a new window, whose CreateWnd resets the edit rectangle.
        RecreateWnd();
      }
      return;
    case CM_ENABLEDCHANGED:
      TCustomMaskEdit::WndProc(m);
      fButton->SetEnabled(Enabled());
      return;
    case WM_SETFOCUS: {
      // The edit selects its text on entry (AutoSelect) only while typing is allowed.
      const bool autoSelect = AutoSelect();
      // AutoSelect is switched off just for the focus message when typing is not allowed, then
      // restored.
      SetAutoSelect(autoSelect && fDirectInput);
      TCustomMaskEdit::WndProc(m);
      SetAutoSelect(autoSelect);
      return;
    }
    case CM_ENTER:
      fFocused = true;
      break;
    case CM_EXIT:
      fFocused = false;
      // Leaving the edit closes the popup without accepting.
      if (fPopupVisible) {
        ConcealPopup(false);
      }
      break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
      TCustomMaskEdit::WndProc(m);
      // Disabled new-style edits draw gray text, unless the background already has that colour, in
      // which case the text would vanish.
      if (NewStyleControls && !Enabled() && ColorToRGB(Color()) != ColorToRGB(clGrayText)) {
        reinterpret_cast<plat::Canvas*>(m.wParam)->SetTextColor(ColorToRGB(clGrayText));
      }
      return;
    default:
      break;
  }
  TCustomMaskEdit::WndProc(m);
}

TBitmap* TCustomComboEdit::DefaultButtonGlyph(bool& mustFree) {
  // The base class has no default glyph. RecreateGlyph then leaves the button's glyph as it is.
  mustFree = false;
  return nullptr;
}

// ---- TFileDirEdit ---------------------------------------------------------------------------------------

TFileDirEdit::TFileDirEdit(TComponent* owner) : TCustomComboEdit(owner) {
  SetOEMConvert(true);
  // csCreating lets SetGlyphKind size the button before any window exists.
  fControlState.Include(csCreating);
  SetGlyphKind(gkDefault);
  fControlState.Exclude(csCreating);
}

TBitmap* TFileDirEdit::DefaultButtonGlyph(bool& mustFree) {
  // The shared static glyph must not be freed by the caller.
  mustFree = false;
  return FileEditGlyph();
}

void TFileDirEdit::SetAcceptFiles(bool value) {
  if (fAcceptFiles == value) {
    return;
  }
  fAcceptFiles = value;
  // Registration needs a handle and is skipped at design time. CreateHandle and DestroyWnd repeat
  // or undo it for each window.
  if (HandleAllocated() && !ComponentState().Contains(csDesigning)) {
    plat::DragAcceptFiles(WindowHandle(), value);
  }
}

void TFileDirEdit::CreateHandle() {
  TCustomComboEdit::CreateHandle();
  if (fAcceptFiles && !ComponentState().Contains(csDesigning)) {
    plat::DragAcceptFiles(WindowHandle(), true);
  }
}

void TFileDirEdit::DestroyWnd() {
  if (fAcceptFiles && HandleAllocated() && !ComponentState().Contains(csDesigning)) {
    plat::DragAcceptFiles(WindowHandle(), false);
  }
  TCustomComboEdit::DestroyWnd();
}

void TFileDirEdit::BeforeDialog(std::string& name, bool& action) {
  if (OnBeforeDialog) {
    OnBeforeDialog(this, name, action);
  }
}

void TFileDirEdit::AfterDialog(std::string& name, bool& action) {
  if (OnAfterDialog) {
    OnAfterDialog(this, name, action);
  }
}

void TFileDirEdit::DropFiles(TMessage& m) {
  const auto drop = static_cast<plat::HDROP>(m.wParam);
  try {
    // The index 0xFFFFFFFF makes DragQueryFile return the number of dropped files.
    const UINT count = plat::DragQueryFile(drop, 0xFFFFFFFF, nullptr);
    if (count > 0) {
      // Collected names are cleared only when something was dropped. Only the first name is taken
      // unless fMultipleDirs is set.
      ClearNames();
      for (UINT i = 0; i < count; ++i) {
        std::string name;
        plat::DragQueryFile(drop, i, &name);
        ReceiveName(name);
        if (!fMultipleDirs) {
          break;
        }
      }
    }
    if (OnDropFiles) {
      OnDropFiles(this);
    }
  } catch (...) {
    // The drop handle is released on both the exception and the normal path.
    plat::DragFinish(drop);
    throw;
  }
  plat::DragFinish(drop);
  m.result = 0;
}

void TFileDirEdit::WndProc(TMessage& m) {
  if (m.msg == WM_DROPFILES) {
    DropFiles(m);
    return;
  }
  TCustomComboEdit::WndProc(m);
}

template <class T>
void PublishFileDirEdit(Publisher<T>& p) {
  p.Property("AcceptFiles", &T::AcceptFiles, &T::SetAcceptFiles).Default(false);
  p.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  p.Property("ButtonHint", &T::ButtonHint, &T::SetButtonHint).Default("");
  // ButtonWidth and Glyph are written only when their Stored predicates report a non-default
  // value.
  p.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth)
      .Stored(static_cast<bool (T::*)() const>(&T::IsButtonWidthStored));
  p.Property("ClickKey", &T::ClickKey, &T::SetClickKey).Default(0x8028);
  p.Property("DirectInput", &T::DirectInput, &T::SetDirectInput).Default(true);
  p.Property("GlyphKind", &T::GlyphKind, &T::SetGlyphKind).Default(gkDefault);
  p.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored(static_cast<bool (T::*)() const>(&T::IsGlyphStored));
  p.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Default(1);
  p.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  p.Property("Text", &T::Text, &T::SetText);
  p.Event("OnButtonClick", static_cast<TNotifyEvent T::*>(&T::OnButtonClick));
  p.Event("OnBeforeDialog", static_cast<TExecOpenDialogEvent T::*>(&T::OnBeforeDialog));
  p.Event("OnAfterDialog", static_cast<TExecOpenDialogEvent T::*>(&T::OnAfterDialog));
  p.Event("OnDropFiles", static_cast<TNotifyEvent T::*>(&T::OnDropFiles));
}

// ---- TDirectoryEdit -------------------------------------------------------------------------------------

TDirectoryEdit::TDirectoryEdit(TComponent* owner) : TFileDirEdit(owner) {}

void TDirectoryEdit::Publish(Publisher<TDirectoryEdit>& p) {
  PublishFileDirEdit(p);
  p.Property("DialogKind", &TDirectoryEdit::DialogKind, &TDirectoryEdit::SetDialogKind).Default(dkFramework);
  p.Property("DialogOptions", &TDirectoryEdit::DialogOptions, &TDirectoryEdit::SetDialogOptions)
      .Default(TSelectDirOpts{});
  p.Property("DialogText", &TDirectoryEdit::DialogText, &TDirectoryEdit::SetDialogText).Default("");
  p.Property("InitialDir", &TDirectoryEdit::InitialDir, &TDirectoryEdit::SetInitialDir).Default("");
  p.Property("MultipleDirs", &TDirectoryEdit::MultipleDirs, &TDirectoryEdit::SetMultipleDirs).Default(false);
}

void TDirectoryEdit::ButtonClick() {
  // The base click (user handler, popup) runs before the dialog.
  TFileDirEdit::ButtonClick();
  std::string name = Text();
  bool action = true;
  BeforeDialog(name, action);
  if (!action) {
    return;
  }
  // Starts from the text, then InitialDir, then "/". A folder that does not exist also falls back
  // to "/".
  if (name.empty()) {
    name = fInitialDir.empty() ? "/" : fInitialDir;
  }
  if (!uxutils::FolderExists(name)) {
    name = "/";
  }
  // The selection as it was: focus coming back after the dialog selects the whole text.
  const int selStart = HandleAllocated() ? SelStart() : 0;
  const int selLength = HandleAllocated() ? SelLength() : 0;
  // (There are no critical-error or open-file message boxes here to keep off while the dialog runs.)
  if (NewStyleControls && fDialogKind == dkWin32) {
    action = uxutils::SelectFolder(name, fDialogText, HelpContext());
  } else {
    action = SelectDirectory(name, fDialogOptions, HelpContext());
  }
  if (CanFocus()) {
    SetFocus();
  }
  AfterDialog(name, action);
  if (!action) {
    return;
  }
  if (HandleAllocated()) {
    // The old selection is deleted before the name is added. For example, "a;b" with ";b" selected
    // and multiple folders becomes "a;" followed by the new folder.
    SetSelStart(selStart);
    SetSelLength(selLength);
    SetSelText("");
  }
  if (!Text().empty() && fMultipleDirs) {
    SetText(Text() + ";" + name);
  } else {
    SetText(name);
  }
  // Only an existing folder becomes the next initial folder.
  if (!name.empty() && uxutils::FolderExists(name)) {
    fInitialDir = name;
  }
}

void TDirectoryEdit::ReceiveName(const std::string& name) {
  std::string folder = name;
  // A dropped file is replaced by its folder.
  if (FileExists(name) && !uxutils::FolderExists(name)) {
    folder = ExtractFilePath(name);
  }
  if (!Text().empty() && fMultipleDirs) {
    SetText(Text() + ";" + folder);
  } else {
    SetText(folder);
  }
}

std::string TDirectoryEdit::ConvertNames(std::string (*convert)(const std::string&)) const {
  const std::string text = Text();
  if (!fMultipleDirs) {
    return convert(text);
  }
  std::string result;
  std::size_t start = 0;
  // Splits the text at ';', converts each part and drops empty results. For example, "a;;b"
  // converts "a", "" and "b" and joins the non-empty results with ';'. Using <= also converts the
  // part after a trailing ';', and empty text gives a single convert("") call.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string part = convert(text.substr(start, end - start));
    if (!part.empty()) {
      result += result.empty() ? part : ";" + part;
    }
    start = end + 1;
  }
  return result;
}

std::string TDirectoryEdit::LongName() const {
  return ConvertNames(&uxutils::LongPathName);
}

std::string TDirectoryEdit::ShortName() const {
  return ConvertNames(&uxutils::ShortPathName);
}

// ---- TFilenameEdit --------------------------------------------------------------------------------------

TFilenameEdit::TFilenameEdit(TComponent* owner) : TFileDirEdit(owner) {
  // Builds the dialog that matches the current fDialogKind.
  CreateEditDialog();
}

void TFilenameEdit::Publish(Publisher<TFilenameEdit>& p) {
  PublishFileDirEdit(p);
  p.Property("DefaultExt", &TFilenameEdit::DefaultExt, &TFilenameEdit::SetDefaultExt).Default("");
  p.Property("DialogKind", &TFilenameEdit::DialogKind, &TFilenameEdit::SetDialogKind).Default(dkOpen);
  p.Property("DialogOptions", &TFilenameEdit::DialogOptions, &TFilenameEdit::SetDialogOptions)
      .Default(TOpenOptions{ofHideReadOnly});
  p.Property("DialogTitle", &TFilenameEdit::DialogTitle, &TFilenameEdit::SetDialogTitle)
      .Stored(&TFilenameEdit::IsDialogTitleStored);
  p.Property("FileEditStyle", &TFilenameEdit::FileEditStyle, &TFilenameEdit::SetFileEditStyle)
      .Default(fsEdit);
  p.Property("Filter", &TFilenameEdit::Filter, &TFilenameEdit::SetFilter)
      .Stored(&TFilenameEdit::IsFilterStored);
  p.Property("FilterIndex", &TFilenameEdit::FilterIndex, &TFilenameEdit::SetFilterIndex).Default(1);
  p.Property("HistoryList", &TFilenameEdit::HistoryList, &TFilenameEdit::SetHistoryList);
  p.Property("InitialDir", &TFilenameEdit::InitialDir, &TFilenameEdit::SetInitialDir).Default("");
}

void TFilenameEdit::CreateEditDialog() {
  TOpenDialog* dialog = nullptr;
  switch (fDialogKind) {
    case dkOpen:
      dialog = new TOpenDialog(this);
      break;
    case dkSave:
      dialog = new TSaveDialog(this);
      break;
    case dkOpenPicture:
      dialog = new TOpenPictureDialog(this);
      break;
    case dkSavePicture:
      dialog = new TSavePictureDialog(this);
      break;
  }
  // A first dialog gets the default title, filter and options. A replacement copies every setting
  // and the file list from the old dialog, which is then freed.
  if (fDialog == nullptr) {
    dialog->SetTitle(kBrowseTitle);
    dialog->SetFilter(kAllFilesFilter);
    dialog->SetOptions(TOpenOptions{ofHideReadOnly});
  } else {
    dialog->SetDefaultExt(fDialog->DefaultExt());
    dialog->SetFileEditStyle(fDialog->FileEditStyle());
    dialog->SetFileName(fDialog->FileName());
    dialog->SetFilter(fDialog->Filter());
    dialog->SetFilterIndex(fDialog->FilterIndex());
    dialog->SetInitialDir(fDialog->InitialDir());
    dialog->SetHistoryList(fDialog->HistoryList());
    dialog->Files()->Assign(*fDialog->Files());
    dialog->SetOptions(fDialog->Options());
    dialog->SetTitle(fDialog->Title());
    fDialog->Free();
  }
  fDialog = dialog;
}

void TFilenameEdit::SetDialogKind(TFileDialogKind value) {
  if (fDialogKind != value) {
    fDialogKind = value;
    CreateEditDialog();
  }
}

void TFilenameEdit::SetDialogOptions(TOpenOptions value) {
  fDialog->SetOptions(value);
  // The multi-select option also decides fMultipleDirs. Switching it off drops the collected
  // names.
  fMultipleDirs = value.Contains(ofAllowMultiSelect);
  if (!fMultipleDirs) {
    ClearNames();
  }
}

bool TFilenameEdit::IsFilterStored() const {
  return fDialog->Filter() != kAllFilesFilter;
}

bool TFilenameEdit::IsDialogTitleStored() const {
  return fDialog->Title() != kBrowseTitle;
}

void TFilenameEdit::ButtonClick() {
  TFileDirEdit::ButtonClick();
  // FileName passes the text through tooledit::ClipFileName.
  std::string name = FileName();
  bool action = true;
  BeforeDialog(name, action);
  if (!action) {
    return;
  }
  try {
    // For a valid name, an existing folder becomes the initial folder. A missing or invalid file
    // part clears the name given to the dialog. Exceptions from these checks are ignored.
    if (uxutils::IsValidFileName(name)) {
      const std::string folder = ExtractFileDir(name);
      if (uxutils::FolderExists(folder)) {
        SetInitialDir(folder);
      }
      const std::string file = ExtractFileName(name);
      if (file.empty() || !uxutils::IsValidFileName(file)) {
        name.clear();
      }
      fDialog->SetFileName(name);
    }
  } catch (const Exception&) {
    // The dialog opens anyway.
  }
  fDialog->SetHelpContext(HelpContext());
  // (There are no critical-error or open-file message boxes here to keep off while the dialog runs.)
  action = fDialog->Execute();
  if (action) {
    // name changes only when the dialog is confirmed, but AfterDialog may still change both name
    // and action.
    name = fDialog->FileName();
  }
  if (CanFocus()) {
    SetFocus();
  }
  AfterDialog(name, action);
  if (action) {
    SetText(tooledit::QuoteFileName(name));
    // The chosen file's folder becomes the next initial folder.
    SetInitialDir(ExtractFileDir(fDialog->FileName()));
  }
}

std::string TFilenameEdit::FileName() const {
  return tooledit::ClipFileName(Text());
}

void TFilenameEdit::SetFileName(const std::string& value) {
  if (value.empty()) {
    SetText("");
  } else {
    // A non-empty invalid name throws EComboEditError and leaves the text unchanged. The collected
    // names are cleared only after a successful assignment.
    if (!uxutils::IsValidFileName(tooledit::ClipFileName(value))) {
      throw EComboEditError(Format("Invalid file name - %s", {value}));
    }
    SetText(tooledit::QuoteFileName(value));
  }
  ClearNames();
}

std::string TFilenameEdit::LongName() const {
  return uxutils::LongPathName(FileName());
}

std::string TFilenameEdit::ShortName() const {
  return uxutils::ShortPathName(FileName());
}

void TFilenameEdit::ReceiveName(const std::string& name) {
  // In single mode this goes through SetFileName, which can throw for an invalid name. With
  // multiple selection, only the first name sets the text, and every name is added to the dialog's
  // file list.
  if (!fMultipleDirs) {
    SetFileName(name);
    return;
  }
  if (fDialog->Files()->Count() == 0) {
    SetFileName(name);
  }
  fDialog->Files()->Add(name);
}

void TFilenameEdit::ClearNames() {
  // Guards against fDialog still being null.
  if (fDialog != nullptr) {
    fDialog->Files()->Clear();
  }
}
