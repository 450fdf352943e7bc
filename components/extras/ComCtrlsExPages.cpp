// TPageExControl, TTabExSheet and TFloatingForm: pages on the tab control, their grips and tear-off.
#include <algorithm>
#include <cstdlib>

#include "components/extras/ComCtrlsEx.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/Dialogs.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/CommCtrl.h"

// Manages a tab control whose pages are TTabExSheet children, and lets a page be torn off into a
// floating window and docked back. The control keeps its sheets in fPages in page order. A sheet
// has a tab only while fTabShowing is set, and its tab index counts the showing sheets before it.
// Reparenting a sheet onto a control calls InsertPage, and moving it away calls RemovePage.
// Dragging a sheet's grip past a threshold draws a screen outline; on release FloatPage moves the
// sheet into a TFloatingForm and records its home in fHomeControl and fFloated. Closing that
// window calls DockPage, which returns the sheet and has the control reorder pages by
// StaticPageIndex.
extern const char kFloatingFormForm[];

namespace {

// Width, in client pixels, of the strip that the grip takes from a draggable sheet's client area.
constexpr int kGripBand = 7;
// Length of the grip's hot corner along its edge; only presses inside this kGripBand by
// kGripLength rectangle start a drag.
constexpr int kGripLength = 20;
// The mouse must move more than this many pixels from the press point on some axis before a drag
// begins.
constexpr int kDragThreshold = 3;

[[noreturn]] void IndexError(int index) {
  throw EListError(Format("List index out of bounds (%d)", {index}));
}

}  // namespace

// ---- TPageExControl --------------------------------------------------------------------------------------

TPageExControl::TPageExControl(TComponent* owner) : TCustomTabExControl(owner) {
  fControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
}

// Sheets can outlive the control, so their back-pointers are cleared here; otherwise their
// destructors would call RemovePage, or drop themselves from fFloated, on a destroyed control.
// Floated sheets lose their home, so docking them later returns them nowhere.
TPageExControl::~TPageExControl() {
  for (TTabExSheet* page : fPages) {
    page->fPageControl = nullptr;
    page->fTabShowing = false;
  }
  for (TTabExSheet* page : fFloated) {
    page->fHomeControl = nullptr;
  }
  fPages.clear();
  fFloated.clear();
  fActivePage = nullptr;
}

// Properties set to their Default value need not be written to the form resource.
void TPageExControl::Publish(Publisher<TPageExControl>& p) {
  p.Property("ActivePage", &TPageExControl::ActivePage, &TPageExControl::SetActivePage);
  p.Property("ButtonStyle", &TPageExControl::ButtonStyle, &TPageExControl::SetButtonStyle).Default(false);
  p.Property("FlatButtons", &TPageExControl::FlatButtons, &TPageExControl::SetFlatButtons).Default(false);
  p.Property("FlatSeperators", &TPageExControl::FlatSeperators, &TPageExControl::SetFlatSeperators)
      .Default(false);
  p.Property("HotTrack", &TPageExControl::HotTrack, &TPageExControl::SetHotTrack).Default(false);
  p.Property("Images", &TPageExControl::Images, &TPageExControl::SetImages);
  p.Property("MultiLine", &TPageExControl::MultiLine, &TPageExControl::SetMultiLine).Default(false);
  p.Property("MultiSelect", &TPageExControl::MultiSelect, &TPageExControl::SetMultiSelect).Default(false);
  p.Property("RemoveLastTab", &TPageExControl::RemoveLastTab, &TPageExControl::SetRemoveLastTab)
      .Default(false);
  p.Property("ScrollOpposite", &TPageExControl::ScrollOpposite, &TPageExControl::SetScrollOpposite)
      .Default(false);
  p.Property("TabHeight", &TPageExControl::TabHeight, &TPageExControl::SetTabHeight).Default(0);
  p.Property("TabInactiveColor", &TPageExControl::TabInactiveColor, &TPageExControl::SetTabInactiveColor,
             TypeColor())
      .Default(10789024);
  p.Property("TabInactiveFont", &TPageExControl::TabInactiveFont, &TPageExControl::SetTabInactiveFont);
  p.Property("TabPosition", &TPageExControl::TabPosition, &TPageExControl::SetTabPosition).Default(tpTopLeft);
  p.Property("TabStop", &TPageExControl::TabStop, &TPageExControl::SetTabStop).Default(true);
  p.Property("TabWidth", &TPageExControl::TabWidth, &TPageExControl::SetTabWidth).Default(0);
  p.Property("TextRotation", &TPageExControl::TextRotation, &TPageExControl::SetTextRotation)
      .Default(trHorizontal);
  p.Property("VerticalTabs", &TPageExControl::VerticalTabs, &TPageExControl::SetVerticalTabs).Default(false);
  p.Event("OnChange", static_cast<TNotifyEvent TPageExControl::*>(&TPageExControl::OnChange));
  p.Event("OnChanging", static_cast<TTabChangingEvent TPageExControl::*>(&TPageExControl::OnChanging));
  p.Event("OnDrawTab", static_cast<TDrawTabExEvent TPageExControl::*>(&TPageExControl::OnDrawTab));
  p.Event("OnFloatChange", &TPageExControl::OnFloatChange);
  p.Event("OnTabTrack", static_cast<TTabExTabTrackEvent TPageExControl::*>(&TPageExControl::OnTabTrack));
}

