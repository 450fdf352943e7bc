/*
 * Takes over a form's title bar: TBandCaption subclasses the form's window, has PaintCaptionBar
 * paint the caption bar on non-client paint and activation, and leaves only the rest of the frame
 * to the previous procedure. The form's caption text is built from three parts (company,
 * application name and caption), each with its own caption, visibility, colours and a font kind
 * tied to the system caption font; TCaptionText recovers its part by cutting the other two off the
 * form's caption. When the form's window is recreated, the component unhooks, posts itself a
 * message through the application's main window and hooks the new handle once that message
 * arrives.
 */
#include "components/extras/Wordcap.h"

#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/Dialogs.h"

namespace {

// The font's character height (cell height less internal leading), measured on a small bitmap.
int CharacterHeight(const TFont& font) {
  // The bitmap only supplies a device context to measure in.
  TBitmap scratch;
  scratch.SetSize(10, 10);
  TCanvas* canvas = scratch.Canvas();
  canvas->Font()->Assign(&font);
  TEXTMETRIC tm;
  canvas->Handle()->SelectFont(font.Handle());
  canvas->Handle()->GetTextMetrics(tm);
  // Cell height less internal leading is the height of the characters themselves.
  return tm.tmHeight - tm.tmInternalLeading;
}

// Changes the height by `delta` character pixels (negative heights are character heights, positive ones
// cell heights; both grow away from 0).
void GrowFontHeight(TFont& font, int delta) {
  // Height -11 with delta 2 gives -13; height 14 with delta 2 gives 16.
  font.SetHeight(font.Height() < 0 ? font.Height() - delta : font.Height() + delta);
}

// The form whose active MDI child gets the main window's activation: the first shown child form.
TCustomForm* ActiveMDIChild() {
  // The first match in Screen's form order is taken.
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (form->FormStyle() == fsMDIChild && form->HandleAllocated() && form->Visible()) {
      return form;
    }
  }
  return nullptr;
}

}  // namespace

// ---- TCompanyText -----------------------------------------------------------------------------------

TCompanyText::TCompanyText(TBandCaption* owner)
    : fOwner(owner),
      fColorActive(clCaptionText),
      fColorInactive(clInactiveCaptionText),
      fFont(std::make_unique<TFont>()) {
  // Without an owner the part keeps a default font.
  if (owner != nullptr) {
    fFont->Assign(owner->SystemCaptionFont());
  }
}

TCompanyText::~TCompanyText() = default;

void TCompanyText::Publish(Publisher<TCompanyText>& p) {
  p.Property("Caption", &TCompanyText::Caption, &TCompanyText::SetCaption);
  p.Property("ColorActive", &TCompanyText::ColorActive, &TCompanyText::SetColorActive, TypeColor())
      .Default(clCaptionText);
  p.Property("ColorInactive", &TCompanyText::ColorInactive, &TCompanyText::SetColorInactive, TypeColor())
      .Default(clInactiveCaptionText);
  p.Property("Font", &TCompanyText::Font, &TCompanyText::SetFont).Stored(&TCompanyText::IsFontStored);
  p.Property("FontKind", &TCompanyText::FontKind, &TCompanyText::SetFontKind);
  p.Property("Visible", &TCompanyText::Visible, &TCompanyText::SetVisible);
}

void TCompanyText::Assign(const TPersistent* source) {
  // Anything that is not a TCompanyText goes to the base class.
  const auto* other = ClassCast<TCompanyText>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  fColorActive = other->fColorActive;
  fColorInactive = other->fColorInactive;
  fFont->Assign(other->fFont.get());
  fFontKind = other->fFontKind;
  fVisible = other->fVisible;
  // The caption goes last and through its setter so that the owner rebuilds the form's caption;
  // when it equals the current one, nothing repaints.
  SetCaption(other->fCaption);
}

// The band caption counts as the owner for persistence.
TPersistent* TCompanyText::GetOwner() const {
  return fOwner;
}

void TCompanyText::Changed() {
  if (fOwner != nullptr) {
    // DesignRepaint repaints only at design time.
    fOwner->DesignRepaint();
  }
}

void TCompanyText::SetCaption(const std::string& caption) {
  if (caption == fCaption) {
    return;
  }
  fCaption = caption;
  if (fOwner != nullptr) {
    // The owner rebuilds the form's caption from all three parts.
    fOwner->UpdateFormCaption();
  }
  Changed();
}

