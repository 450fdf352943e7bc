// Form placement.
#include "components/tools/FormPlacement.h"

#include <algorithm>

#include "components/tools/CachedIniFile.h"
#include "components/tools/UxUtils.h"
#include "framework/controls/Menus.h"
#include "framework/rtl/Registry.h"
#include "framework/rtl/SysUtils.h"

// ---- TWinMinMaxInfo -------------------------------------------------------------------------------------

void TWinMinMaxInfo::Publish(Publisher<TWinMinMaxInfo>& p) {
  // Every limit defaults to 0, which ApplyTo treats as leaving the system's value in place.
  p.Property("MaxPosLeft", &TWinMinMaxInfo::MaxPosLeft, &TWinMinMaxInfo::SetMaxPosLeft).Default(0);
  p.Property("MaxPosTop", &TWinMinMaxInfo::MaxPosTop, &TWinMinMaxInfo::SetMaxPosTop).Default(0);
  p.Property("MaxSizeHeight", &TWinMinMaxInfo::MaxSizeHeight, &TWinMinMaxInfo::SetMaxSizeHeight).Default(0);
  p.Property("MaxSizeWidth", &TWinMinMaxInfo::MaxSizeWidth, &TWinMinMaxInfo::SetMaxSizeWidth).Default(0);
  p.Property("MaxTrackHeight", &TWinMinMaxInfo::MaxTrackHeight, &TWinMinMaxInfo::SetMaxTrackHeight)
      .Default(0);
  p.Property("MaxTrackWidth", &TWinMinMaxInfo::MaxTrackWidth, &TWinMinMaxInfo::SetMaxTrackWidth).Default(0);
  p.Property("MinTrackHeight", &TWinMinMaxInfo::MinTrackHeight, &TWinMinMaxInfo::SetMinTrackHeight)
      .Default(0);
  p.Property("MinTrackWidth", &TWinMinMaxInfo::MinTrackWidth, &TWinMinMaxInfo::SetMinTrackWidth).Default(0);
}

void TWinMinMaxInfo::Assign(const TPersistent* source) {
  // All values are copied at once, and the owner is notified a single time.
  if (const auto* other = ClassCast<TWinMinMaxInfo>(const_cast<TPersistent*>(source))) {
    std::copy(std::begin(other->fValues), std::end(other->fValues), std::begin(fValues));
    if (fOwner != nullptr) {
      fOwner->LimitsChanged();
    }
    return;
  }
  TPersistent::Assign(source);
}

TPersistent* TWinMinMaxInfo::GetOwner() const {
  return fOwner;
}

void TWinMinMaxInfo::SetValue(int index, int value) {
  // Setting an equal value does nothing, so the owner hears only of real changes.
  if (fValues[index] != value) {
    fValues[index] = value;
    if (fOwner != nullptr) {
      fOwner->LimitsChanged();
    }
  }
}

// True only when every limit is 0; UpdateHook, ResetMaxPosition and HookAfterMessage branch on
// this.
bool TWinMinMaxInfo::DefaultMinMaxInfo() const {
  return std::all_of(std::begin(fValues), std::end(fValues), [](int v) { return v == 0; });
}

void TWinMinMaxInfo::ApplyTo(MINMAXINFO& info) const {
  // A 0 leaves the field as the system filled it; for example, MinTrackWidth 300 with all else 0
  // changes only ptMinTrackSize.x, to 300.
  auto put = [](LONG& field, int value) {
    if (value != 0) {
      field = value;
    }
  };
  put(info.ptMaxPosition.x, MaxPosLeft());
  put(info.ptMaxPosition.y, MaxPosTop());
  put(info.ptMaxSize.x, MaxSizeWidth());
  put(info.ptMaxSize.y, MaxSizeHeight());
  put(info.ptMaxTrackSize.x, MaxTrackWidth());
  put(info.ptMaxTrackSize.y, MaxTrackHeight());
  put(info.ptMinTrackSize.x, MinTrackWidth());
  put(info.ptMinTrackSize.y, MinTrackHeight());
}

// ---- TPlacementLink -------------------------------------------------------------------------------------

TPlacementLink::~TPlacementLink() {
  // Detaches from the placement so that it holds no pointer to a freed link.
  SetPlacement(nullptr);
}