// Throws EListError for any index outside 0..PageCount()-1.
TTabExSheet* TPageExControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) {
    IndexError(index);
  }
  return fPages[static_cast<std::size_t>(index)];
}

// Reports only docked sheets owned by root; a floated sheet is not in fPages and is not reported.
void TPageExControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TTabExSheet* page : fPages) {
    if (page->Owner() == root) {
      proc(page);
    }
  }
}

// Ignores components that are not sheets of this control.
void TPageExControl::SetChildOrder(TComponent* child, int order) {
  if (auto* page = ClassCast<TTabExSheet>(child); page != nullptr && page->fPageControl == this) {
    page->SetPageIndex(order);
  }
}

// False only when one page is left and RemoveLastTab is off, which keeps the last tab from being
// torn off; with no pages this returns true.
bool TPageExControl::CanFloat() const {
  return !(PageCount() == 1 && !fRemoveLastTab);
}

// The new sheet goes to the end, stays hidden until it becomes active, and gets a tab only if
// TabVisible is set and it is not floating.
void TPageExControl::InsertPage(TTabExSheet* page) {
  fPages.push_back(page);
  page->fPageControl = this;
  page->SetVisible(false);
  page->UpdateTabShowing();
}

// The active page is cleared before the tab is deleted, and the tab is deleted while fPageControl
// still points here, so SetTabShowing can reach this control's tabs and UpdateActivePage can pick
// the page under the new selection.
void TPageExControl::RemovePage(TTabExSheet* page) {
  if (page == fActivePage) {
    fActivePage = nullptr;
  }
  page->SetTabShowing(false);
  fPages.erase(std::remove(fPages.begin(), fPages.end(), page), fPages.end());
  page->fPageControl = nullptr;
}

// Each tab's object is its sheet (see SetTabShowing), so the selected tab maps straight to a page;
// with no selection the active page is left as it is.
void TPageExControl::UpdateActivePage() {
  const int tab = TabIndex();
  if (tab >= 0) {
    SetActivePage(static_cast<TTabExSheet*>(Tabs()->Objects(tab)));
  }
}

// Sheets of other controls are ignored. ChangeActivePage may refuse the switch, and then
// fActivePage is not page, so the selection is not moved. Clearing the page clears the selection
// once a window handle exists.
void TPageExControl::SetActivePage(TTabExSheet* page) {
  if (page != nullptr && page->fPageControl != this) {
    return;
  }
  ChangeActivePage(page);
  if (page == nullptr) {
    if (HandleAllocated()) {
      SetTabIndex(-1);
    }
  } else if (page == fActivePage && page->TabIndex() >= 0) {
    SetTabIndex(page->TabIndex());
  }
}

