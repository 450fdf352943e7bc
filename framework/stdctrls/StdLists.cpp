// TListControlStrings, TCustomListBox and TComboBox over the "LISTBOX" and "COMBOBOX" classes.
#include <algorithm>

#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/Lists.h"
#include "platform/controls/StdControls.h"
#include "platform/core/Ascii.h"
#include "platform/window/ControlTypes.h"

namespace {

// The order LBS_SORT and CBS_SORT keep.
bool LessNoCase(const std::string& a, const std::string& b) {
  // Compares character by character after AsciiUpper, so case is ignored and a shorter prefix
  // sorts first ("ab" comes before "ABC"). Strings that differ only in case are never less than
  // each other in either direction.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return plat::AsciiUpper(x) < plat::AsciiUpper(y);
  });
}

// The list box message set, listed in the same field order as the combo box set below, so one
// TListControlStrings implementation can drive either control through fMessages.
constexpr TListControlStrings::Messages kListBoxMessages{plat::LB_INSERTSTRING, plat::LB_DELETESTRING,
                                                         plat::LB_RESETCONTENT, plat::LB_SETITEMDATA,
                                                         plat::LB_GETCURSEL,    plat::LB_SETCURSEL};
// The same layout as kListBoxMessages, holding the combo box equivalents of each message.
constexpr TListControlStrings::Messages kComboBoxMessages{plat::CB_INSERTSTRING, plat::CB_DELETESTRING,
                                                          plat::CB_RESETCONTENT, plat::CB_SETITEMDATA,
                                                          plat::CB_GETCURSEL,    plat::CB_SETCURSEL};

}  // namespace

// Turns each ODS_ bit present in itemState into its flag and ignores unknown bits. For example,
// ODS_SELECTED | ODS_FOCUS yields {odSelected, odFocused}.
TOwnerDrawState OwnerDrawState(UINT itemState) {
  TOwnerDrawState state;
  static const std::pair<UINT, TOwnerDrawStateFlag> kFlags[] = {
      {ODS_SELECTED, odSelected}, {ODS_GRAYED, odGrayed}, {ODS_DISABLED, odDisabled},
      {ODS_CHECKED, odChecked},   {ODS_FOCUS, odFocused}, {ODS_DEFAULT, odDefault}};
  for (const auto& [bit, flag] : kFlags) {
    if (itemState & bit) {
      state.Include(flag);
    }
  }
  return state;
}

// ---- TListControlStrings --------------------------------------------------------------------------------

HWND TListControlStrings::Window() const {
  // Returns null while the control has no handle. Mutators then change only fItems, and FillWindow
  // copies the cache into the window once it exists.
  return fControl->HandleAllocated() ? fControl->WindowHandle() : nullptr;
}

// Valid indexes run from 0 to count - 1. Anything outside that range, including any index on an
// empty list, goes to Error.
void TListControlStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) {
    Error("List index out of bounds (%d)", index);
  }
}

const std::string& TListControlStrings::Get(int index) const {
  CheckIndex(index, Count());
  return fItems[static_cast<std::size_t>(index)].text;
}

void* TListControlStrings::GetObject(int index) const {
  CheckIndex(index, Count());
  return fItems[static_cast<std::size_t>(index)].object;
}