void TPlacementLink::SetPlacement(TFormPlacement* placement) {
  // Setting the same placement again does nothing; otherwise RemoveLink and AddLink keep
  // fPlacement and the placement's list in step.
  if (placement == fPlacement) {
    return;
  }
  if (fPlacement != nullptr) {
    fPlacement->RemoveLink(this);
  }
  if (placement != nullptr) {
    placement->AddLink(this);
  }
}

void TPlacementLink::SaveSettings() {
  // The handler receives the placement, which is null for a link that was never attached.
  if (OnSave) {
    OnSave(fPlacement);
  }
}

void TPlacementLink::LoadSettings() {
  if (OnLoad) {
    OnLoad(fPlacement);
  }
}

// ---- TFormPlacement: life cycle -------------------------------------------------------------------------

namespace {

// These are key names within the form's section; MinMaxPos and NormPos are also written with a
// screen-size suffix.
constexpr const char* kFlags = "Flags";
constexpr const char* kShowCmd = "ShowCmd";
constexpr const char* kPixels = "PixelsPerInch";
constexpr const char* kMinMaxPos = "MinMaxPos";
constexpr const char* kNormPos = "NormPos";
constexpr const char* kActiveControl = "ActiveControl";
constexpr const char* kVisible = "Visible";

// A 1920 by 1080 screen gives "(1920x1080)", so NormPos(1920x1080) keeps the position for that
// screen size.
std::string ScreenSuffix() {
  return Format("(%dx%d)", Screen->Width(), Screen->Height());
}

// Decimal (with a sign), or hexadecimal behind "0x"; false for anything else or beyond 32 bits.
bool ParseSettingInt(const std::string& text, int& value) {
  std::string s = Trim(text);
  // Hex needs at least one digit after "0x"; a bare "0x" falls through to the decimal path and
  // fails on the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    std::uint64_t n = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
      const char c = s[i];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      // n is 64-bit and checked after each digit, so it cannot wrap before the check;
      // "0x100000000" fails.
      if (digit < 0 || (n = n * 16 + static_cast<unsigned>(digit)) > 0xFFFFFFFFu) {
        return false;
      }
    }
    // Values above INT32_MAX wrap through uint32; for example, "0xFFFFFFFF" gives -1.
    value = static_cast<int>(static_cast<std::uint32_t>(n));
    return true;
  }
  // A sign alone or an empty text leaves no digits and fails; "+12" gives 12, and "12a" fails.
  std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i >= s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) {
    return false;
  }
  std::int64_t n = 0;
  if (!TryStrToInt64(s, n) || n < INT32_MIN || n > INT32_MAX) {
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

// Up to four numbers separated by commas or blanks; a missing or damaged one takes its default.
std::vector<int> ParseNumbers(const std::string& text, const std::vector<int>& defaults) {
  // The count of numbers comes from defaults; for example, "10 20 x" with defaults {1,2,3,4} gives
  // {10,20,3,4}, because the word x and the missing fourth keep their defaults.
  std::vector<int> numbers = defaults;
  const uxutils::TCharSet separators = uxutils::CharSet(", ");
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    int value = 0;
    if (ParseSettingInt(uxutils::GetWord(static_cast<int>(i) + 1, text, separators), value)) {
      numbers[i] = value;
    }
  }
  return numbers;
}

// Whether the control and its parents up to the form can take the focus (the form itself need not be
// visible yet: this runs while it is being shown).
bool CanTakeFocus(TWinControl* control, TCustomForm* form) {
  // Reaching a null parent before the form means the control is not on it, so the check fails.
  for (TWinControl* c = control; c != form; c = c->Parent()) {
    if (c == nullptr || !c->Visible() || !c->Enabled()) {
      return false;
    }
  }
  return form->Enabled();
}

}  // namespace

TFormPlacement::TFormPlacement(TComponent* owner)
    : TComponent(owner), fMinMaxInfo(std::make_unique<TWinMinMaxInfo>()) {
  // The limits report their changes to this placement through fOwner.
  fMinMaxInfo->fOwner = this;
  // A form owner starts with state and position in the options.
  if (owner != nullptr && owner->Is<TCustomForm>()) {
    fOptions = TPlacementOptions{fpState, fpPosition};
  }
  // The hook watches a window only once UpdateHook gives it the form; its messages come back to
  // HookAfterMessage.
  fHook = new TUxWindowHook(this);
  fHook->AfterMessage = [this](TObject*, TMessage& msg, bool&) { HookAfterMessage(msg); };
}