// Focus is moved off the old page before anything changes; if the form keeps it there, the switch
// is abandoned. Otherwise the new page is raised and shown before the old one is hidden, focus
// follows it when it sat on the old page, and SelectFirst then moves focus into the new page's
// first control.
void TPageExControl::ChangeActivePage(TTabExSheet* page) {
  if (fActivePage == page) {
    return;
  }
  TCustomForm* form = GetParentForm();
  if (form != nullptr && fActivePage != nullptr && form->ActiveControl() != nullptr &&
      fActivePage->ContainsControl(form->ActiveControl())) {
    form->SetActiveControl(fActivePage);
    if (form->ActiveControl() != fActivePage) {
      // The focus cannot leave the old page: its tab stays selected.
      if (fActivePage->TabIndex() >= 0) {
        SetTabIndex(fActivePage->TabIndex());
      }
      return;
    }
  }
  if (page != nullptr) {
    page->BringToFront();
    page->SetVisible(true);
    if (form != nullptr && fActivePage != nullptr && form->ActiveControl() == fActivePage) {
      form->SetActiveControl(page->CanFocus() ? static_cast<TWinControl*>(page) : this);
    }
  }
  TTabExSheet* old = fActivePage;
  fActivePage = page;
  if (old != nullptr) {
    old->SetVisible(false);
  }
  if (form != nullptr && page != nullptr && form->ActiveControl() == page) {
    page->SelectFirst();
  }
}

// Syncs the active page with the new tab selection before the base class handles the change, and
// marks the form modified in the designer.
void TPageExControl::Change() {
  UpdateActivePage();
  if (ComponentState().Contains(csDesigning)) {
    if (TCustomForm* form = GetParentForm(); form != nullptr && form->Designer() != nullptr) {
      form->Designer()->Modified();
    }
  }
  TCustomTabExControl::Change();
}

// Steps around fPages with wrap-around, skipping sheets without a tab when checkTabVisible is set,
// and returns null when none qualifies. An unknown current starts the walk so the first step lands
// on an end: with 4 pages, forward starts at 3 and visits 0 first; backward starts at 0 and visits
// 3 first. The loop stops after reaching start itself, so current is returned when it is the only
// candidate.
TTabExSheet* TPageExControl::FindNextPage(TTabExSheet* current, bool goForward, bool checkTabVisible) const {
  if (fPages.empty()) {
    return nullptr;
  }
  const int count = PageCount();
  auto found = std::find(fPages.begin(), fPages.end(), current);
  int start = static_cast<int>(found - fPages.begin());
  if (found == fPages.end()) {
    start = goForward ? count - 1 : 0;
  }
  int i = start;
  do {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TTabExSheet* page = fPages[static_cast<std::size_t>(i)];
    if (!checkTabVisible || page->fTabShowing) {
      return page;
    }
  } while (i != start);
  return nullptr;
}

// CanChange can veto the switch; Change then makes the newly selected tab's sheet active.
void TPageExControl::SelectNextPage(bool goForward) {
  TTabExSheet* page = FindNextPage(fActivePage, goForward, true);
  if (page != nullptr && page != fActivePage && CanChange()) {
    SetTabIndex(page->TabIndex());
    Change();
  }
}

// Cancels the shown hint so the hint for the tracked tab, the sheet's trimmed TabHint, can appear
// in its place.
void TPageExControl::TabTracked(int index) {
  if (Application != nullptr) {
    Application->CancelHint();
  }
  if (index >= 0) {
    if (auto* page = static_cast<TTabExSheet*>(Tabs()->Objects(index))) {
      SetHint(Trim(page->fTabHint));
    }
  }
}

// Redrawing is off while the image list is swapped and each tab's image is reapplied; it is turned
// back on before any exception propagates.
void TPageExControl::RefreshImages() {
  if (!HandleAllocated()) {
    return;
  }
  plat::SendMessage(WindowHandle(), WM_SETREDRAW, 0, 0);
  try {
    plat::SendMessage(WindowHandle(), plat::TCM_SETIMAGELIST, 0,
                      reinterpret_cast<LPARAM>(Images() != nullptr ? Images()->Handle() : nullptr));
    for (TTabExSheet* page : fPages) {
      if (page->fTabVisible) {
        page->SetImageIndex(page->fImageIndex);
      }
    }
  } catch (...) {
    plat::SendMessage(WindowHandle(), WM_SETREDRAW, 1, 0);
    throw;
  }
  plat::SendMessage(WindowHandle(), WM_SETREDRAW, 1, 0);
}

