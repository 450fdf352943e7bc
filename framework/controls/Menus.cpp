// TMenuItem, TMenu, TMainMenu and TPopupMenu, the hidden window that takes the commands of pop-up menus,
// context menus and short-cut codes.
#include "framework/controls/Menus.h"

#include <algorithm>
#include <set>

#include "platform/dialogs/Dialogs.h"

namespace {

// Command identifiers in use; WM_COMMAND carries 16 bits, and the system's commands start at 0xF000.
constexpr WORD kFirstCommand = 1;
constexpr WORD kLastCommand = 0xEFFF;

// Identifiers held by live items; each item erases its own in its destructor, so identifiers are
// reused.
std::set<WORD>& CommandsInUse() {
  static std::set<WORD> used;
  return used;
}

// Identifiers are handed out round-robin from the one after the last given, skipping any still in
// use, and wrap from 0xEFFF back to 1. The loop makes 0xF000 tries, one more than the 0xEFFF
// identifiers, so when all are taken it throws EMenuError instead of spinning forever. Example:
// with next at 0xEFFF, 0xEFFF is tried and next becomes 1.
WORD AllocateCommand() {
  static WORD next = kFirstCommand;
  auto& used = CommandsInUse();
  for (int tries = 0; tries <= kLastCommand; ++tries) {
    WORD id = next;
    next = next >= kLastCommand ? kFirstCommand : static_cast<WORD>(next + 1);
    if (used.insert(id).second) {
      return id;
    }
  }
  throw EMenuError("Too many menu items");
}

// Every live TPopupMenu: its constructor adds it and its destructor erases it, so the window
// procedure can tell whether a menu still exists.
std::vector<TPopupMenu*>& PopupMenus() {
  static std::vector<TPopupMenu*> menus;
  return menus;
}

// The window the pop-up menus report to: WM_INITMENUPOPUP and WM_COMMAND go to the menu they concern.
HWND PopupListWindow() {
  // One hidden window is shared by all pop-up menus; it is made again when the old one no longer
  // exists.
  static HWND window = nullptr;
  if (window == nullptr || !plat::IsWindow(window)) {
    window = plat::AllocateHWnd([](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
      // A copy: a handler may free a menu.
      std::vector<TPopupMenu*> menus = PopupMenus();
      for (TPopupMenu* menu : menus) {
        // An OnClick run earlier in this loop may have freed a later menu in the copy, so each one
        // is checked against the live list before it is used.
        auto& live = PopupMenus();
        if (std::find(live.begin(), live.end(), menu) == live.end()) {
          continue;
        }
        // The first menu that knows the identifier, or the drop-down handle that WM_INITMENUPOPUP
        // carries in wParam, takes the message and the rest are not asked; every message returns
        // 0.
        if ((msg == WM_COMMAND && menu->DispatchCommand(LOWORD(wParam))) ||
            (msg == WM_INITMENUPOPUP && menu->DispatchPopup(wParam))) {
          break;
        }
      }
      return 0;
    });
  }
  return window;
}

}  // namespace

// ---- Short cuts -----------------------------------------------------------------------------------------

TShortCut ShortCut(WORD key, TShiftState shift) {
  // A key code above one byte would spill into the shift bits, so it gives scNone. Example: key
  // 0x28 with ssAlt gives 0x8028.
  if (key > 0xFF) {
    return scNone;
  }
  auto result = static_cast<TShortCut>(key);
  if (shift.Contains(ssShift)) {
    result |= scShift;
  }
  if (shift.Contains(ssCtrl)) {
    result |= scCtrl;
  }
  if (shift.Contains(ssAlt)) {
    result |= scAlt;
  }
  return result;
}

void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift) {
  // Only the three shift bits are masked off. Example: 0x6041 gives key 0x41 with ssShift and
  // ssCtrl.
  key = static_cast<WORD>(shortCut & ~(scShift | scCtrl | scAlt));
  shift = TShiftState{};
  if (shortCut & scShift) {
    shift.Include(ssShift);
  }
  if (shortCut & scCtrl) {
    shift.Include(ssCtrl);
  }
  if (shortCut & scAlt) {
    shift.Include(ssAlt);
  }
}

// ---- TMenuItem ------------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), fCommand(AllocateCommand()) {}

// The item leaves its parent first so the parent's menu drops its entry. Sub-items are popped and
// detached before Free, so their destructors do not call Remove on this item. Last, the handle is
// destroyed and the command identifier freed for reuse.
TMenuItem::~TMenuItem() {
  if (fParent != nullptr) {
    fParent->Remove(this);
  }
  while (!fItems.empty()) {
    TMenuItem* item = fItems.back();
    fItems.pop_back();
    item->fParent = nullptr;
    item->Free();
  }
  DestroyHandle();
  CommandsInUse().erase(fCommand);
}

void TMenuItem::Publish(Publisher<TMenuItem>& p) {
  p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  // Enabled is written only when false.
  p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  p.Event("OnClick", &TMenuItem::OnClick);
}