TFormPlacement::~TFormPlacement() {
  // The settings object is dropped without UpdateFile.
  fSettings.reset();
  // Each SetPlacement(nullptr) removes the last link from fLinks, so the loop ends when the list
  // is empty.
  while (!fLinks.empty()) {
    fLinks.back()->SetPlacement(nullptr);
  }
  // The form's events were chained only at run time, so only then are they and the hook undone.
  if (!IsDesigning()) {
    fHook->SetWinControl(nullptr);
    UnchainFormEvents();
  }
}

void TFormPlacement::Publish(Publisher<TFormPlacement>& p) {
  p.Property("Active", &TFormPlacement::Active, &TFormPlacement::SetActive).Default(true);
  p.Property("IniFileName", &TFormPlacement::fIniFileName, &TFormPlacement::SetIniFileName);
  p.Property("IniSection", &TFormPlacement::fIniSection, &TFormPlacement::SetIniSection);
  p.Property("MinMaxInfo", &TFormPlacement::MinMaxInfo, &TFormPlacement::SetMinMaxInfo);
  p.Property("Options", &TFormPlacement::Options, &TFormPlacement::SetOptions)
      .Default(TPlacementOptions{fpState, fpPosition});
  p.Property("PreventResize", &TFormPlacement::PreventResize, &TFormPlacement::SetPreventResize)
      .Default(false);
  p.Property("UseRegistry", &TFormPlacement::UseRegistry, &TFormPlacement::SetUseRegistry).Default(false);
  p.Event("OnSavePlacement", &TFormPlacement::OnSavePlacement);
  p.Event("OnRestorePlacement", &TFormPlacement::OnRestorePlacement);
}

TCustomForm* TFormPlacement::OwnerForm() const {
  return ClassCast<TCustomForm>(Owner());
}

void TFormPlacement::Loaded() {
  // Taken before the base call, so the check still sees that the component was being loaded.
  const bool wasLoading = IsLoading();
  TComponent::Loaded();
  if (wasLoading && !IsDesigning()) {
    if (OwnerForm() != nullptr) {
      // Chaining happens once, after loading, so the saved handlers are the ones read with the
      // form.
      ChainFormEvents();
    }
    UpdateHook();
  }
}

void TFormPlacement::ChainFormEvents() {
  TCustomForm* form = OwnerForm();
  // The form's own handlers are kept and called by the replacements, so the form's code still
  // runs.
  fSaveFormShow = form->OnShow;
  fSaveFormCloseQuery = form->OnCloseQuery;
  fSaveFormDestroy = form->OnDestroy;
  form->OnShow = [this](TObject* sender) { OwnerShow(sender); };
  form->OnCloseQuery = [this](TObject* sender, bool& canClose) { OwnerCloseQuery(sender, canClose); };
  form->OnDestroy = [this](TObject* sender) { OwnerDestroy(sender); };
  fChained = true;
  // Recorded before ApplyPreventResize can remove the maximize icon, so the icon can be given back
  // later.
  fHadMaximize = form->BorderIcons().Contains(biMaximize);
  if (fPreventResize) {
    ApplyPreventResize();
  }
}

void TFormPlacement::UnchainFormEvents() {
  TCustomForm* form = OwnerForm();
  // Without chaining nothing was saved, and restoring would put empty handlers on the form.
  if (!fChained || form == nullptr) {
    return;
  }
  fChained = false;
  form->OnShow = fSaveFormShow;
  form->OnCloseQuery = fSaveFormCloseQuery;
  form->OnDestroy = fSaveFormDestroy;
}

void TFormPlacement::OwnerShow(TObject* sender) {
  // The placement is restored before the form's own OnShow runs; a failure goes to the
  // application's handler, so the form is still shown and its handler still called.
  if (fActive) {
    try {
      RestoreNow();
    } catch (...) {
      Application->HandleException(this);
    }
  }
  if (fSaveFormShow) {
    fSaveFormShow(sender);
  }
}

