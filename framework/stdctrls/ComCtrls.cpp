/*
 * Implements a tabbed page container. TPageControl keeps its sheets in fPages in page order, and
 * each TTabSheet points back through fPageControl. fTabShowing marks whether a sheet has a tab in
 * the native tab control. A sheet's tab index is the number of showing tabs before it, and every
 * tab insert and delete is positioned from that count. Parenting a sheet into a page control calls
 * InsertPage, while leaving or destruction calls RemovePage. TCN_SELCHANGE flows through
 * UpdateActivePage to ChangeActivePage, which shows the new sheet and hides the old one.
 */
#include "framework/stdctrls/ComCtrls.h"

#include <algorithm>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "platform/controls/CommCtrl.h"

namespace {

[[noreturn]] void IndexError(int index) {
  throw EListError(Format("List index out of bounds (%d)", {index}));
}

}  // namespace

// ---- TTabSheet -------------------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // Sheets accept child controls, fill the page control's client area and start hidden; only the
  // active sheet is made visible.
  fControlStyle =
      TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  fColor = clBtnFace;
  SetAlign(alClient);
  SetVisibleSilently(false);
}

TTabSheet::~TTabSheet() {
  // Detaches first, so fPages never holds a destroyed sheet.
  if (fPageControl != nullptr) {
    fPageControl->RemovePage(this);
  }
}

void TTabSheet::Publish(Publisher<TTabSheet>& p) {
  p.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
  p.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
}

void TTabSheet::SetPageControl(TPageControl* control) {
  SetParent(control);
}

void TTabSheet::SetParent(TWinControl* parent) {
  auto* control = ClassCast<TPageControl>(parent);
  // Leaves the old page control before reparenting and joins the new one afterwards. Reparenting
  // to the same control does neither, which avoids a duplicate entry.
  if (fPageControl != nullptr && fPageControl != control) {
    fPageControl->RemovePage(this);
  }
  TWinControl::SetParent(parent);
  if (control != nullptr && fPageControl != control) {
    control->InsertPage(this);
  }
}

int TTabSheet::PageIndex() const {
  if (fPageControl == nullptr) {
    return -1;
  }
  const auto& pages = fPageControl->fPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
  if (fPageControl != nullptr) {
    fPageControl->MovePage(this, index);
  }
}

void TTabSheet::SetTabVisible(bool visible) {
  if (fTabVisible != visible) {
    fTabVisible = visible;
    if (fPageControl != nullptr) {
      fPageControl->ShowTab(this, visible);
    }
  }
}

int TTabSheet::TabIndex() const {
  // Counts the showing tabs before this sheet: with A and C showing and B hidden, C's tab index is
  // 1.
  if (!fTabShowing || fPageControl == nullptr) {
    return -1;
  }
  int index = 0;
  for (TTabSheet* page : fPageControl->fPages) {
    if (page == this) {
      break;
    }
    index += page->fTabShowing ? 1 : 0;
  }
  return index;
}

void TTabSheet::PaintWindow(plat::Canvas& dc) {
  dc.FillRect(ClientRect(), plat::CreateSolidBrush(ColorToRGB(Color())));
}

void TTabSheet::WndProc(TMessage& m) {
  TWinControl::WndProc(m);
  // Runs after the base handler, so the new caption is already in place when the tab text is
  // refreshed.
  if (m.msg == CM_TEXTCHANGED && fPageControl != nullptr) {
    fPageControl->UpdateTabText(this);
  }
}

// ---- TPageControl ----------------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  fControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  fColor = clBtnFace;
  fWidth = 289;
  fHeight = 193;
  fTabStop = true;
}

TPageControl::~TPageControl() {
  for (TTabSheet* page : fPages) {
    // Clears the back-pointers so that sheets destroyed later skip RemovePage on this control.
    page->fPageControl = nullptr;
    page->fTabShowing = false;
  }
  fPages.clear();
  fActivePage = nullptr;
}

void TPageControl::Publish(Publisher<TPageControl>& p) {
  p.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  p.Event("OnChange", &TPageControl::OnChange);
  p.Event("OnChanging", &TPageControl::OnChanging);
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) {
    IndexError(index);
  }
  return fPages[static_cast<std::size_t>(index)];
}

void TPageControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TTabSheet* page : fPages) {
    // Only sheets owned by root are passed to proc.
    if (page->Owner() == root) {
      proc(page);
    }
  }
}

void TPageControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "SysTabControl32";
  // WS_CLIPCHILDREN keeps the tab control from painting over its sheets.
  params.Style |= WS_CLIPCHILDREN;
}

void TPageControl::CreateHandle() {
  TWinControl::CreateHandle();
  HWND h = WindowHandle();
  // Redraw is off while the tabs are rebuilt. A new native control has no tabs, so the flags are
  // reset first; otherwise ShowTab would see no change and skip the insert.
  plat::SendMessage(h, WM_SETREDRAW, 0, 0);
  for (TTabSheet* page : fPages) {
    page->fTabShowing = false;
  }
  // fRestoringTabs stops ShowTab from calling UpdateActivePage for each tab, so the rebuild does
  // not replace fActivePage.
  fRestoringTabs = true;
  for (TTabSheet* page : fPages) {
    if (page->fTabVisible) {
      ShowTab(page, true);
    }
  }
  fRestoringTabs = false;
  if (fActivePage != nullptr) {
    SelectPageTab(fActivePage);
  } else {
    UpdateActivePage();
  }
  plat::SendMessage(h, WM_SETREDRAW, 1, 0);
  Realign();
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  // TabsChanged skips Realign while csLoading is set, so it runs once here after loading.
  TabsChanged();
}

RECT TPageControl::DisplayRect() const {
  RECT r = ClientRect();
  AdjustClientRect(r);
  return r;
}

void TPageControl::AdjustClientRect(RECT& rect) const {
  if (HandleAllocated()) {
    plat::SendMessage(WindowHandle(), plat::TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&rect));
  } else {
    // Without a window, the display area is estimated as a 4-pixel inset.
    InflateRect(rect, -4, -4);
  }
}

int TPageControl::TabIndex() const {
  if (!HandleAllocated()) {
    // Without a window, the tab index is derived from the active page.
    return fActivePage != nullptr ? fActivePage->TabIndex() : -1;
  }
  return static_cast<int>(plat::SendMessage(WindowHandle(), plat::TCM_GETCURSEL, 0, 0));
}