// Stores the pointer in the cache first, then mirrors it as the window item's data so both stay in
// step.
void TListControlStrings::PutObject(int index, void* object) {
  CheckIndex(index, Count());
  fItems[static_cast<std::size_t>(index)].object = object;
  if (HWND h = Window()) {
    plat::SendMessage(h, fMessages.setData, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
  }
}

// The window gets no direct text change. The item is removed and reinserted at the same index,
// then its data and the previously read selection are put back.
void TListControlStrings::Put(int index, const std::string& s) {
  CheckIndex(index, Count());
  HWND h = Window();
  // Without a window, -1 is stored here and never used, because every later send is guarded by the
  // same null check.
  const LRESULT selected = h != nullptr ? plat::SendMessage(h, fMessages.getSel, 0, 0) : -1;
  // The object is read before the entry changes so the reinserted window item keeps its data
  // pointer.
  void* object = GetObject(index);
  Changing();
  fItems[static_cast<std::size_t>(index)].text = s;
  if (h != nullptr) {
    plat::SendMessage(h, fMessages.remove, static_cast<WPARAM>(index), 0);
    plat::SendMessage(h, fMessages.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
    plat::SendMessage(h, fMessages.setData, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
    plat::SendMessage(h, fMessages.setSel, static_cast<WPARAM>(selected), 0);
  }
  Changed();
}

// Unsorted lists append at Count(). Sorted lists use upper_bound, so the new string goes after any
// case-insensitive equals. Example: with "a", "B", "c", adding "b" returns index 2, after "B". The
// chosen index is returned.
int TListControlStrings::Add(const std::string& s) {
  int index = Count();
  if (fSorted) {
    auto at = std::upper_bound(fItems.begin(), fItems.end(), s, [](const std::string& text, const Entry& e) {
      return LessNoCase(text, e.text);
    });
    index = static_cast<int>(at - fItems.begin());
  }
  Insert(index, s);
  return index;
}

void TListControlStrings::Insert(int index, const std::string& s) {
  // Unlike CheckIndex, this allows index == Count(), which appends to the end.
  if (index < 0 || index > Count()) {
    Error("List index out of bounds (%d)", index);
  }
  Changing();
  // New entries always start with a null object pointer.
  fItems.insert(fItems.begin() + index, Entry{s, nullptr});
  if (HWND h = Window()) {
    plat::SendMessage(h, fMessages.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
  }
  Changed();
}

void TListControlStrings::Delete(int index) {
  CheckIndex(index, Count());
  Changing();
  fItems.erase(fItems.begin() + index);
  if (HWND h = Window()) {
    plat::SendMessage(h, fMessages.remove, static_cast<WPARAM>(index), 0);
  }
  Changed();
}

void TListControlStrings::Clear() {
  Changing();
  fItems.clear();
  if (HWND h = Window()) {
    plat::SendMessage(h, fMessages.reset, 0, 0);
  }
  Changed();
}

// Switching sorting off keeps the current order and raises no Changing/Changed. Switching it on
// stable-sorts, so entries equal ignoring case keep their relative order, then refills the window.
void TListControlStrings::SetSorted(bool sorted) {
  if (fSorted == sorted) {
    return;
  }
  fSorted = sorted;
  if (sorted) {
    Changing();
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const Entry& a, const Entry& b) { return LessNoCase(a.text, b.text); });
    FillWindow();
    Changed();
  }
}

// Rebuilds the window from the cache: reset, then insert each text and its data in cache order. It
// does nothing while there is no handle. Both CreateHandle methods call it.
void TListControlStrings::FillWindow() {
  HWND h = Window();
  if (h == nullptr) {
    return;
  }
  plat::SendMessage(h, fMessages.reset, 0, 0);
  for (std::size_t i = 0; i < fItems.size(); ++i) {
    plat::SendMessage(h, fMessages.insert, i, reinterpret_cast<LPARAM>(fItems[i].text.c_str()));
    plat::SendMessage(h, fMessages.setData, i, reinterpret_cast<LPARAM>(fItems[i].object));
  }
}

// ---- TCustomListBox -------------------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner),
      fItems(std::make_unique<TListControlStrings>(this, kListBoxMessages)),
      fCanvas(std::make_unique<TControlCanvas>()) {
  fControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
  // With csSetCaption removed, the list box ends up with only csDoubleClicks and csOpaque.
  fControlStyle.Exclude(csSetCaption);
  fCanvas->SetControl(this);
  fWidth = 121;
  fHeight = 97;
  fColor = clWindow;
  SetTabStop(true);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "LISTBOX";
  params.Style |= WS_VSCROLL | plat::LBS_NOTIFY | plat::LBS_HASSTRINGS | plat::LBS_NOINTEGRALHEIGHT;
  // LBS_SORT is added only when the cached list is sorted, which keeps the window's order and the
  // cache's order alike.
  if (Sorted()) {
    params.Style |= plat::LBS_SORT;
  }
  if (fStyle == lbOwnerDrawFixed) {
    params.Style |= plat::LBS_OWNERDRAWFIXED;
  }
  // bsSingle gives either a client edge (new-style 3D) or a plain WS_BORDER. Any other border
  // style gets neither.
  if (fBorderStyle == bsSingle) {
    if (NewStyleControls && Ctl3D()) {
      params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      params.Style |= WS_BORDER;
    }
  }
}

// Items are filled before the selection and top index are applied, because both of those refer to
// items that must already be in the window.
void TCustomListBox::CreateHandle() {
  TWinControl::CreateHandle();
  HWND h = WindowHandle();
  fItems->FillWindow();
  if (fStyle == lbOwnerDrawFixed) {
    plat::SendMessage(h, plat::LB_SETITEMHEIGHT, 0, fItemHeight);
  }
  plat::SendMessage(h, plat::LB_SETCURSEL, static_cast<WPARAM>(fItemIndex), 0);
  plat::SendMessage(h, plat::LB_SETTOPINDEX, static_cast<WPARAM>(fTopIndex), 0);
}

// Saves the window's selection and scroll position before it goes away. CreateHandle then restores
// them when RecreateWnd rebuilds the window after a style, sort or border change.
void TCustomListBox::DestroyWnd() {
  if (HandleAllocated()) {
    fItemIndex = ItemIndex();
    fTopIndex = TopIndex();
  }
  TWinControl::DestroyWnd();
}

int TCustomListBox::ItemIndex() const {
  if (!HandleAllocated()) {
    return fItemIndex;
  }
  return static_cast<int>(plat::SendMessage(WindowHandle(), plat::LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int index) {
  // Out-of-range indexes become -1, meaning no selection. Example: index 5 with 3 items gives -1.
  fItemIndex = index >= 0 && index < fItems->Count() ? index : -1;
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::LB_SETCURSEL, static_cast<WPARAM>(fItemIndex), 0);
  }
}

int TCustomListBox::TopIndex() const {
  return HandleAllocated() ? static_cast<int>(plat::SendMessage(WindowHandle(), plat::LB_GETTOPINDEX, 0, 0))
                           : fTopIndex;
}

void TCustomListBox::SetTopIndex(int index) {
  // Negative top indexes are clamped to 0.
  fTopIndex = std::max(0, index);
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::LB_SETTOPINDEX, static_cast<WPARAM>(fTopIndex), 0);
  }
}