void TFormPlacement::OwnerCloseQuery(TObject* sender, bool& canClose) {
  // The form's handler runs first and may refuse; saving happens only when closing is still
  // allowed and the window exists.
  if (fSaveFormCloseQuery) {
    fSaveFormCloseQuery(sender, canClose);
  }
  TCustomForm* form = OwnerForm();
  if (canClose && fActive && form != nullptr && form->HandleAllocated()) {
    try {
      SaveNow();
    } catch (...) {
      Application->HandleException(this);
    }
  }
}

void TFormPlacement::OwnerDestroy(TObject* sender) {
  // Skipped when a close has already saved since the last restore; fSavingOnDestroy makes
  // SavePlacement write Visible as "1".
  if (fActive && !fSaved) {
    fSavingOnDestroy = true;
    try {
      SaveNow();
    } catch (...) {
      Application->HandleException(this);
    }
    fSavingOnDestroy = false;
  }
  if (fSaveFormDestroy) {
    fSaveFormDestroy(sender);
  }
}

// ---- Names ----------------------------------------------------------------------------------------------

std::string TFormPlacement::DefaultIniFileName() const {
  const std::string program = ExtractFileName(ParamStr(0));
  // For example, a program Tool.exe gives "Tool.INI", or "Software\Tool" under the registry.
  return fUseRegistry ? "Software\\" + ChangeFileExt(program, "") : ChangeFileExt(program, ".INI");
}

std::string TFormPlacement::DefaultIniSection() const {
  TComponent* owner = Owner();
  if (owner == nullptr) {
    return {};
  }
  // For example, form class TMainForm gives "TMainForm", its control Panel1 gives
  // "TMainFormPanel1", and a non-control component it owns named Data gives "TMainForm.Data".
  if (owner->Is<TCustomForm>()) {
    return owner->ClassName();
  }
  if (auto* control = ClassCast<TControl>(owner)) {
    if (TCustomForm* form = control->GetParentForm(); form != nullptr && form != control) {
      return form->ClassName() + control->Name();
    }
    // A control outside a form uses its parent's name plus its own.
    if (control->Parent() != nullptr) {
      return control->Parent()->Name() + control->Name();
    }
    return control->Name();
  }
  if (owner->Owner() != nullptr && owner->Owner()->Is<TCustomForm>()) {
    return Format("%s.%s", owner->Owner()->ClassName(), owner->Name());
  }
  return owner->Name();
}

std::string TFormPlacement::IniFileName() const {
  // While designing, an empty name stays empty instead of taking the default.
  return fIniFileName.empty() && !IsDesigning() ? DefaultIniFileName() : fIniFileName;
}

std::string TFormPlacement::IniSection() const {
  return fIniSection.empty() && !IsDesigning() ? DefaultIniSection() : fIniSection;
}

// ---- Settings -------------------------------------------------------------------------------------------

std::unique_ptr<TCustomIniFile> TFormPlacement::CreateSettings() {
  if (fUseRegistry) {
    // The registry path lies under HKEY_CURRENT_USER.
    return std::make_unique<TRegIniFile>(IniFileName(), HKEY_CURRENT_USER);
  }
  return std::make_unique<CachedIniFile>(IniFileName());
}

void TFormPlacement::OpenSettings() {
  // An open object is reused, so the reads and writes of one save or restore share it and the file
  // is written once.
  if (!fSettings) {
    fSettings = CreateSettings();
  }
}

void TFormPlacement::CloseSettings() {
  // Moved out first, so fSettings is null even when UpdateFile throws.
  std::unique_ptr<TCustomIniFile> settings = std::move(fSettings);
  if (settings) {
    settings->UpdateFile();
  }
}

std::string TFormPlacement::ReadSetting(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
  // Inside SaveNow or RestoreNow the shared object is used and left open.
  if (fSettings) {
    return fSettings->ReadString(section, key, defaultValue);
  }
  OpenSettings();
  std::string value;
  try {
    value = fSettings->ReadString(section, key, defaultValue);
  } catch (...) {
    // On failure the object is dropped without writing, and the error passes on.
    fSettings.reset();
    throw;
  }
  CloseSettings();
  return value;
}