void TCompanyText::SetVisible(bool visible) {
  if (visible == fVisible) {
    return;
  }
  fVisible = visible;
  if (fOwner != nullptr) {
    fOwner->UpdateFormCaption();
  }
  Changed();
}

void TCompanyText::SetColorActive(TColor color) {
  fColorActive = color;
  Changed();
}

void TCompanyText::SetColorInactive(TColor color) {
  fColorInactive = color;
  Changed();
}

void TCompanyText::SetFontKind(TFontKind kind) {
  // The kind is applied again even when it has not changed, which also resets the font.
  fFontKind = kind;
  ApplyFontKind();
  Changed();
}

void TCompanyText::SetFont(TFont* font) {
  fFont->Assign(font);
  // In auto-height the new font keeps its face and style but has its height refitted; in every
  // other kind, assigning a font switches to fkCustom.
  if (fFontKind == fkAutoHeight) {
    FitFontHeight();
  } else {
    fFontKind = fkCustom;
  }
  Changed();
}

// Without an owner the system kinds keep the current font and only add styles.
void TCompanyText::ApplyFontKind() {
  const TFont* system = fOwner != nullptr ? fOwner->SystemCaptionFont() : nullptr;
  switch (fFontKind) {
    case fkCustom:
      return;
    case fkAutoHeight:
      FitFontHeight();
      return;
    default:
      break;
  }
  if (system != nullptr) {
    fFont->Assign(system);
  }
  // Styles are only added, so a system font that is already bold or italic stays so for every
  // system kind.
  TFontStyles style = fFont->Style();
  if (fFontKind == fkSystemI || fFontKind == fkSystemBI) {
    style.Include(fsItalic);
  }
  if (fFontKind == fkSystemB || fFontKind == fkSystemBI) {
    style.Include(fsBold);
  }
  fFont->SetStyle(style);
}

// One step by the difference in character heights, then, because the heights do not scale exactly,
// one trim when the result is taller: target 13, font 10 grows by 3; if it measures 14 it shrinks
// by 1. A result shorter than the target is left as it is.
void TCompanyText::FitFontHeight() {
  if (fOwner == nullptr) {
    return;
  }
  const int target = CharacterHeight(*fOwner->SystemCaptionFont());
  GrowFontHeight(*fFont, target - CharacterHeight(*fFont));
  const int excess = CharacterHeight(*fFont) - target;
  if (excess > 0) {
    GrowFontHeight(*fFont, -excess);
  }
}

// ---- TCaptionText -----------------------------------------------------------------------------------

namespace {

// Removes everything up to and including the part's caption, and one blank after it, when the part is
// visible and its caption occurs in the text.
void CutAfterPart(std::string& text, const TCompanyText& part) {
  // A part's caption is ignored when the part is hidden or its caption is empty.
  const std::string& caption = part.StoredCaption();
  if (!part.Visible() || caption.empty()) {
    return;
  }
  // The first occurrence is used, and anything before it goes as well: "Acme MyApp Doc" less
  // "Acme" gives "MyApp Doc".
  std::size_t at = text.find(caption);
  if (at == std::string::npos) {
    return;
  }
  text.erase(0, at + caption.size());
  if (!text.empty() && text[0] == ' ') {
    text.erase(0, 1);
  }
}

}  // namespace

// An empty result when there is no owner or form.
std::string TCaptionText::GetCaption() const {
  TBandCaption* owner = BandCaption();
  if (owner == nullptr || owner->Form() == nullptr) {
    return {};
  }
  std::string text;
  try {
    text = owner->Form()->Caption();
  } catch (const Exception&) {
    // a caption that cannot be read is drawn as none
    return {};
  }
  // Company first, then application name, in the order UpdateFormCaption writes them.
  CutAfterPart(text, *owner->CompanyText());
  CutAfterPart(text, *owner->AppNameText());
  return text;
}

// ---- TBandCaption -----------------------------------------------------------------------------------

TBandCaption::TBandCaption(TComponent* owner) : TComponent(owner) {
  // The owner must be a form; anything else throws.
  fForm = ClassCast<TCustomForm>(owner);
  if (fForm == nullptr) {
    throw EInvalidCast("Invalid class typecast");
  }
  // The form needs a handle before the window can be hooked.
  fForm->HandleNeeded();
  fSystemFont = std::make_unique<TFont>();
  // The system font is read before the parts exist, since TCompanyText copies it in its
  // constructor.
  ReadCaptionFont();
  fCompany = std::make_unique<TCompanyText>(this);
  fAppName = std::make_unique<TAppNameText>(this);
  fCaption = std::make_unique<TCaptionText>(this);
  // Hooking comes last, once the window procedure's parts and font exist.
  HookWindow();
}