int TCustomListBox::ItemHeight() const {
  // Only the standard style asks the window for its height. Owner-draw styles, or no handle,
  // report the stored value.
  if (HandleAllocated() && fStyle == lbStandard) {
    return static_cast<int>(plat::SendMessage(WindowHandle(), plat::LB_GETITEMHEIGHT, 0, 0));
  }
  return fItemHeight;
}

void TCustomListBox::SetItemHeight(int height) {
  // Heights outside 1..255 are silently ignored and the previous value is kept.
  if (height < 1 || height > 255) {
    return;
  }
  fItemHeight = height;
  // The window is told only in owner-draw fixed style; otherwise the value just waits for
  // CreateHandle.
  if (HandleAllocated() && fStyle == lbOwnerDrawFixed) {
    plat::SendMessage(WindowHandle(), plat::LB_SETITEMHEIGHT, 0, height);
  }
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
  if (fStyle != style) {
    fStyle = style;
    RecreateWnd();
  }
}

// Reorders the cache and then recreates the window so that the LBS_SORT style matches.
// CreateHandle refills the items in their new order.
void TCustomListBox::SetSorted(bool sorted) {
  if (Sorted() != sorted) {
    fItems->SetSorted(sorted);
    RecreateWnd();
  }
}

void TCustomListBox::SetBorderStyle(TFormBorderStyle style) {
  if (fBorderStyle != style) {
    fBorderStyle = style;
    RecreateWnd();
  }
}