void TFormPlacement::WriteSetting(const std::string& section, const std::string& key,
                                  const std::string& value) {
  std::string stored = value;
  // For example, 'abc' is stored as "'abc'" and reads back as 'abc'; the registry keeps values as
  // given.
  if (!fUseRegistry && !value.empty() &&
      ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\''))) {
    stored = "\"" + value + "\"";  // the ini file strips one enclosing pair when reading
  }
  // Only a call that opened the settings closes them, which writes the file.
  const bool opened = !fSettings;
  OpenSettings();
  try {
    fSettings->WriteString(section, key, stored);
  } catch (...) {
    if (opened) {
      fSettings.reset();
    }
    throw;
  }
  if (opened) {
    CloseSettings();
  }
}

int TFormPlacement::ReadIntSetting(const std::string& section, const std::string& key, int defaultValue) {
  int value = 0;
  // A missing key reads as "", which fails to parse and gives defaultValue; a damaged number does
  // the same.
  return ParseSettingInt(ReadSetting(section, key, ""), value) ? value : defaultValue;
}

void TFormPlacement::EraseSettingsSection(const std::string& section) {
  const bool opened = !fSettings;
  OpenSettings();
  fSettings->EraseSection(section);
  if (opened) {
    CloseSettings();
  }
}

std::vector<std::string> TFormPlacement::SettingsSectionKeys(const std::string& section) {
  const bool opened = !fSettings;
  OpenSettings();
  TStringList keys;
  fSettings->ReadSection(section, keys);
  if (opened) {
    CloseSettings();
  }
  std::vector<std::string> out;
  for (int i = 0; i < keys.Count(); ++i) {
    out.push_back(keys[i]);
  }
  return out;
}

void TFormPlacement::AddLink(TPlacementLink* link) {
  // A link already listed is not added twice, but its fPlacement is still set.
  if (std::find(fLinks.begin(), fLinks.end(), link) == fLinks.end()) {
    fLinks.push_back(link);
  }
  link->fPlacement = this;
}

void TFormPlacement::RemoveLink(TPlacementLink* link) {
  std::erase(fLinks, link);
  link->fPlacement = nullptr;
}

// ---- Saving and restoring -------------------------------------------------------------------------------

void TFormPlacement::SaveNow() {
  // An active placement that never restored, such as a form never shown, returns here; an inactive
  // one saves when asked.
  if (!fRestored && fActive) {
    return;  // a form never shown keeps what is stored
  }
  OpenSettings();
  try {
    SavePlacement();
    if (OnSavePlacement) {
      OnSavePlacement(this);
    }
    // fSaved keeps OwnerDestroy from saving a second time after a close query has saved.
    fSaved = true;
  } catch (...) {
    fSettings.reset();
    throw;
  }
  CloseSettings();
}

void TFormPlacement::RestoreNow() {
  // Cleared so that the next close or destroy saves again.
  fSaved = false;
  OpenSettings();
  try {
    RestorePlacement();
    // Set before OnRestorePlacement, so a save that the handler starts is not skipped.
    fRestored = true;
    if (OnRestorePlacement) {
      OnRestorePlacement(this);
    }
    if (fOptions.Contains(fpActiveControl) && OwnerForm() != nullptr) {
      RestoreActiveControl();
    }
  } catch (...) {
    fSettings.reset();
    throw;
  }
  CloseSettings();
  ResetMaxPosition();
}

void TFormPlacement::RestoreActiveControl() {
  TCustomForm* form = OwnerForm();
  const std::string name = ReadSetting(IniSection(), kActiveControl, "");
  // The stored name must find a windowed control of the form other than the form itself; an empty
  // name finds nothing.
  auto* control = ClassCast<TWinControl>(name.empty() ? nullptr : form->FindComponent(name));
  if (control != nullptr && control != form && CanTakeFocus(control, form)) {
    form->SetActiveControl(control);
  }
}

void TFormPlacement::SavePlacement() {
  if (TCustomForm* form = OwnerForm()) {
    WriteWindowPlacement();
    if (fOptions.Contains(fpActiveControl) && form->ActiveControl() != nullptr) {
      WriteSetting(IniSection(), kActiveControl, form->ActiveControl()->Name());
    }
    // "1" when saved from OwnerDestroy; "0" when saved from a close query or a direct SaveNow.
    WriteSetting(IniSection(), kVisible, fSavingOnDestroy ? "1" : "0");
  }
  // A copy of fLinks is walked, so a handler that attaches or detaches a link does not disturb the
  // loop.
  for (TPlacementLink* link : std::vector<TPlacementLink*>(fLinks)) {
    link->SaveSettings();
  }
}