int TPageControl::ActivePageIndex() const {
  return fActivePage != nullptr ? fActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? fPages[static_cast<std::size_t>(index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // Pages of other controls are ignored; nullptr is accepted and clears the selection.
  if (page != nullptr && page->fPageControl != this) {
    return;
  }
  ChangeActivePage(page);
  SelectPageTab(page);
}

void TPageControl::SelectPageTab(TTabSheet* page) {
  if (!HandleAllocated()) {
    return;
  }
  const int tab = page != nullptr ? page->TabIndex() : -1;
  plat::SendMessage(WindowHandle(), plat::TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
  if (page == fActivePage) {
    return;
  }
  TTabSheet* old = fActivePage;
  TCustomForm* form = GetParentForm();
  // Checked before any visibility change, while the old sheet may still hold focus.
  const bool focusInside = form != nullptr && old != nullptr && form->ActiveControl() != nullptr &&
                           (form->ActiveControl() == old || old->ContainsControl(form->ActiveControl()));
  if (page != nullptr) {
    // The new sheet is brought to front and shown before the old one is hidden.
    page->BringToFront();
    page->SetVisible(true);
  }
  if (focusInside) {
    // Focus moves off the sheet being hidden, either to the page control or to nothing.
    form->SetActiveControl(CanFocus() ? this : nullptr);
  }
  fActivePage = page;
  if (old != nullptr) {
    old->SetVisible(false);
  }
}

void TPageControl::UpdateActivePage() {
  const int tab = TabIndex();
  if (tab < 0) {
    return;
  }
  for (TTabSheet* page : fPages) {
    // Finds the sheet whose computed tab index matches the native selection.
    if (page->TabIndex() == tab) {
      SetActivePage(page);
      return;
    }
  }
}

void TPageControl::InsertPage(TTabSheet* page) {
  fPages.push_back(page);
  page->fPageControl = this;
  // A new sheet stays hidden until it is activated.
  page->SetVisible(false);
  if (page->fTabVisible) {
    ShowTab(page, true);
  }
}

void TPageControl::RemovePage(TTabSheet* page) {
  if (page == fActivePage) {
    fActivePage = nullptr;
  }
  if (page->fTabShowing) {
    ShowTab(page, false);
  }
  fPages.erase(std::remove(fPages.begin(), fPages.end(), page), fPages.end());
  page->fPageControl = nullptr;
}

void TPageControl::MovePage(TTabSheet* page, int index) {
  // index must be an existing position; the page is taken out and reinserted there.
  if (index < 0 || index >= PageCount()) {
    IndexError(index);
  }
  const bool showing = page->fTabShowing;
  const bool active = page == fActivePage;
  // The tab is removed and reinserted so its native position follows the new page order, then
  // reselected if the page was active.
  if (showing) {
    ShowTab(page, false);
  }
  fPages.erase(std::remove(fPages.begin(), fPages.end(), page), fPages.end());
  fPages.insert(fPages.begin() + index, page);
  if (showing) {
    ShowTab(page, true);
    if (active) {
      SelectPageTab(page);
    }
  }
}

void TPageControl::ShowTab(TTabSheet* page, bool show) {
  if (show == page->fTabShowing) {
    return;
  }
  if (HandleAllocated()) {
    HWND h = WindowHandle();
    if (show) {
      // The insert position is the number of showing tabs before the page.
      const int at = [&] {
        int index = 0;
        for (TTabSheet* p : fPages) {
          if (p == page) {
            break;
          }
          index += p->fTabShowing ? 1 : 0;
        }
        return index;
      }();
      std::string text = page->Caption();
      plat::TCITEMA item;
      item.mask = plat::TCIF_TEXT | plat::TCIF_PARAM;
      item.pszText = text.data();
      // The tab item carries the sheet pointer in lParam.
      item.lParam = reinterpret_cast<LPARAM>(page);
      plat::SendMessage(h, plat::TCM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    } else {
      // TabIndex is read while fTabShowing is still true; it returns -1 once the flag is cleared
      // below.
      plat::SendMessage(h, plat::TCM_DELETEITEM, static_cast<WPARAM>(page->TabIndex()), 0);
    }
  }
  page->fTabShowing = show;
  // Skipped during CreateHandle's rebuild, which restores the selection itself.
  if (HandleAllocated() && !fRestoringTabs) {
    UpdateActivePage();
  }
  TabsChanged();
}

void TPageControl::UpdateTabText(TTabSheet* page) {
  if (!page->fTabShowing || !HandleAllocated()) {
    return;
  }
  std::string text = page->Caption();
  plat::TCITEMA item;
  item.mask = plat::TCIF_TEXT;
  item.pszText = text.data();
  plat::SendMessage(WindowHandle(), plat::TCM_SETITEMA, static_cast<WPARAM>(page->TabIndex()),
                    reinterpret_cast<LPARAM>(&item));
  TabsChanged();
}

void TPageControl::TabsChanged() {
  if (!ComponentState().Contains(csLoading)) {
    Realign();
  }
}

void TPageControl::WndProc(TMessage& m) {
  if (m.msg == CN_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
    if (header->code == plat::TCN_SELCHANGING) {
      bool allow = true;
      if (OnChanging) {
        OnChanging(this, allow);
      }
      // A nonzero result cancels the change when OnChanging clears allow.
      m.result = allow ? 0 : 1;
      return;
    }
    if (header->code == plat::TCN_SELCHANGE) {
      // The active page follows the new native selection before OnChange fires.
      UpdateActivePage();
      if (OnChange) {
        OnChange(this);
      }
      return;
    }
  }
  TWinControl::WndProc(m);
  // The display area depends on size and font, so the children are realigned.
  if (m.msg == WM_SIZE || m.msg == CM_FONTCHANGED) {
    Realign();
  }
}

void RegisterComCtrls() {
  RegisterClass<TPageControl>();
  RegisterClass<TTabSheet>();
}