int TCustomListBox::ItemAtPos(POINT p) const {
  if (!HandleAllocated()) {
    return -1;
  }
  const LRESULT answer = plat::SendMessage(WindowHandle(), plat::LB_ITEMFROMPOINT, 0,
                                           MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  // A nonzero high word in the answer means the point lies outside the client area, so -1 is
  // returned. Otherwise the low word is the item index. Coordinates are cut to 16 bits on the way
  // in.
  return HIWORD(static_cast<std::uintptr_t>(answer)) != 0 ? -1 : LOWORD(static_cast<std::uintptr_t>(answer));
}

RECT TCustomListBox::ItemRect(int index) const {
  // Without a handle the rectangle stays all zeros.
  RECT r{0, 0, 0, 0};
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::LB_GETITEMRECT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&r));
  }
  return r;
}

void TCustomListBox::DrawItem(int index, RECT rect, TOwnerDrawState state) {
  // A handler replaces the default drawing completely. The default fills with the brush prepared
  // by DrawItemMessage and writes the text 2 pixels in.
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  fCanvas->FillRect(rect);
  // An item id outside the list draws only the background.
  if (index >= 0 && index < fItems->Count()) {
    fCanvas->TextOut(rect.left + 2, rect.top, fItems->Strings(index));
  }
}

void TCustomListBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) {
    OnMeasureItem(this, index, height);
  }
}

void TCustomListBox::DrawItemMessage(TMessage& m) {
  const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
  const TOwnerDrawState state = OwnerDrawState(item.itemState);
  // The scope lends the message's device context to the canvas only for this call.
  TCanvasHandleScope lent(*fCanvas, item.hDC);
  fCanvas->Font()->Assign(Font());
  fCanvas->Brush()->SetStyle(bsSolid);
  // Colors are set before DrawItem so both a handler and the default drawing start from the
  // selection colors.
  if (state.Contains(odSelected)) {
    fCanvas->Brush()->SetColor(clHighlight);
    fCanvas->Font()->SetColor(clHighlightText);
  } else {
    fCanvas->Brush()->SetColor(Color());
  }
  DrawItem(static_cast<int>(item.itemID), item.rcItem, state);
  // The focus rectangle is drawn after the item, even when a handler did the drawing.
  if (state.Contains(odFocused)) {
    fCanvas->DrawFocusRect(item.rcItem);
  }
  m.result = 1;
}

void TCustomListBox::WndProc(TMessage& m) {
  switch (m.msg) {
    case CN_COMMAND:
      // Only selection changes and double clicks raise events. Every CN_COMMAND returns without
      // reaching TWinControl::WndProc.
      switch (HIWORD(m.wParam)) {
        case plat::LBN_SELCHANGE:
          Click();
          break;
        case plat::LBN_DBLCLK:
          DblClick();
          break;
        default:
          break;
      }
      return;
    case CN_DRAWITEM:
      DrawItemMessage(m);
      return;
    case CN_MEASUREITEM: {
      auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam);
      int height = fItemHeight;
      MeasureItem(static_cast<int>(item.itemID), height);
      // The measured height is clamped to 1..255. Example: a handler answering 300 gives 255, and
      // 0 gives 1.
      item.itemHeight = static_cast<UINT>(std::clamp(height, 1, 255));
      m.result = 1;
      return;
    }
    default:
      TWinControl::WndProc(m);
  }
}

// ---- TComboBox ------------------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner), fItems(std::make_unique<TListControlStrings>(this, kComboBoxMessages)) {
  fControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  fWidth = 145;
  fHeight = 21;
  fColor = clWindow;
  SetTabStop(true);
}

TComboBox::~TComboBox() {
  // Unhooks the edit field so its procedure, which captures this, no longer runs after
  // destruction.
  ReleaseEdit();
}