void TFormPlacement::RestorePlacement() {
  if (OwnerForm() != nullptr) {
    // Position and state are read only when the options ask for them.
    ReadWindowPlacement(fOptions.Contains(fpPosition), fOptions.Contains(fpState));
  }
  for (TPlacementLink* link : std::vector<TPlacementLink*>(fLinks)) {
    link->LoadSettings();
  }
}

void TFormPlacement::WriteWindowPlacement() {
  TCustomForm* form = OwnerForm();
  WINDOWPLACEMENT placement;
  // A form without a window is stored as hidden, at its bounds.
  if (form->HandleAllocated()) {
    plat::GetWindowPlacement(form->WindowHandle(), placement);
  } else {
    placement.showCmd = SW_HIDE;
    placement.rcNormalPosition = form->BoundsRect();
  }
  if (form->FormStyle() == fsMDIChild && form->WindowState() == wsMinimized) {
    // Marks the minimized position of a minimized MDI child as set, so it is used when the
    // placement is read back.
    placement.flags |= WPF_SETMINPOSITION;
  }
  TCustomForm* main = Application->MainForm();
  // A main form whose window is iconic is stored as shown minimized.
  if (form == main && main->HandleAllocated() && plat::IsIconic(main->WindowHandle())) {
    placement.showCmd = SW_SHOWMINIMIZED;
  }
  const std::string section = IniSection();
  const std::string suffix = ScreenSuffix();
  WriteSetting(section, kFlags, IntToStr(placement.flags));
  WriteSetting(section, kShowCmd, IntToStr(placement.showCmd));
  WriteSetting(section, kPixels, IntToStr(Screen->PixelsPerInch()));
  const POINT mn = placement.ptMinPosition;
  const POINT mx = placement.ptMaxPosition;
  const std::string minMax = Format("%d,%d,%d,%d", mn.x, mn.y, mx.x, mx.y);
  const RECT& r = placement.rcNormalPosition;
  const std::string norm = Format("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  // Each position goes under the screen-size key and the plain key; reading prefers the first and
  // falls back to the second on another screen size.
  WriteSetting(section, std::string(kMinMaxPos) + suffix, minMax);
  WriteSetting(section, kMinMaxPos, minMax);
  WriteSetting(section, std::string(kNormPos) + suffix, norm);
  WriteSetting(section, kNormPos, norm);
}

void TFormPlacement::ReadWindowPlacement(bool position, bool state) {
  if (!position && !state) {
    return;
  }
  TCustomForm* form = OwnerForm();
  HWND window = form->Handle();
  WINDOWPLACEMENT placement;
  plat::GetWindowPlacement(window, placement);
  // A hidden window stays hidden when the placement is set back.
  if (!plat::IsWindowVisible(window)) {
    placement.showCmd = SW_HIDE;
  }
  if (position) {
    ReadPositionPart(placement);
  }
  if (state) {
    ReadStatePart();
  }
}

bool TFormPlacement::ReadPositionPart(WINDOWPLACEMENT& placement) {
  TCustomForm* form = OwnerForm();
  const std::string section = IniSection();
  const std::string suffix = ScreenSuffix();
  // Reads the key with this screen's suffix, or else the plain key.
  auto screenValue = [&](const char* key) {
    std::string value = ReadSetting(section, std::string(key) + suffix, "");
    return value.empty() ? ReadSetting(section, key, "") : value;
  };
  // Flags keep the window's current value when none is stored.
  placement.flags = static_cast<UINT>(ReadIntSetting(section, kFlags, static_cast<int>(placement.flags)));
  bool found = false;
  if (std::string value = screenValue(kMinMaxPos); !value.empty()) {
    std::vector<int> n = ParseNumbers(value, {0, 0, 0, 0});
    placement.ptMinPosition = POINT{n[0], n[1]};
    placement.ptMaxPosition = POINT{n[2], n[3]};
    found = true;
  }
  if (std::string value = screenValue(kNormPos); !value.empty()) {
    std::vector<int> n = ParseNumbers(
        value, {form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()});
    placement.rcNormalPosition = RECT{n[0], n[1], n[2], n[3]};
    found = true;
  }
  // Nothing read here is applied unless a position was found and the stored PixelsPerInch equals
  // the screen's.
  if (ReadIntSetting(section, kPixels, Screen->PixelsPerInch()) != Screen->PixelsPerInch() || !found) {
    return false;  // stored on a screen of another resolution: the position does not apply
  }
  RECT& r = placement.rcNormalPosition;
  if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) {
    // A form that cannot be resized keeps its stored top-left with its current size; for example,
    // a stored 100,50,700,450 for a 300x200 dialog gives 100,50,400,250.
    r = RECT{r.left, r.top, r.left + form->Width(), r.top + form->Height()};
  }
  // An empty or reversed rectangle is ignored, one off the screen is moved onto it.
  if (r.right <= r.left || r.bottom <= r.top) {
    return false;
  }
  if (form->Position() == poScreenCenter && !IsDesigning()) {
    // Switched to poDesigned before the placement is set, so centring does not override the
    // restored position.
    form->SetPosition(poDesigned);
  }
  uxutils::FitRectToScreen(r);
  plat::SetWindowPlacement(form->Handle(), placement);
  return true;
}