// Moves each sheet in turn to the slot of the first sheet whose StaticPageIndex is at least its
// own. Example: static indices [2,0,1] become [2,0,1], then [0,2,1], then [0,1,2]. Sheets left at
// the default -1 go to the front. Image indexes of showing tabs are then reapplied.
void TPageExControl::ReorderPages() {
  for (int i = 0; i < PageCount(); ++i) {
    TTabExSheet* page = fPages[static_cast<std::size_t>(i)];
    int target = PageCount() - 1;
    for (int j = 0; j < PageCount(); ++j) {
      if (fPages[static_cast<std::size_t>(j)]->fStaticPageIndex >= page->fStaticPageIndex) {
        target = j;
        break;
      }
    }
    page->SetPageIndex(target);
  }
  for (TTabExSheet* page : fPages) {
    if (page->fTabShowing) {
      page->SetImageIndex(page->fImageIndex);
    }
  }
}

// Ctrl+Tab selects the next page and Ctrl+Shift+Tab the previous one, only while focus is on this
// control or inside it; result 1 marks the key as handled.
bool TPageExControl::DialogKey(TMessage& m) {
  if (m.wParam != VK_TAB || !HandleAllocated()) {
    return false;
  }
  const TShiftState shift = KeyboardShiftState();
  if (!shift.Contains(ssCtrl)) {
    return false;
  }
  HWND focus = plat::GetFocus();
  if (focus != WindowHandle() && !plat::IsChild(WindowHandle(), focus)) {
    return false;
  }
  SelectNextPage(!shift.Contains(ssShift));
  m.result = 1;
  return true;
}

// The float and dock notices and the image refresh are handled here and not passed to the base
// class. OnFloatChange gets 1 after a dock and 0 after a float.
void TPageExControl::WndProc(TMessage& m) {
  switch (m.msg) {
    case CM_DIALOGKEY:
      if (DialogKey(m)) {
        return;
      }
      break;
    case kTabExPageDocked:
      ReorderPages();
      if (OnFloatChange) {
        OnFloatChange(this, 1);
      }
      return;
    case kTabExPageFloated:
      if (OnFloatChange) {
        OnFloatChange(this, 0);
      }
      return;
    case kTabExRefreshImages:
      RefreshImages();
      return;
    default:
      break;
  }
  TCustomTabExControl::WndProc(m);
}

// ---- TTabExSheet: pages and tabs -------------------------------------------------------------------------

TTabExSheet::TTabExSheet(TComponent* owner) : TWinControl(owner) {
  // A sheet fills its control's client area and starts hidden; ChangeActivePage shows it when it
  // becomes active.
  fControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                csSetCaption,      csDoubleClicks, csNoDesignVisible};
  fColor = clBtnFace;
  SetAlign(alClient);
  SetVisibleSilently(false);
}

// Unhooks the sheet from its control (deleting its tab), from its home's floated list and from its
// floating window. fFloatingForm is cleared before the window is freed, and the base SetParent is
// called directly, bypassing the override that would touch page controls.
TTabExSheet::~TTabExSheet() {
  if (fPageControl != nullptr) {
    fPageControl->RemovePage(this);
  }
  if (fHomeControl != nullptr) {
    auto& floated = fHomeControl->fFloated;
    floated.erase(std::remove(floated.begin(), floated.end(), this), floated.end());
    fHomeControl = nullptr;
  }
  if (TFloatingForm* window = fFloatingForm) {
    fFloatingForm = nullptr;
    window->SetPage(nullptr);
    TWinControl::SetParent(nullptr);
    window->Free();
  }
}

