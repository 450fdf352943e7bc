// The decorator's stored settings: placement, colour and font strings, restore on show and save on
// destroy, and the adaptation to the screen's resolution.
#include <memory>

#include "components/fills/flxform.h"
#include "components/fills/flxprocsUtil.h"
#include "framework/rtl/SysUtils.h"

namespace {

// The first field of a placement string. A string that starts with anything else is not read as a
// placement.
constexpr int kPlacementMarker = 200;
// The fields are marker, flags, showCmd, left, top, right and bottom, in the order
// GetPlacementString writes them.
constexpr int kPlacementFields = 7;
// The fields are name, size, colour and the bold, italic, underline and strike-out flags, as
// FontToString writes them.
constexpr int kFontFields = 7;
constexpr int kDefaultFontSize = 10;
// The largest point size, either way, that a stored font may have; a larger one is a damaged value.
constexpr int kMaxFontSize = 1638;

bool Designing(const TComponent& c) {
  return c.ComponentState().Contains(csDesigning);
}

std::unique_ptr<TStringList> Fields(const std::string& text) {
  auto list = std::make_unique<TStringList>();
  SplitString(text, ',', list.get());
  return list;
}

// Every control of the parent, and recursively of windowed children.
void ScaleControls(TWinControl& parent, int multiplier, int divider) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    c->SetBounds(MulDiv(c->Left(), multiplier, divider), MulDiv(c->Top(), multiplier, divider),
                 MulDiv(c->Width(), multiplier, divider), MulDiv(c->Height(), multiplier, divider));
    if (auto* win = ClassCast<TWinControl>(c)) {
      ScaleControls(*win, multiplier, divider);
    }
  }
}

}  // namespace

// ---- Font strings ---------------------------------------------------------------------------------------

std::string FontToString(const TFont& font) {
  TFontStyles style = font.Style();
  auto flag = [&](TFontStyle s) { return std::string(style.Contains(s) ? "1" : "0"); };
  return font.Name() + "," + IntToStr(font.Size()) + "," + ColorToString(font.Color()) + "," + flag(fsBold) +
         "," + flag(fsItalic) + "," + flag(fsUnderline) + "," + flag(fsStrikeOut);
}

bool StringToFont(const std::string& text, TFont& font) {
  std::unique_ptr<TStringList> f = Fields(text);
  // A string with any other number of comma-separated fields leaves the font unchanged.
  if (f->Count() != kFontFields) {
    return false;
  }
  // Everything is read before anything changes: a field that does not read leaves the font as it was.
  TColor color = 0;
  int flags[4] = {};
  // An unreadable size falls back to 10, but a readable size outside ±1638 rejects the whole
  // string.
  const int size = StrToIntDef((*f)[1], kDefaultFontSize);
  if (size < -kMaxFontSize || size > kMaxFontSize) {
    return false;
  }
  try {
    color = StringToColor((*f)[2]);
    for (int i = 0; i < 4; ++i) {
      // StrToInt throws EConvertError on text that is not a number, and the catch below turns that
      // into a false result.
      flags[i] = StrToInt((*f)[3 + i]);
    }
  } catch (const EConvertError&) {
    // a field that does not read makes the stored font no data
    return false;
  }
  font.SetName((*f)[0]);
  font.SetSize(size);
  font.SetColor(color);
  TFontStyles style;
  const TFontStyle kStyles[4] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  for (int i = 0; i < 4; ++i) {
    // Only the low byte of a flag counts. "1" sets the style, while "256" leaves it clear.
    if ((flags[i] & 0xFF) != 0) {
      style.Include(kStyles[i]);
    }
  }
  font.SetStyle(style);
  return true;
}

// ---- Placement ------------------------------------------------------------------------------------------

std::string TFlxForm::GetPlacementString() {
  WINDOWPLACEMENT placement;
  TCustomForm* form = OwnerForm();
  // The result is empty when there is no form, no window handle yet, or the placement cannot be
  // read. SaveSettings then writes nothing.
  if (form == nullptr || !form->HandleAllocated() ||
      !plat::GetWindowPlacement(form->WindowHandle(), placement)) {
    return {};
  }
  const RECT& r = placement.rcNormalPosition;
  // For example, the result is "200,<flags>,<showCmd>,10,20,410,320".
  return JoinIntegers({kPlacementMarker, static_cast<std::int32_t>(placement.flags),
                       static_cast<std::int32_t>(placement.showCmd), r.left, r.top, r.right, r.bottom},
                      ",");
}