void TFormPlacement::ReadStatePart() {
  TCustomForm* form = OwnerForm();
  const bool isMain = form == Application->MainForm();
  TWindowState state = wsNormal;
  // With no stored state, the main form starts maximized when it is an MDI frame or a normal form
  // with default position.
  if (isMain &&
      (form->FormStyle() == fsMDIForm || (form->FormStyle() == fsNormal && form->Position() == poDefault))) {
    state = wsMaximized;
  }
  // A missing ShowCmd reads as 0 and keeps the default state.
  switch (ReadIntSetting(IniSection(), kShowCmd, 0)) {
    case SW_SHOWNORMAL:
    case SW_SHOW:
    case SW_RESTORE:
      state = wsNormal;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      state = wsMinimized;
      break;
    case SW_SHOWMAXIMIZED:
      state = wsMaximized;
      break;
    default:
      break;
  }
  // The state is only stored (not applied) for the main form minimizing the application and for MDI forms;
  // a shown form cannot store a state without taking it.
  auto store = [form](TWindowState s) {
    if (!form->Visible()) {
      form->SetWindowState(s);
    }
  };
  // A minimized main form is left normal, and SC_MINIMIZE is posted to the application window
  // instead.
  if (state == wsMinimized && isMain) {
    store(wsNormal);
    plat::PostMessage(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return;
  }
  if (form->FormStyle() == fsMDIChild || form->FormStyle() == fsMDIForm) {
    // MDI forms take the state only while hidden; any other form takes it at once.
    store(state);
  } else {
    form->SetWindowState(state);
  }
  if (form->HandleAllocated()) {
    // Paints the window at once after its state has changed.
    plat::UpdateWindow(form->WindowHandle());
  }
}

void TFormPlacement::ResetMaxPosition() {
  TCustomForm* form = OwnerForm();
  // Skipped when limits are set, when resizing is prevented, when there is no window, or while
  // loading.
  if (form == nullptr || !form->HandleAllocated() || IsLoading() || fPreventResize ||
      !fMinMaxInfo->DefaultMinMaxInfo()) {
    return;
  }
  int cx = 0;
  int cy = 0;
  // This is the edge width of the border style; bsNone has none, so the max position becomes 0,0.
  switch (form->BorderStyle()) {
    case bsSingle:
    case bsToolWindow:
      cx = plat::GetSystemMetrics(SM_CXBORDER);
      cy = plat::GetSystemMetrics(SM_CYBORDER);
      break;
    case bsSizeable:
    case bsSizeToolWin:
      cx = plat::GetSystemMetrics(SM_CXFRAME);
      cy = plat::GetSystemMetrics(SM_CYFRAME);
      break;
    case bsDialog:
      cx = plat::GetSystemMetrics(SM_CXDLGFRAME);
      cy = plat::GetSystemMetrics(SM_CYDLGFRAME);
      break;
    case bsNone:
      break;
  }
  HWND window = form->WindowHandle();
  WINDOWPLACEMENT placement;
  plat::GetWindowPlacement(window, placement);
  // For example, a sizeable frame of 4 pixels gives ptMaxPosition -4,-4, so a maximized window's
  // frame lies just outside the screen's top-left.
  placement.ptMaxPosition = POINT{-cx, -cy};
  if (!plat::IsWindowVisible(window)) {
    placement.showCmd = SW_HIDE;
  }
  plat::SetWindowPlacement(window, placement);
}

// ---- Limits and resizing --------------------------------------------------------------------------------

void TFormPlacement::LimitsChanged() {
  ResetMaxPosition();
  // Loaded calls UpdateHook itself once loading ends.
  if (!IsLoading()) {
    UpdateHook();
  }
}

void TFormPlacement::UpdateHook() {
  TCustomForm* form = OwnerForm();
  // The form is hooked only at run time, and only when a limit is set or resizing is prevented;
  // otherwise the hook is detached.
  const bool watch =
      (!fMinMaxInfo->DefaultMinMaxInfo() || fPreventResize) && form != nullptr && !IsDesigning();
  fHook->SetWinControl(watch ? form : nullptr);
}

void TFormPlacement::SetPreventResize(bool value) {
  // Without a form owner the value is ignored and stays as it was.
  if (OwnerForm() == nullptr || value == fPreventResize) {
    return;
  }
  fPreventResize = value;
  ResetMaxPosition();
  if (!IsLoading()) {
    ApplyPreventResize();  // a form being read applies it once loaded, with its designed border icons
  }
}

void TFormPlacement::ApplyPreventResize() {
  TCustomForm* form = OwnerForm();
  if (form == nullptr || IsDesigning()) {
    return;
  }
  if (fPreventResize) {
    // Taken anew when prevention is turned on, so turning it off gives back the icon the form had.
    fHadMaximize = form->BorderIcons().Contains(biMaximize);
  }
  const bool active = fActive;
  // fActive is off while the icons change, so OwnerShow, OwnerCloseQuery and OwnerDestroy reached
  // meanwhile neither save nor restore; it is put back also on failure.
  fActive = false;
  TBorderIcons icons = form->BorderIcons();
  // Maximize stays off while resizing is prevented, for a form that had no maximize icon, and for
  // dialogs.
  if (fPreventResize || !fHadMaximize || form->BorderStyle() == bsDialog) {
    icons.Exclude(biMaximize);
  } else {
    icons.Include(biMaximize);
  }
  try {
    form->SetBorderIcons(icons);
  } catch (...) {
    fActive = active;
    throw;
  }
  fActive = active;
  if (!IsLoading()) {
    UpdateHook();
  }
}

void TFormPlacement::HookAfterMessage(TMessage& msg) {
  TCustomForm* form = OwnerForm();
  if (fPreventResize && form != nullptr) {
    switch (msg.msg) {
      case WM_GETMINMAXINFO:
        // Both track sizes equal the current size, so the user can drag the form neither larger
        // nor smaller; skipped while the window is hidden.
        if (form->HandleAllocated() && plat::IsWindowVisible(form->WindowHandle())) {
          auto* info = reinterpret_cast<MINMAXINFO*>(msg.lParam);
          info->ptMinTrackSize = POINT{form->Width(), form->Height()};
          info->ptMaxTrackSize = POINT{form->Width(), form->Height()};
          msg.result = 1;
        }
        break;
      case WM_NCHITTEST:
        // Border hits from HTLEFT through HTBOTTOMRIGHT become HTNOWHERE, so the edges offer no
        // sizing.
        if (msg.result >= HTLEFT && msg.result <= HTBOTTOMRIGHT) {
          msg.result = HTNOWHERE;
        }
        break;
      case WM_INITMENUPOPUP:
        // A nonzero high word of lParam marks the window menu; the form's menu sees the popup
        // first, and then Size and Maximize are greyed.
        if (HIWORD(static_cast<std::uintptr_t>(msg.lParam)) != 0) {
          const auto menu = static_cast<plat::HMENU>(msg.wParam);
          if (form->Menu() != nullptr) {
            form->Menu()->DispatchPopup(menu);
          }
          plat::EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
          plat::EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
          msg.result = 1;
        }
        break;
      default:
        break;
    }
    // While resizing is prevented, the limits are not applied.
    return;
  }
  if (msg.msg == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(msg.lParam);
    // Set limits replace the system's fields; with none, the maximized window goes to 0,0.
    if (!fMinMaxInfo->DefaultMinMaxInfo()) {
      fMinMaxInfo->ApplyTo(*info);
    } else {
      info->ptMaxPosition = POINT{0, 0};
    }
    msg.result = 1;
  }
}