void TMenuItem::SetCaption(const std::string& caption) {
  // The parent's entries are rebuilt only when the value really changes.
  if (fCaption != caption) {
    fCaption = caption;
    Changed();
  }
}

void TMenuItem::SetEnabled(bool enabled) {
  if (fEnabled != enabled) {
    fEnabled = enabled;
    Changed();
  }
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return fItems[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

// A null or already parented item is refused. The walk up from this item rejects inserting an item
// into itself or under its own descendant, which would make a cycle. An index equal to Count
// appends.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item == nullptr || item->fParent != nullptr) {
    throw EMenuError("Menu inserted twice");
  }
  for (const TMenuItem* p = this; p != nullptr; p = p->fParent) {
    if (p == item) {
      throw EMenuError("Menu inserted into itself");
    }
  }
  if (index < 0 || index > Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  fItems.insert(fItems.begin() + index, item);
  item->fParent = this;
  SubItemsChanged();
}

// The item is not freed: the caller owns it again.
void TMenuItem::Delete(int index) {
  TMenuItem* item = Items(index);
  fItems.erase(fItems.begin() + index);
  item->fParent = nullptr;
  SubItemsChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
  int index = IndexOf(item);
  if (index < 0) {
    throw EMenuError("Sub-menu is not in menu");
  }
  Delete(index);
}

// Each Free runs the destructor, which removes the item from this parent; that removal is what
// shrinks fItems and ends the loop.
void TMenuItem::Clear() {
  while (!fItems.empty()) {
    fItems.back()->Free();
  }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

// Only a root item has fMenu, so an item not under any menu gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->fParent != nullptr) {
    item = item->fParent;
  }
  return item->fMenu;
}

plat::HMENU TMenuItem::Handle() {
  // HandleAllocated also checks IsMenu, so a handle destroyed elsewhere counts as none. A root
  // item asks its menu (bar or pop-up); others make a pop-up.
  if (!HandleAllocated()) {
    // A handle the window layer destroyed (with the window whose bar it was) is made anew.
    fHandle = fMenu != nullptr ? fMenu->CreateMenuHandle() : plat::CreatePopupMenu();
    Populate();
  }
  return fHandle;
}

void TMenuItem::AppendTo(plat::HMENU menu) {
  if (IsLine()) {
    plat::AppendMenu(menu, MF_SEPARATOR, 0, "");
    return;
  }
  UINT state = fEnabled ? MF_ENABLED : MF_GRAYED;
  if (!fItems.empty()) {
    // Handle() makes the sub-item's pop-up on demand, which in turn populates that item's own
    // sub-items.
    plat::AppendMenu(menu, MF_POPUP | state, Handle(), fCaption);
  } else {
    plat::AppendMenu(menu, MF_STRING | state, fCommand, fCaption);
  }
}

void TMenuItem::Populate() {
  for (TMenuItem* item : fItems) {
    item->AppendTo(fHandle);
  }
}

void TMenuItem::RebuildHandle() {
  // Without a handle nothing needs rebuilding: Populate runs when the handle is first made.
  if (!HandleAllocated()) {
    return;
  }
  // The entries are taken out, not deleted: the sub-items' own menus stay theirs.
  while (plat::GetMenuItemCount(fHandle) > 0) {
    plat::RemoveMenu(fHandle, 0, MF_BYPOSITION);
  }
  Populate();
}

void TMenuItem::DestroyHandle() {
  if (!HandleAllocated()) {
    fHandle = 0;
    return;
  }
  // Entries are removed before DestroyMenu because destroying a menu also destroys the pop-ups
  // attached to it, which belong to the sub-items.
  while (plat::GetMenuItemCount(fHandle) > 0) {
    plat::RemoveMenu(fHandle, 0, MF_BYPOSITION);
  }
  plat::DestroyMenu(fHandle);
  fHandle = 0;
}

// A root item has no parent, so its changes reach no menu.
void TMenuItem::Changed() {
  if (fParent != nullptr) {
    fParent->RebuildHandle();
  }
}

void TMenuItem::SubItemsChanged() {
  // Changed runs first, so the parent's rebuild replaces the MF_POPUP entry before this handle is
  // destroyed. A root item keeps its handle even when empty.
  if (fItems.empty() && fMenu == nullptr) {
    // A command again: its parent's entry no longer points at a sub-menu, which can go.
    Changed();
    DestroyHandle();
    return;
  }
  RebuildHandle();
  Changed();
}

TMenuItem* TMenuItem::Find(WORD command) {
  // The root item is skipped because it also holds an allocated identifier. The search is
  // depth-first and returns the first match.
  if (fCommand == command && fMenu == nullptr) {
    return this;
  }
  for (TMenuItem* item : fItems) {
    if (TMenuItem* found = item->Find(command)) {
      return found;
    }
  }
  return nullptr;
}

TMenuItem* TMenuItem::FindByHandle(plat::HMENU handle) {
  // The zero test keeps items without a pop-up from matching a null handle.
  if (fHandle != 0 && fHandle == handle) {
    return this;
  }
  for (TMenuItem* item : fItems) {
    if (TMenuItem* found = item->FindByHandle(handle)) {
      return found;
    }
  }
  return nullptr;
}