bool TFlxForm::LoadStoredPlacement(const std::string& text, WINDOWPLACEMENT& placement) {
  std::unique_ptr<TStringList> f = Fields(text);
  // The marker is compared as text, so it must read exactly "200".
  if (f->Count() != kPlacementFields || (*f)[0] != IntToStr(kPlacementMarker)) {
    return false;
  }
  int v[kPlacementFields] = {};
  // Field 0 was already checked as the marker, so v[0] stays unused.
  for (int i = 1; i < kPlacementFields; ++i) {
    if (!TryStrToInt((*f)[i], v[i])) {
      return false;  // a field that does not read makes the whole string no data
    }
  }
  TCustomForm& form = *OwnerForm();
  if (fIniSaveOptions.Contains(soState)) {
    placement.flags = static_cast<UINT>(v[1]);
    // Without foAutoShow, a restored placement hides the window whatever show command was stored.
    placement.showCmd = fOptions.Contains(foAutoShow) ? static_cast<UINT>(v[2]) : SW_HIDE;
  }
  bool pos = fIniSaveOptions.Contains(soPos);
  bool size = fIniSaveOptions.Contains(soSize);
  if (pos || size) {
    RECT stored{v[3], v[4], v[5], v[6]};
    RECT& r = placement.rcNormalPosition;
    if (pos) {
      r.left = stored.left;
      r.top = stored.top;
    }
    // With position only, the stored top-left is used and the form keeps its current size.
    if (pos && !size) {
      r.right = r.left + form.Width();
      r.bottom = r.top + form.Height();
    } else if (size && pos) {
      r.right = stored.right;
      r.bottom = stored.bottom;
    } else {
      // With size only, the stored width and height are placed from the form's current left and
      // top. For example, stored 10,20,410,320 gives 400 x 300.
      r.right = form.Left() + (stored.right - stored.left);
      r.bottom = form.Top() + (stored.bottom - stored.top);
    }
    int screenWidth = Screen->Width();
    int screenHeight = Screen->Height();
    // A rectangle past the screen's right edge is shifted left and keeps its width. For example,
    // with screen width 1024 and right 1300 at width 400, left becomes 624 and right becomes 1024.
    if (r.right > screenWidth) {
      r.left = screenWidth - (r.right - r.left);
      r.right = screenWidth;
    }
    if (r.bottom > screenHeight) {
      r.top = screenHeight - (r.bottom - r.top);
      r.bottom = screenHeight;
    }
  }
  return true;
}

void TFlxForm::RestorePlacement(const std::string& text) {
  TCustomForm* form = OwnerForm();
  if (form == nullptr) {
    return;
  }
  // A form set to poScreenCenter also takes this path, so it can still be centred when there is no
  // stored data.
  bool asked = fIniSaveOptions.Contains(soPos) || fIniSaveOptions.Contains(soSize) ||
               fIniSaveOptions.Contains(soState) || form->Position() == poScreenCenter;
  if (!asked) {
    return;
  }
  WINDOWPLACEMENT placement;
  HWND window = form->Handle();
  // The current placement is read first, so fields that the options leave alone keep their present
  // values.
  plat::GetWindowPlacement(window, placement);
  if (LoadStoredPlacement(text, placement)) {
    plat::SetWindowPlacement(window, placement);
    return;
  }
  // When stored text is missing or unreadable, the form is centred if foAutoCenter is set, and
  // then OnNoRestoreData is raised.
  if (fOptions.Contains(foAutoCenter)) {
    CenterOnScreen(form);
  }
  if (OnNoRestoreData) {
    OnNoRestoreData(this);
  }
}

// ---- Restore and save -----------------------------------------------------------------------------------

TFlxIniCtrl* TFlxForm::Store() const {
  // The store is chosen by fIniUse. ioNone, or ioUseGlobal without FlxApplication, gives no store,
  // and settings are then neither read nor written.
  switch (fIniUse) {
    case ioUseLink:
      return fIniLink;
    case ioUseGlobal:
      return FlxApplication != nullptr ? FlxApplication->IniCtrl() : nullptr;
    case ioNone:
      break;
  }
  return nullptr;
}

void TFlxForm::RestoreSettings() {
  TFlxIniCtrl* store = Store();
  TCustomForm* form = OwnerForm();
  if (store == nullptr || form == nullptr) {
    return;
  }
  // Stored text that does not read is no data: showing the form never fails because of it.
  auto read = [&](const std::string& key) {
    try {
      return store->ReadString(fSection, key, "");
    } catch (const Exception&) {
      return std::string();
    }
  };
  RestorePlacement(read(fIniKey));
  if (fIniSaveOptions.Contains(soColor)) {
    std::string color = read(fIniKey + "Color");
    if (!color.empty()) {
      try {
        form->SetColor(StringToColor(color));
      } catch (const EConvertError&) {
        // a stored colour that is no colour leaves the form's own
      }
    }
  }
  if (fIniSaveOptions.Contains(soFont)) {
    std::string font = read(fIniKey + "Font");
    if (!font.empty()) {
      // The result is ignored. A string that does not read leaves the form's font as it was.
      StringToFont(font, *form->Font());
    }
  }
}