TBandCaption::~TBandCaption() {
  // A full unhook, which also removes the application hook.
  UnhookWindow(false);
  // Unless the form itself is going away, its caption is cut back to the caption part and the
  // frame repainted without this component's bar.
  if (fForm != nullptr && !fForm->ComponentState().Contains(csDestroying)) {
    std::string caption = fCaption->GetCaption();
    fForm->SetCaption(caption);
    RepaintFrame();
  }
}

void TBandCaption::Publish(Publisher<TBandCaption>& p) {
  p.Property("CompanyText", &TBandCaption::CompanyText, &TBandCaption::SetCompanyText);
  p.Property("AppNameText", &TBandCaption::AppNameText, &TBandCaption::SetAppNameText);
  p.Property("CaptionText", &TBandCaption::CaptionText, &TBandCaption::SetCaptionText);
  p.Property("ColorLeftActive", &TBandCaption::ColorLeftActive, &TBandCaption::SetColorLeftActive,
             TypeColor())
      .Default(clBlack);
  p.Property("ColorLeftInActive", &TBandCaption::ColorLeftInActive, &TBandCaption::SetColorLeftInActive,
             TypeColor())
      .Default(clBlack);
  p.Property("ColorRightActive", &TBandCaption::ColorRightActive, &TBandCaption::SetColorRightActive,
             TypeColor())
      .Default(clActiveCaption);
  p.Property("ColorRightInActive", &TBandCaption::ColorRightInActive, &TBandCaption::SetColorRightInActive,
             TypeColor())
      .Default(clInactiveCaption);
  p.Property("Enabled", &TBandCaption::Enabled, &TBandCaption::SetEnabled).Default(geSmart);
  p.Property("Justification", &TBandCaption::Justification, &TBandCaption::SetJustification).Default(jAuto);
  p.Property("NumColors", &TBandCaption::NumColors, &TBandCaption::SetNumColors).Default(64);
  p.Event("OnDrawCaption", &TBandCaption::OnDrawCaption);
}

void TBandCaption::ReadCaptionFont() {
  LOGFONT lf = plat::GetCaptionLogFont(false);
  fSystemFont->SetName(lf.lfFaceName);
  // Non-positive LOGFONT heights go to Height, positive ones to Size.
  if (lf.lfHeight <= 0) {
    fSystemFont->SetHeight(lf.lfHeight);
  } else {
    fSystemFont->SetSize(lf.lfHeight);
  }
  TFontStyles style;
  if (lf.lfItalic != 0) {
    style.Include(fsItalic);
  }
  // Weights above 500, such as 700, count as bold.
  if (lf.lfWeight > 500) {
    style.Include(fsBold);
  }
  fSystemFont->SetStyle(style);
  fSystemFont->SetPitch(fpDefault);
}

void TBandCaption::DesignRepaint() {
  // At run time these setters store the value and repaint nothing.
  if (Designing()) {
    RepaintFrame();
  }
}

void TBandCaption::SetColorLeftActive(TColor color) {
  fColorLeftActive = color;
  DesignRepaint();
}

void TBandCaption::SetColorLeftInActive(TColor color) {
  fColorLeftInactive = color;
  DesignRepaint();
}

void TBandCaption::SetColorRightActive(TColor color) {
  fColorRightActive = color;
  DesignRepaint();
}

void TBandCaption::SetColorRightInActive(TColor color) {
  fColorRightInactive = color;
  DesignRepaint();
}

void TBandCaption::SetEnabled(TGradEnabled value) {
  fEnabled = value;
  DesignRepaint();
}

void TBandCaption::SetJustification(TJustification value) {
  fJustification = value;
  DesignRepaint();
}

void TBandCaption::SetNumColors(int value) {
  // Values of 0 or less keep the old count; values above 256 are set to 256. The message boxes
  // appear only at design time.
  if (value <= 0) {
    if (Designing()) {
      MessageDlg("The number of colors must be at least 1", mtError, TMsgDlgButtons{mbOK}, 0);
    }
    return;
  }
  if (value > 256) {
    if (Designing()) {
      MessageDlg("The highest number of gradient colors possible is 256", mtError, TMsgDlgButtons{mbOK}, 0);
    }
    value = 256;
  }
  fNumColors = value;
  DesignRepaint();
}