// PageIndex and the bounds are not stored, since the page order and alClient layout decide them;
// StaticPageIndex is stored and sets the order after docking.
void TTabExSheet::Publish(Publisher<TTabExSheet>& p) {
  p.Property("Dragable", &TTabExSheet::Dragable, &TTabExSheet::SetDragable).Default(false);
  p.Property("GripAlign", &TTabExSheet::GripAlign, &TTabExSheet::SetGripAlign).Default(gaLeft);
  p.Property("ImageIndex", &TTabExSheet::ImageIndex, &TTabExSheet::SetImageIndex).Default(-1);
  p.Property("PageIndex", &TTabExSheet::PageIndex, &TTabExSheet::SetPageIndex).Stored(false);
  p.Property("StaticPageIndex", &TTabExSheet::StaticPageIndex, &TTabExSheet::SetStaticPageIndex).Default(-1);
  p.Property("TabHint", &TTabExSheet::TabHint, &TTabExSheet::SetTabHint);
  p.Property("TabVisible", &TTabExSheet::TabVisible, &TTabExSheet::SetTabVisible).Default(true);
  p.Property("Left", &TTabExSheet::Left, &TTabExSheet::SetLeft).Stored(false);
  p.Property("Top", &TTabExSheet::Top, &TTabExSheet::SetTop).Stored(false);
  p.Property("Width", &TTabExSheet::Width, &TTabExSheet::SetWidth).Stored(false);
  p.Property("Height", &TTabExSheet::Height, &TTabExSheet::SetHeight).Stored(false);
  p.Event("OnFloatChange", &TTabExSheet::OnFloatChange);
}

void TTabExSheet::SetPageControl(TPageExControl* control) {
  SetParent(control);
}

// Removal from the old control happens before reparenting and insertion after, so the sheet's
// window ends up under the control it is listed in. Reparenting within the same control leaves the
// page list alone.
void TTabExSheet::SetParent(TWinControl* parent) {
  auto* control = ClassCast<TPageExControl>(parent);
  if (fPageControl != nullptr && fPageControl != control) {
    fPageControl->RemovePage(this);
  }
  TWinControl::SetParent(parent);
  if (control != nullptr && fPageControl != control) {
    control->InsertPage(this);
  }
}