void TFlxForm::SaveSettings() {
  TFlxIniCtrl* store = Store();
  TCustomForm* form = OwnerForm();
  if (store == nullptr || form == nullptr) {
    return;
  }
  std::string placement = GetPlacementString();
  if (!placement.empty()) {  // a form that never had a window has no placement to keep
    store->WriteString(fSection, fIniKey, placement);
  }
  if (fIniSaveOptions.Contains(soColor)) {
    store->WriteString(fSection, fIniKey + "Color", ColorToString(form->Color()));
  } else {
    store->DeleteKey(fSection, fIniKey + "Color");
  }
  if (fIniSaveOptions.Contains(soFont)) {
    store->WriteString(fSection, fIniKey + "Font", FontToString(*form->Font()));
  } else {
    store->DeleteKey(fSection, fIniKey + "Font");
  }
}

void TFlxForm::FitToLimits(TCustomForm& form) {
  switch (form.WindowState()) {
    case wsNormal:
      // A limit of 0 means unset. Maxima are applied before minima, so a minimum wins when they
      // conflict. For example, with max 300, min 400 and width 500, the width becomes 300 and then
      // 400.
      if (fLimits.maxTrackWidth > 0 && form.Width() > fLimits.maxTrackWidth) {
        form.SetWidth(fLimits.maxTrackWidth);
      }
      if (fLimits.maxTrackHeight > 0 && form.Height() > fLimits.maxTrackHeight) {
        form.SetHeight(fLimits.maxTrackHeight);
      }
      if (fLimits.minTrackWidth > 0 && form.Width() < fLimits.minTrackWidth) {
        form.SetWidth(fLimits.minTrackWidth);
      }
      if (fLimits.minTrackHeight > 0 && form.Height() < fLimits.minTrackHeight) {
        form.SetHeight(fLimits.minTrackHeight);
      }
      break;
    case wsMaximized:
      // A maximized form gets the maximized position and size, with each value applied only when
      // it is positive.
      if (fLimits.maxLeft > 0) {
        form.SetLeft(fLimits.maxLeft);
      }
      if (fLimits.maxTop > 0) {
        form.SetTop(fLimits.maxTop);
      }
      if (fLimits.maxWidth > 0) {
        form.SetWidth(fLimits.maxWidth);
      }
      if (fLimits.maxHeight > 0) {
        form.SetHeight(fLimits.maxHeight);
      }
      break;
    case wsMinimized:
      break;
  }
}

void TFlxForm::FormShow(TObject* sender) {
  TCustomForm* form = OwnerForm();
  if (!Designing(*this) && Enabled() && form != nullptr &&
      !(fOptions.Contains(foRestoreOnce) && fRestoredOnce)) {
    RestoreSettings();
    // The flag is set on every restore, but it only blocks later restores when foRestoreOnce is
    // set.
    fRestoredOnce = true;
    // Limits are applied after the restore, so a stored size outside them is clamped.
    FitToLimits(*form);
    if (fOptions.Contains(foTryAdaptRes)) {
      AdaptResolution();
    }
  }
  // The previous OnShow handler always runs, even when the restore is skipped.
  if (fSavedShow) {
    fSavedShow(sender);
  }
}

void TFlxForm::FormDestroy(TObject* sender) {
  if (Enabled() && !Designing(*this)) {
    SaveSettings();
  }
  if (fSavedDestroy) {
    fSavedDestroy(sender);
  }
}

void TFlxForm::AdaptResolution() {
  TCustomForm* form = OwnerForm();
  // The adaptation runs at most once per decorator, and only for a Scaled form.
  if (fAdapted || form == nullptr || !form->Scaled()) {
    return;
  }
  fAdapted = true;
  form->SetPixelsPerInch(Screen->PixelsPerInch());
  // The zero test keeps MulDiv from dividing by zero. For example, with design PPI 96 and screen
  // PPI 120, a left of 100 becomes 80.
  if (form->PixelsPerInch() != fDesignPPI && form->PixelsPerInch() != 0) {
    ScaleControls(*form, fDesignPPI, form->PixelsPerInch());
  }
}
