// Menus of forms and controls: trees of TMenuItem under a TMainMenu (a form's menu bar, its `Menu`) or a
// TPopupMenu (a control's context menu, or one a button drops down), and the short-cut codes of keys.
//
// Every item that has sub-items holds a pop-up menu of the window layer (platform/window/Menu.h) with one
// entry per sub-item; an item whose caption, state or sub-items change rebuilds its parent's entries in
// place, so a menu that is being shown takes the change at once (an item's OnClick run for the
// drop-down it owns may enable or disable the drop-down's items just before it shows). Commands come back
// as WM_COMMAND, to the form for its main menu and to a hidden window of the framework for pop-up menus:
// DispatchCommand fires the chosen item's OnClick, once the menu has closed. WM_INITMENUPOPUP becomes,
// through DispatchPopup, the OnClick of the item whose drop-down is about to show.
//
// In form resources the items are nested objects of their menu and of each other:
//   object MainMenu1: TMainMenu
//     object File1: TMenuItem
//       Caption = '&File'
//       object Exit1: TMenuItem
//         Caption = 'E&xit'
//         OnClick = Exit1Click
//       end
//     end
//   end
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/classes/Component.h"
#include "framework/controls/Controls.h"
#include "platform/window/Menu.h"

OSTWICK_ENUM(TPopupAlignment, paLeft, paRight, paCenter)

// A key with its shift state in one number: the virtual-key code in the low byte, scShift, scCtrl and
// scAlt above it (Alt+Down is $8028).
using TShortCut = std::uint16_t;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
// 0 for a key code above one byte.
TShortCut ShortCut(WORD key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift);

class TMenu;

class TMenuItem : public TComponent {
  OSTWICK_CLASS(TMenuItem, TComponent)

 public:
  explicit TMenuItem(TComponent* owner);
  // Leaves its parent and frees its sub-items.
  ~TMenuItem() override;
  static void Publish(Publisher<TMenuItem>& p);

  // "&" marks the access letter ("&&" shows "&"); "-" makes the item a separator line.
  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& caption);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled);
  bool IsLine() const { return fCaption == "-"; }

  // ---- Sub-items ----
  int Count() const { return static_cast<int>(fItems.size()); }
  // EListError for an index outside 0..Count-1.
  TMenuItem* Items(int index) const;
  // Adds (or inserts before index) an item that has no parent yet; EMenuError otherwise.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the item at index out of this one (it is not freed).
  void Delete(int index);
  void Remove(TMenuItem* item);
  // Frees every sub-item.
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return fParent; }
  // The position in the parent, -1 without one.
  int MenuIndex() const { return fParent ? fParent->IndexOf(this) : -1; }
  // The menu the item belongs to, or null.
  TMenu* GetParentMenu() const;

  // The identifier WM_COMMAND carries for this item.
  WORD Command() const { return fCommand; }
  // The pop-up menu of the sub-items, made on first use.
  plat::HMENU Handle();
  bool HandleAllocated() const { return fHandle != 0 && plat::IsMenu(fHandle); }
  // The item found by command (this one or a descendant), or by the handle of its pop-up menu.
  TMenuItem* Find(WORD command);
  TMenuItem* FindByHandle(plat::HMENU handle);

  // Fires OnClick when the item is enabled.
  virtual void Click();
  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

 private:
  friend class TMenu;
  // The entry this item makes in its parent's menu.
  void AppendTo(plat::HMENU menu);
  void Populate();
  void RebuildHandle();
  void DestroyHandle();
  // Tells the parent that this item's entry changed.
  void Changed();
  void SubItemsChanged();

  std::string fCaption;
  bool fEnabled = true;
  std::vector<TMenuItem*> fItems;
  TMenuItem* fParent = nullptr;
  TMenu* fMenu = nullptr;  // set on a menu's root item
  plat::HMENU fHandle = 0;
  WORD fCommand = 0;
};

class TMenu : public TComponent {
  OSTWICK_CLASS(TMenu, TComponent)

 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  // The root item: its sub-items are the menu's items.
  TMenuItem* Items() const { return fItems; }
  plat::HMENU Handle() { return fItems->Handle(); }
  // WM_COMMAND: the OnClick of the item with this identifier; false when the menu has none.
  bool DispatchCommand(WORD command);
  // WM_INITMENUPOPUP: the OnClick of the item whose drop-down this is; false when the menu has none.
  bool DispatchPopup(plat::HMENU menu);
  TMenuItem* FindItem(WORD command) const { return fItems->Find(command); }

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

 protected:
  friend class TMenuItem;
  // A menu bar or a pop-up menu for the root item.
  virtual plat::HMENU CreateMenuHandle() = 0;

 private:
  TMenuItem* fItems = nullptr;
};

// A form's menu bar (TCustomForm::SetMenu).
class TMainMenu : public TMenu {
  OSTWICK_CLASS(TMainMenu, TMenu)

 public:
  explicit TMainMenu(TComponent* owner);

 protected:
  plat::HMENU CreateMenuHandle() override { return plat::CreateMenu(); }
};

// A menu that pops up at a screen point: a control's context menu when it is the control's PopupMenu
// and AutoPopup is on (a right click, Shift+F10 or the menu key), or shown by Popup.
class TPopupMenu : public TMenu {
  OSTWICK_CLASS(TPopupMenu, TMenu)

 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  static void Publish(Publisher<TPopupMenu>& p);

  TPopupAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TPopupAlignment alignment) { fAlignment = alignment; }
  bool AutoPopup() const { return fAutoPopup; }
  void SetAutoPopup(bool autoPopup) { fAutoPopup = autoPopup; }
  // The control the menu was last shown for.
  TComponent* PopupComponent() const { return fPopupComponent; }
  void SetPopupComponent(TComponent* component);
  // Shows the menu with its left edge, centre or right edge (Alignment) at the screen point and returns
  // when it closes; the chosen item's OnClick runs after that, from the message loop. Without a display
  // it returns at once with nothing chosen.
  virtual void Popup(int x, int y);

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  plat::HMENU CreateMenuHandle() override { return plat::CreatePopupMenu(); }

 private:
  TPopupAlignment fAlignment = paLeft;
  bool fAutoPopup = true;
  TComponent* fPopupComponent = nullptr;
};

OSTWICK_EXCEPTION_CLASS(EMenuError, Exception);

// WM_CONTEXTMENU for a windowed control: pops up the menu of the graphic child under the point, else the
// control's own, when it has one with AutoPopup (PopupComponent is set to that control). True when a menu
// was shown.
bool HandleContextMenu(TWinControl* control, TMessage& message);

// Registers the menu classes for form resources.
void RegisterMenus();