// The edit field's messages stop reaching this object (its window may outlive it for a moment).
void TComboBox::ReleaseEdit() {
  // The hook is removed only when both the handle and the id are set. Both are cleared either way,
  // so calling this twice is harmless.
  if (fEdit != nullptr && fEditProc != 0) {
    plat::RemoveWindowProc(fEdit, fEditProc);
  }
  fEdit = nullptr;
  fEditProc = 0;
}

// Registers the published properties with their default values. Text and Items carry no default.
void TComboBox::Publish(Publisher<TComboBox>& p) {
  p.Property("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
  p.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
  p.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0);
  p.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false);
  p.Property("Text", &TComboBox::Text, &TComboBox::SetText);
  p.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
  p.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(-1);
  p.Event("OnChange", &TComboBox::OnChange);
  p.Event("OnDropDown", &TComboBox::OnDropDown);
}

void TComboBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "COMBOBOX";
  // Drop-down list style gets CBS_DROPDOWNLIST and every other style CBS_DROPDOWN. The border is
  // decided below regardless of any border-style setting.
  params.Style |= (fStyle == csDropDownList ? plat::CBS_DROPDOWNLIST : plat::CBS_DROPDOWN) |
                  plat::CBS_AUTOHSCROLL | plat::CBS_HASSTRINGS;
  if (Sorted()) {
    params.Style |= plat::CBS_SORT;
  }
  if (NewStyleControls && Ctl3D()) {
    params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    params.Style |= WS_BORDER;
  }
}

void TComboBox::CreateHandle() {
  TWinControl::CreateHandle();
  HWND h = WindowHandle();
  fItems->FillWindow();
  plat::SendMessage(h, plat::CB_SETMINVISIBLE, static_cast<WPARAM>(fDropDownCount), 0);
  // The edit child is looked up by its id. When it is found, its messages are routed to
  // EditMessage and the length limit is applied to it.
  fEdit = plat::GetDlgItem(h, plat::kComboEditId);
  if (fEdit != nullptr) {
    fEditProc = plat::AddWindowProc(
        fEdit, [this](HWND edit, plat::Message& m, plat::ProcId self) { EditMessage(edit, m, self); });
    plat::SendMessage(h, plat::CB_LIMITTEXT, static_cast<WPARAM>(fMaxLength), 0);
  }
  // The stored selection is applied after FillWindow, so the index refers to items that are
  // already present.
  plat::SendMessage(h, plat::CB_SETCURSEL, static_cast<WPARAM>(fItemIndex), 0);
  // A typed text (or, in a selection field, the text of the item to select) as it was set without window.
  if (fEdit != nullptr || fItemIndex < 0) {
    plat::SetWindowText(h, fText);
  }
}

void TComboBox::DestroyWnd() {
  if (HandleAllocated()) {
    // Keeps the selection across RecreateWnd. The edit hook is released before the base class
    // destroys the windows.
    fItemIndex = ItemIndex();
  }
  ReleaseEdit();
  TWinControl::DestroyWnd();
}

void TComboBox::SetTextValue(const std::string& text) {
  // Without a window, a drop-down list has no text of its own. The first item equal to text
  // ignoring case becomes the selection. Example: "Red", "Green" with text "green" gives
  // fItemIndex 1. When nothing matches, fItemIndex is left unchanged.
  if (fStyle == csDropDownList && !HandleAllocated()) {
    for (int i = 0; i < fItems->Count(); ++i) {
      // The equal sizes plus neither-is-less test together mean equal ignoring ASCII case.
      if (fItems->Strings(i).size() == text.size() && !LessNoCase(fItems->Strings(i), text) &&
          !LessNoCase(text, fItems->Strings(i))) {
        fItemIndex = i;
        break;
      }
    }
  }
  TWinControl::SetTextValue(text);
}

std::string TComboBox::GetText() const {
  if (!HandleAllocated() && fStyle == csDropDownList) {
    // With no window, a drop-down list reports the selected item's text, or an empty string when
    // nothing valid is selected.
    return fItemIndex >= 0 && fItemIndex < fItems->Count() ? fItems->Strings(fItemIndex) : std::string();
  }
  return TWinControl::GetText();
}