// -1 when the sheet has no control.
int TTabExSheet::PageIndex() const {
  if (fPageControl == nullptr) {
    return -1;
  }
  const auto& pages = fPageControl->fPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// Indexes above the last page and below zero both throw. The sheet is moved in fPages, and its tab
// moves to the tab index recounted from the new order; hidden tabs make the tab index differ from
// the page index.
void TTabExSheet::SetPageIndex(int index) {
  if (fPageControl == nullptr) {
    return;
  }
  const int last = fPageControl->PageCount() - 1;
  if (index > last) {
    throw EListError(
        Format("%d is an invalid PageIndex value.  PageIndex must be between 0 and %d", {index, last}));
  }
  if (index < 0) {
    IndexError(index);
  }
  const int oldTab = TabIndex();
  auto& pages = fPageControl->fPages;
  pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
  pages.insert(pages.begin() + index, this);
  const int newTab = TabIndex();
  if (fTabShowing && oldTab != newTab) {
    fPageControl->Tabs()->Move(oldTab, newTab);
    // The selection follows the active page's tab, wherever the move put it.
    if (TTabExSheet* active = fPageControl->fActivePage; active != nullptr && active->TabIndex() >= 0) {
      fPageControl->SetTabIndex(active->TabIndex());
    }
  }
}

// Counts the showing sheets before this one. Example: with A shown, B hidden and C shown, C gets
// tab index 1, and B gets -1.
int TTabExSheet::TabIndex() const {
  if (!fTabShowing || fPageControl == nullptr) {
    return -1;
  }
  int index = 0;
  for (TTabExSheet* page : fPageControl->fPages) {
    if (page == this) {
      break;
    }
    index += page->fTabShowing ? 1 : 0;
  }
  return index;
}

// When showing, the flag is set first so TabIndex counts this sheet and the tab is inserted at its
// place, with the sheet as its object; callers pass true only when fPageControl is set. When
// hiding, the index is taken before the flag is cleared, because TabIndex returns -1 for a hidden
// tab.
void TTabExSheet::SetTabShowing(bool showing) {
  if (fTabShowing == showing) {
    return;
  }
  if (showing) {
    fTabShowing = true;
    fPageControl->Tabs()->InsertObject(TabIndex(), Caption(), this);
    SetImageIndex(fImageIndex);
  } else {
    const int tab = TabIndex();
    fTabShowing = false;
    if (fPageControl != nullptr) {
      fPageControl->Tabs()->Delete(tab);
    }
  }
  if (fPageControl != nullptr) {
    fPageControl->UpdateActivePage();
  }
}

// A floating sheet's tab state is left as it is, so docking code decides when its tab comes back.
void TTabExSheet::UpdateTabShowing() {
  if (!fFloating) {
    SetTabShowing(fPageControl != nullptr && fTabVisible);
  }
}

void TTabExSheet::SetTabVisible(bool visible) {
  if (fTabVisible != visible) {
    fTabVisible = visible;
    UpdateTabShowing();
  }
}

// Without a tab the index is only remembered; SetTabShowing applies it once the tab appears.
void TTabExSheet::SetImageIndex(int index) {
  if (!fTabShowing) {
    fImageIndex = index;
    return;
  }
  plat::TCITEMA item;
  item.mask = plat::TCIF_IMAGE;
  item.iImage = index;
  if (plat::SendMessage(fPageControl->Handle(), plat::TCM_SETITEMA, static_cast<WPARAM>(TabIndex()),
                        reinterpret_cast<LPARAM>(&item)) == 0) {
    TabControlError("TTabExSheet.SetImageIndex");
  }
  fImageIndex = index;
  fPageControl->TabsChanged();
}

int TTabExSheet::ImageIndex() {
  if (fTabVisible && fTabShowing) {
    plat::TCITEMA item;
    item.mask = plat::TCIF_IMAGE;
    if (plat::SendMessage(fPageControl->Handle(), plat::TCM_GETITEMA, static_cast<WPARAM>(TabIndex()),
                          reinterpret_cast<LPARAM>(&item)) == 0) {
      TabControlError("TTabExSheet.GetImageIndex");
    }
  }
  return fImageIndex;
}

// Realign, because the grip band changes the client area that child controls are laid out in.
void TTabExSheet::SetDragable(bool value) {
  if (fDragable != value) {
    fDragable = value;
    Realign();
    Invalidate();
  }
}

void TTabExSheet::SetGripAlign(TGripAlign align) {
  if (fGripAlign != align) {
    fGripAlign = align;
    Realign();
    Invalidate();
  }
}

// Mirrors a caption change into the tab text after the base class has stored the new caption.
void TTabExSheet::WndProc(TMessage& m) {
  TWinControl::WndProc(m);
  if (m.msg == CM_TEXTCHANGED && fTabShowing && fPageControl != nullptr) {
    fPageControl->Tabs()->Put(TabIndex(), Caption());
  }
}

// ---- TTabExSheet: the grip -------------------------------------------------------------------------------

bool TTabExSheet::GripActive() const {
  // Floating sheets show no grip and cannot be dragged again.
  return fDragable && !fFloating;
}

// Reserves the grip strip on the grip's side so child controls cannot cover the grip.
void TTabExSheet::AdjustClientRect(RECT& rect) const {
  if (!GripActive()) {
    return;
  }
  switch (fGripAlign) {
    case gaLeft:
      rect.left += kGripBand;
      break;
    case gaRight:
      rect.right -= kGripBand;
      break;
    case gaTop:
      rect.top += kGripBand;
      break;
    case gaBottom:
      rect.bottom -= kGripBand;
      break;
  }
}

// The hot corner is at the top-left for gaLeft, bottom-right for gaRight, top-right for gaTop and
// bottom-left for gaBottom. Example: a 200 by 100 sheet with gaRight gives {193, 80, 200, 100}.
RECT TTabExSheet::GripArea() const {
  const int w = Width();
  const int h = Height();
  switch (fGripAlign) {
    case gaLeft:
      return RECT{0, 0, kGripBand, kGripLength};
    case gaRight:
      return RECT{w - kGripBand, h - kGripLength, w, h};
    case gaTop:
      return RECT{w - kGripLength, 0, w, kGripBand};
    case gaBottom:
    default:
      return RECT{0, h - kGripBand, kGripLength, h};
  }
}

// Fills the grip strip with the button face color, then draws five copies of the kDots pattern, 4
// pixels apart along the edge. For top and bottom grips along is x; for left and right grips it is
// y. Light dots use the highlight color; the others follow the enabled state.
void TTabExSheet::PaintGrip(plat::Canvas& dc) {
  const int w = Width();
  const int h = Height();
  RECT band{0, 0, w, h};
  switch (fGripAlign) {
    case gaLeft:
      band.right = kGripBand;
      break;
    case gaRight:
      band.left = w - kGripBand;
      break;
    case gaTop:
      band.bottom = kGripBand;
      break;
    case gaBottom:
      band.top = h - kGripBand;
      break;
  }
  dc.FillRect(band, plat::CreateSolidBrush(ColorToRGB(clBtnFace)));
  const COLORREF light = ColorToRGB(clBtnHighlight);
  const COLORREF dot = ColorToRGB(Enabled() ? clActiveCaption : clInactiveCaption);
  struct Dot {
    int along;
    int across;
    bool light;
  };
  static constexpr Dot kDots[] = {{0, 0, true},  {2, 3, true},  {1, 0, false}, {0, 1, false},
                                  {1, 1, false}, {3, 3, false}, {2, 4, false}, {3, 4, false}};
  const bool horizontal = fGripAlign == gaTop || fGripAlign == gaBottom;
  for (int i = 0; i < 5; ++i) {
    int along = 0;
    int across = 0;
    switch (fGripAlign) {
      case gaBottom:
        along = 4 * i;
        across = h - 5;
        break;
      case gaTop:
        along = w - 4 * i - 4;
        across = 0;
        break;
      case gaLeft:
        along = 4 * i;
        across = 0;
        break;
      case gaRight:
        along = h - 4 * i - 4;
        across = w - 5;
        break;
    }
    for (const Dot& d : kDots) {
      const int x = horizontal ? along + d.along : across + d.across;
      const int y = horizontal ? across + d.across : along + d.along;
      dc.SetPixel(x, y, d.light ? light : dot);
    }
  }
}

// Background first, then the grip on top of it.
void TTabExSheet::PaintWindow(plat::Canvas& dc) {
  dc.FillRect(ClientRect(), plat::CreateSolidBrush(ColorToRGB(Color())));
  if (GripActive()) {
    PaintGrip(dc);
  }
}

// Keeps the grab offset, so the outline moves with the cursor at the spot where the grip was
// pressed. Example: grab (3,10), cursor at (500,300) on screen, sheet 200 by 100 gives
// {497,290,697,390}.
RECT TTabExSheet::OutlineAt(POINT screen) const {
  const int left = screen.x - fGrabX;
  const int top = screen.y - fGrabY;
  return RECT{left, top, left + fDragWidth, top + fDragHeight};
}

// Callers draw each outline twice, once to show it and once to remove it. The failure message
// appears at most once per press, because MouseDown resets fOutlineFailed.
void TTabExSheet::DrawOutline(const RECT& rect) {
  if (!plat::DrawScreenFocusRect(rect) && !fOutlineFailed) {
    fOutlineFailed = true;
    ShowMessage("Could not retreive Desktop Window device context.");
  }
}

// Only a left press inside the grip's hot area, on a control that allows floating, arms a drag;
// the sheet size and grab offset are kept for the outline.
void TTabExSheet::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !GripActive() || !PtInRect(GripArea(), POINT{x, y})) {
    return;
  }
  if (auto* control = ClassCast<TPageExControl>(Parent()); control != nullptr && !control->CanFloat()) {
    return;
  }
  fMouseDown = true;
  fOutlineFailed = false;
  fDragWidth = Width();
  fDragHeight = Height();
  fDragPoint = POINT{x, y};
  fGrabX = x;
  fGrabY = y;
}

