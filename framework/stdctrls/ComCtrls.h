// TPageControl and TTabSheet over "SysTabControl32": pages of controls, one shown at a time, each with a
// tab unless its TabVisible is off. The active page fills the display rectangle and the other pages are
// hidden; with no visible tab no tab row is reserved.
#pragma once

#include <string>
#include <vector>

#include "framework/controls/Controls.h"

class TPageControl;

// One page. Its parent is its page control; a page read from a form resource joins the page control it
// is placed on. Caption is the text of its tab.
class TTabSheet : public TWinControl {
  OSTWICK_CLASS(TTabSheet, TWinControl)

 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  static void Publish(Publisher<TTabSheet>& p);

  TPageControl* PageControl() const { return fPageControl; }
  void SetPageControl(TPageControl* control);
  // The page's place among its control's pages; EListError "List index out of bounds (i)" outside
  // 0..PageCount-1.
  int PageIndex() const;
  void SetPageIndex(int index);
  bool TabVisible() const { return fTabVisible; }
  void SetTabVisible(bool visible);
  // The index of the page's tab: -1 without one, else the number of pages with a tab before it.
  int TabIndex() const;

  void SetParent(TWinControl* parent) override;
  void WndProc(TMessage& message) override;

 protected:
  TColor DefaultColor() const override { return clBtnFace; }
  // The page is opaque: it fills its client area with its colour.
  void PaintWindow(plat::Canvas& dc) override;
  // Whether a page shows is its control's business.
  bool IsVisibleStored() const override { return false; }

 private:
  friend class TPageControl;
  TPageControl* fPageControl = nullptr;
  bool fTabVisible = true;
  bool fTabShowing = false;
};

using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

class TPageControl : public TWinControl {
  OSTWICK_CLASS(TPageControl, TWinControl)

 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  static void Publish(Publisher<TPageControl>& p);

  int PageCount() const { return static_cast<int>(fPages.size()); }
  // Page index; EListError "List index out of bounds (i)" for a bad index.
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return fActivePage; }
  // Shows the page and selects its tab; a page of another control is ignored, none hides every page.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The selected tab (TCM_GETCURSEL), -1 when none.
  int TabIndex() const;
  // The client rectangle less the tabs and the frame: where the active page goes.
  RECT DisplayRect() const;

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void WndProc(TMessage& message) override;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  void AdjustClientRect(RECT& rect) const override;
  TColor DefaultColor() const override { return clBtnFace; }
  bool DefaultTabStop() const override { return true; }
  void Loaded() override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void MovePage(TTabSheet* page, int index);
  void ShowTab(TTabSheet* page, bool show);
  void UpdateTabText(TTabSheet* page);
  // Makes the page of the selected tab the active page (nothing when no tab is selected).
  void UpdateActivePage();
  void ChangeActivePage(TTabSheet* page);
  void SelectPageTab(TTabSheet* page);
  void TabsChanged();

  std::vector<TTabSheet*> fPages;
  TTabSheet* fActivePage = nullptr;
  bool fRestoringTabs = false;  // the window is being given its tabs: the active page stays
};

// Registers TPageControl and TTabSheet for form resources.
void RegisterComCtrls();