void TMenuItem::Click() {
  // A disabled item, or one without OnClick, does nothing, yet DispatchCommand still reports the
  // command as taken.
  if (fEnabled && OnClick) {
    OnClick(this);
  }
}

TComponent* TMenuItem::GetParentComponent() const {
  // Items directly under a menu's root name the menu as their parent, as form resources nest them.
  if (fParent != nullptr && fParent->fMenu != nullptr) {
    return fParent->fMenu;
  }
  return fParent;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
  if (fParent != nullptr) {
    fParent->Remove(this);
  }
  // A parent that is neither a menu nor an item leaves the item without a parent.
  if (auto* menu = ClassCast<TMenu>(parent)) {
    menu->Items()->Add(this);
  } else if (auto* item = ClassCast<TMenuItem>(parent)) {
    item->Add(this);
  }
}

void TMenuItem::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TMenuItem* item : fItems) {
    // Only items owned by root are handed to proc as children.
    if (item->Owner() == root) {
      proc(item);
    }
  }
}

// ---- TMenu ----------------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner) {
  // The root item has no owner; the menu frees it in its destructor.
  fItems = new TMenuItem(nullptr);
  fItems->fMenu = this;
}

TMenu::~TMenu() {
  TMenuItem* items = fItems;
  // fItems is cleared before the tree is freed, so DispatchCommand and DispatchPopup find nothing
  // meanwhile.
  fItems = nullptr;
  items->Free();
}

bool TMenu::DispatchCommand(WORD command) {
  TMenuItem* item = fItems != nullptr ? fItems->Find(command) : nullptr;
  if (item == nullptr) {
    return false;
  }
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(plat::HMENU menu) {
  TMenuItem* item = fItems != nullptr ? fItems->FindByHandle(menu) : nullptr;
  if (item == nullptr) {
    return false;
  }
  item->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& proc, TComponent* root) {
  fItems->GetChildren(proc, root);
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

// ---- TPopupMenu -----------------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {
  PopupMenus().push_back(this);
}

TPopupMenu::~TPopupMenu() {
  std::erase(PopupMenus(), this);
}

void TPopupMenu::Publish(Publisher<TPopupMenu>& p) {
  p.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  p.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
}

void TPopupMenu::SetPopupComponent(TComponent* component) {
  // The free notification moves from the old component to the new one, so Notification clears
  // fPopupComponent when that component is freed.
  if (fPopupComponent != nullptr && fPopupComponent != component) {
    fPopupComponent->RemoveFreeNotification(this);
  }
  fPopupComponent = component;
  if (component != nullptr) {
    component->FreeNotification(this);
  }
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation == opRemove && component == fPopupComponent) {
    fPopupComponent = nullptr;
  }
}

void TPopupMenu::Popup(int x, int y) {
  // The handle is made even when nothing is shown.
  plat::HMENU menu = Handle();
  if (plat::DialogsAreHeadless()) {
    return;  // nobody can choose: the menu closes at once
  }
  // Indexed by fAlignment in the order paLeft, paRight, paCenter. Either mouse button may choose,
  // and PopupListWindow as owner routes the command to DispatchCommand.
  static constexpr UINT kAlign[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  plat::TrackPopupMenu(menu, kAlign[fAlignment] | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, x, y, 0,
                       PopupListWindow());
}

// ---- Context menus --------------------------------------------------------------------------------------

namespace {

TPopupMenu* AutoPopupMenu(const TControl* control) {
  auto* menu = ClassCast<TPopupMenu>(control->PopupMenu());
  // Null when the control has no menu, the menu is not a TPopupMenu, or AutoPopup is off.
  return menu != nullptr && menu->AutoPopup() ? menu : nullptr;
}

}  // namespace

bool HandleContextMenu(TWinControl* control, TMessage& m) {
  // lParam -1 means the keyboard asked; the menu then opens at the control's client origin.
  // Otherwise lParam packs screen coordinates, and the short casts keep negative ones.
  const bool keyboard = m.lParam == -1;
  POINT screen = keyboard ? control->ClientToScreen(POINT{0, 0})
                          : POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
                                  static_cast<short>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
  TControl* target = control;
  if (!keyboard) {
    // Only for a mouse click does the child under the point take over, and only when it has an
    // auto-popup menu.
    TControl* child = control->ControlAtPos(control->ScreenToClient(screen));
    if (child != nullptr && AutoPopupMenu(child) != nullptr) {
      target = child;
    }
  }
  TPopupMenu* menu = AutoPopupMenu(target);
  if (menu == nullptr) {
    return false;
  }
  menu->SetPopupComponent(target);
  menu->Popup(screen.x, screen.y);
  // A result of 1 marks the message as handled.
  m.result = 1;
  return true;
}

void RegisterMenus() {
  RegisterClass<TMenuItem>();
  RegisterClass<TMainMenu>();
  RegisterClass<TPopupMenu>();
}