// Until the cursor has moved more than kDragThreshold from the last recorded point, nothing is
// drawn: a press at (5,5) followed by a move to (8,7) waits, while a move to (9,5) starts the
// drag. Each later move removes the previous outline before drawing the new one.
void TTabExSheet::MouseMove(TShiftState shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  if (!fMouseDown) {
    return;
  }
  if (!fDragging) {
    if (std::abs(x - fDragPoint.x) <= kDragThreshold && std::abs(y - fDragPoint.y) <= kDragThreshold) {
      return;
    }
    fDragging = true;
  } else {
    DrawOutline(fFloatRect);
  }
  fDragPoint = POINT{x, y};
  fFloatRect = OutlineAt(ClientToScreen(POINT{x, y}));
  DrawOutline(fFloatRect);
}

// A drag removes the last outline and floats the page at it; fDragging is cleared only afterwards,
// so FloatPage uses fFloatRect from the drag. A plain click just repaints.
void TTabExSheet::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseUp(button, shift, x, y);
  if (!fMouseDown || button != mbLeft) {
    return;
  }
  fMouseDown = false;
  if (fDragging) {
    DrawOutline(fFloatRect);
    FloatPage();
    fDragging = false;
  } else {
    Repaint();
  }
}

// ---- TTabExSheet: floating -------------------------------------------------------------------------------