void TBandCaption::UpdateFormCaption() {
  if (fForm == nullptr) {
    return;
  }
  // Company "Acme", application "Edit" and caption "Doc", all visible, give "Acme Edit Doc". A
  // blank follows a part only when that part is not empty and a later part is visible.
  const bool company = fCompany->Visible();
  const bool appName = fAppName->Visible();
  const bool caption = fCaption->Visible();
  std::string text;
  if (company) {
    text += fCompany->StoredCaption();
    if (!fCompany->StoredCaption().empty() && (appName || caption)) {
      text += ' ';
    }
  }
  if (appName) {
    text += fAppName->StoredCaption();
    if (!fAppName->StoredCaption().empty() && caption) {
      text += ' ';
    }
  }
  if (caption) {
    text += fCaption->StoredCaption();
  }
  fForm->SetCaption(text);
}

void TBandCaption::RepaintFrame() {
  if (fForm != nullptr && fForm->HandleAllocated()) {
    // SWP_FRAMECHANGED without moving, sizing, reordering or activating makes the window
    // recalculate and repaint its frame.
    plat::SetWindowPos(fForm->WindowHandle(), nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

bool TBandCaption::IsActive() const {
  // Once WM_NCACTIVATE or the rehook has reported a state, that state wins over the checks below.
  if (fActiveReported) {
    return fActive;
  }
  if (fForm == nullptr || !fForm->HandleAllocated()) {
    return false;
  }
  HWND active = plat::GetActiveWindow();
  if (fForm->WindowHandle() == active) {
    return true;
  }
  TCustomForm* main = Application->MainForm();
  // An MDI child counts as active when the main form's window is the active one and the child is
  // the first shown MDI child.
  return fForm->FormStyle() == fsMDIChild && main != nullptr && main->HandleAllocated() &&
         main->WindowHandle() == active && ActiveMDIChild() == fForm;
}

void TBandCaption::Loaded() {
  TComponent::Loaded();
  // The form's handle can change while loading, so the hook moves to the new one.
  if (fForm != nullptr && fForm->HandleAllocated() && fForm->WindowHandle() != fHandle) {
    UnhookWindow(false);
    HookWindow();
  }
}

// ---- Subclassing ------------------------------------------------------------------------------------

void TBandCaption::HookWindow() {
  // The window hook is set up again on every hook; the application hook and free notification only
  // when not recreating, since UnhookWindow(true) keeps them.
  fHandle = fForm->Handle();
  fProc = plat::AddWindowProc(
      fHandle, [this](HWND hwnd, plat::Message& m, plat::ProcId self) { WindowProc(hwnd, m, self); });
  if (!fRecreating) {
    fApplication = Application;
    fApplication->FreeNotification(this);
    fApplicationHook = fApplication->HookMainWindow([this](TMessage& m) { return ApplicationMessage(m); });
  }
}

void TBandCaption::UnhookWindow(bool recreating) {
  if (fProc != 0 && fHandle != nullptr) {
    plat::RemoveWindowProc(fHandle, fProc);
  }
  fProc = 0;
  fHandle = nullptr;
  // A recreation keeps the application hook, which must receive kRehookMessage.
  if (!recreating && fApplication != nullptr) {
    fApplication->UnhookMainWindow(fApplicationHook);
    fApplication->RemoveFreeNotification(this);
    fApplication = nullptr;
    fApplicationHook = 0;
  }
}

void TBandCaption::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Forgetting a destroyed application keeps UnhookWindow from calling it.
  if (operation == opRemove && component == fApplication) {
    fApplication = nullptr;
    fApplicationHook = 0;
  }
}

bool TBandCaption::ApplicationMessage(TMessage& m) {
  // Only the rehook message carrying this instance's address is handled; returning false passes
  // every other message on.
  if (m.msg != kRehookMessage || m.lParam != reinterpret_cast<LPARAM>(this)) {
    return false;
  }
  // fRecreating is still true here, so HookWindow adds no second application hook; it is cleared
  // afterwards.
  HookWindow();
  fRecreating = false;
  // A new window that is already active is recorded as active directly.
  if (fHandle == plat::GetActiveWindow()) {
    fActive = true;
    fActiveReported = true;
  }
  RepaintFrame();
  return true;
}

void TBandCaption::WindowDestroyed() {
  // The message is posted, not sent, so the rehook runs after the current destruction has
  // finished.
  fRecreating = true;
  UnhookWindow(true);
  if (fApplication != nullptr) {
    plat::PostMessage(fApplication->Handle(), kRehookMessage, 0, reinterpret_cast<LPARAM>(this));
  }
}

void TBandCaption::WindowProc(HWND hwnd, plat::Message& m, plat::ProcId self) {
  // Messages handled in the first switch return without reaching the previous procedure; the rest
  // go on to it, and the second switch acts on its result.
  switch (m.msg) {
    case WM_NCPAINT:
      if (NonClientPaint(hwnd, m, self)) {
        return;
      }
      break;
    case WM_NCACTIVATE:
      NonClientActivate(hwnd, m, self);
      return;
    case WM_SETCURSOR:
      if (SetCursor(m)) {
        return;
      }
      break;
    case WM_DESTROY:
      // Only a destruction while neither this component nor the form is being destroyed is treated
      // as a recreation of the window.
      if (!ComponentState().Contains(csDestroying) && !fForm->ComponentState().Contains(csDestroying)) {
        WindowDestroyed();
      }
      break;
    default:
      break;
  }
  plat::CallPreviousProc(hwnd, self, m);
  switch (m.msg) {
    case WM_SETICON:
      // Changing the icon can make the default frame painting cover the bar, so it is painted
      // again afterwards.
      PaintCaptionBar(IsActive());
      break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
      SystemChanged();
      break;
    default:
      break;
  }
}

bool TBandCaption::NonClientPaint(HWND hwnd, plat::Message& m, plat::ProcId self) {
  // When the bar paints nothing, the previous procedure paints the whole frame.
  RECT painted = PaintCaptionBar(IsActive());
  if (IsRectEmpty(painted)) {
    return false;
  }
  RECT window;
  plat::GetWindowRect(hwnd, window);
  plat::Region rest;
  // A wParam of 0 or 1 means the whole frame, so the window rectangle stands in; larger values
  // carry the update region.
  if (m.wParam > 1) {
    rest = *reinterpret_cast<const plat::Region*>(m.wParam);
  } else {
    rest = plat::Region(window);
  }
  // The painted rectangle is relative to the window, while the region uses screen coordinates, so
  // it is moved by the window's origin.
  OffsetRect(painted, window.left, window.top);
  rest.Subtract(painted);
  // The previous procedure is given only the region outside the bar, so it does not paint over it;
  // its result is passed back.
  plat::Message def{m.msg, reinterpret_cast<WPARAM>(&rest), m.lParam, 0};
  plat::CallPreviousProc(hwnd, self, def);
  m.result = def.result;
  return true;
}

void TBandCaption::NonClientActivate(HWND hwnd, plat::Message& m, plat::ProcId self) {
  // A wParam other than 0 means the window becomes active.
  fActive = m.wParam != 0;
  fActiveReported = true;
  // The layer keeps the state for the rest of the frame (and for its own caption once this component is
  // gone); what it paints of the caption is painted over at once below.
  plat::CallPreviousProc(hwnd, self, m);
  // On an MDI frame the state is passed to the active child, whose caption then follows its frame.
  if (fForm->FormStyle() == fsMDIForm) {
    if (TCustomForm* child = ActiveMDIChild()) {
      plat::SendMessage(child->WindowHandle(), WM_NCACTIVATE, m.wParam, 0);
    }
  }
  // Redrawing the frame at once paints the bar over what the previous procedure drew.
  plat::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  // Returning 1 lets the activation change go ahead.
  m.result = 1;
}

bool TBandCaption::SetCursor(plat::Message& m) {
  HCURSOR cursor = 0;
  // The hit-test code is the low word of lParam, read as signed so that negative codes fall to the
  // default case.
  switch (static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam)))) {
    case HTLEFT:
    case HTRIGHT:
      cursor = IDC_SIZEWE;
      break;
    case HTTOP:
    case HTBOTTOM:
      cursor = IDC_SIZENS;
      break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      cursor = IDC_SIZENWSE;
      break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      cursor = IDC_SIZENESW;
      break;
    default:
      return false;
  }
  plat::SetCursor(cursor);
  // 1 marks the cursor as set so that no other procedure replaces it; other hit codes go to the
  // previous procedure.
  m.result = 1;
  return true;
}

void TBandCaption::SystemChanged() {
  // The system font is read again first, since the font kinds derive from it.
  ReadCaptionFont();
  fAppName->ApplyFontKind();
  fCaption->ApplyFontKind();
  fCompany->ApplyFontKind();
  RepaintFrame();
}