int TComboBox::ItemIndex() const {
  if (!HandleAllocated()) {
    return fItemIndex;
  }
  return static_cast<int>(plat::SendMessage(WindowHandle(), plat::CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
  // Clamped like the list box version. A valid selection also copies its text into fText, so
  // CreateHandle's SetWindowText shows it. With -1, fText is left as it was.
  fItemIndex = index >= 0 && index < fItems->Count() ? index : -1;
  if (fItemIndex >= 0) {
    fText = fItems->Strings(fItemIndex);
  }
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::CB_SETCURSEL, static_cast<WPARAM>(fItemIndex), 0);
  }
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  if (fStyle != style) {
    fStyle = style;
    RecreateWnd();
  }
}

void TComboBox::SetDropDownCount(int count) {
  // At least one item is always requested.
  fDropDownCount = std::max(1, count);
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::CB_SETMINVISIBLE, static_cast<WPARAM>(fDropDownCount), 0);
  }
}

bool TComboBox::DroppedDown() const {
  return HandleAllocated() && plat::SendMessage(WindowHandle(), plat::CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::SetDroppedDown(bool dropped) {
  plat::SendMessage(Handle(), plat::CB_SHOWDROPDOWN, dropped ? 1 : 0, 0);
}

void TComboBox::SetSorted(bool sorted) {
  if (Sorted() != sorted) {
    fItems->SetSorted(sorted);
    RecreateWnd();
  }
}

void TComboBox::SetMaxLength(int length) {
  // Negative lengths become 0.
  fMaxLength = std::max(0, length);
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::CB_LIMITTEXT, static_cast<WPARAM>(fMaxLength), 0);
  }
}

// The items are cleared first, then the text is emptied.
void TComboBox::Clear() {
  fItems->Clear();
  SetText("");
}

bool TComboBox::Focused() const {
  HWND focus = plat::GetFocus();
  // Focus on either the combo window or its edit child counts as focused.
  return focus != nullptr && (focus == WindowHandle() || focus == fEdit);
}

void TComboBox::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

void TComboBox::EditMessage(HWND edit, TMessage& m, plat::ProcId self) {
  switch (m.msg) {
    case WM_SETFOCUS:
      // The form is told that this control has gained focus. The message is still passed on to the
      // edit field afterwards.
      if (TCustomForm* form = GetParentForm()) {
        form->FocusControlChanged(this);
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A key handled by the control's own processing returns early, so the edit field's previous
      // procedure never sees it. Unhandled keys and all other messages fall through to
      // CallPreviousProc.
      if (DoKeyDown(m) || DialogKey(m)) {
        return;
      }
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(m)) {
        return;
      }
      break;
    case WM_CHAR:
      if (DoKeyPress(m)) {
        return;
      }
      break;
    default:
      break;
  }
  plat::CallPreviousProc(edit, self, m);
}

void TComboBox::WndProc(TMessage& m) {
  switch (m.msg) {
    case CN_COMMAND:
      switch (HIWORD(m.wParam)) {
        // A selection change raises Click and then Change. Typing raises only Change. CN_COMMAND
        // never reaches TWinControl::WndProc.
        case plat::CBN_SELCHANGE:
          Click();
          Change();
          break;
        case plat::CBN_EDITCHANGE:
          Change();
          break;
        case plat::CBN_DROPDOWN:
          if (OnDropDown) {
            OnDropDown(this);
          }
          break;
        default:
          break;
      }
      return;
    case WM_NCDESTROY:
      // The edit field, a child, is gone already.
      fEdit = nullptr;
      // Clearing both fields makes any later ReleaseEdit skip RemoveWindowProc on a window that no
      // longer exists.
      fEditProc = 0;
      TWinControl::WndProc(m);
      return;
    default:
      TWinControl::WndProc(m);
  }
}