void TTabExSheet::FloatPage() {
  // When called without a drag, the window is placed over the sheet's current screen position. The
  // size is read while the sheet still has its docked layout. fFloating is set before the next
  // page is chosen so UpdateTabShowing cannot bring the tab back. An existing window is reused; a
  // new one is created only the first time.
  TPageExControl* home = fPageControl;
  if (fFloating || home == nullptr || !home->CanFloat()) {
    return;
  }
  if (!fDragging) {
    const POINT origin = ClientToScreen(POINT{0, 0});
    fFloatRect = RECT{origin.x, origin.y, origin.x + ClientWidth(), origin.y + ClientHeight()};
  }
  const int width = Width();
  const int height = Height();
  fHomeControl = home;
  home->fFloated.push_back(this);
  home->RemovePage(this);
  fFloating = true;
  home->SelectNextPage(true);
  home->Perform(kTabExPageFloated);
  if (fFloatingForm == nullptr) {
    fFloatingForm = new TFloatingForm(Application);
    fFloatingForm->SetCaption(Caption());
    fFloatingForm->SetClientWidth(width);
    fFloatingForm->SetClientHeight(height);
    fFloatingForm->SetPage(this);
  }
  fFloatingForm->SetLeft(fFloatRect.left);
  fFloatingForm->SetTop(fFloatRect.top);
  if (OnFloatChange) {
    OnFloatChange(this, 0);
  }
  SetParent(fFloatingForm);
  fFloatingForm->Show();
  SetVisible(true);
}

// The window is hidden, not freed. fFloating is cleared before reparenting, so InsertPage
// recreates the tab; the docked notice then reorders pages by StaticPageIndex before the sheet is
// made active.
void TTabExSheet::DockPage() {
  if (!fFloating) {
    return;
  }
  if (fFloatingForm != nullptr) {
    fFloatingForm->Hide();
  }
  fFloating = false;
  TPageExControl* home = fHomeControl;
  if (home != nullptr) {
    auto& floated = home->fFloated;
    floated.erase(std::remove(floated.begin(), floated.end(), this), floated.end());
    SetPageControl(home);
    home->Perform(kTabExPageDocked);
    home->SetActivePage(this);
  }
  fHomeControl = nullptr;
  if (OnFloatChange) {
    OnFloatChange(this, 1);
  }
}

// ---- TFloatingForm ---------------------------------------------------------------------------------------

TFloatingForm::TFloatingForm(TComponent* owner) : TForm(nullptr) {
  // Both registrations come before the resource is read, so the classes it names can be created.
  RegisterStdControls();
  RegisterComCtrlsEx();
  InitFromResource(kFloatingFormForm);
  // Several pages may float at once: each window takes a name its owner does not have yet.
  if (owner != nullptr) {
    const std::string base = Name();
    std::string name = base;
    for (int n = 1; owner->FindComponent(name) != nullptr; ++n) {
      name = base + "_" + std::to_string(n);
    }
    SetName(name);
    owner->InsertComponent(this);
  }
}

// Clears the page's pointer so the page does not keep referring to this window once it is gone.
TFloatingForm::~TFloatingForm() {
  if (fPage != nullptr) {
    fPage->fFloatingForm = nullptr;
  }
}

void TFloatingForm::Publish(Publisher<TFloatingForm>& p) {
  p.Method("FormClose", &TFloatingForm::FormClose);
}

// caFree frees the window after it closes; the page is docked first, and both links are then cut.
void TFloatingForm::FormClose(TObject* /*sender*/, TCloseAction& action) {
  action = caFree;
  if (fPage != nullptr) {
    TTabExSheet* page = fPage;
    page->DockPage();
    // The window goes; the page forgets it and gets a new one the next time it floats.
    page->fFloatingForm = nullptr;
    fPage = nullptr;
  }
}

void RegisterComCtrlsEx() {
  RegisterClass<TPageExControl>();
  RegisterClass<TTabExSheet>();
  RegisterClass<TFloatingForm>();
}
