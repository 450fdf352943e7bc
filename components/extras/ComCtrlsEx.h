// Unit ComCtrlsEx: a tab control that draws every tab itself (TCustomTabExControl, its tab texts as
// TTabStrings), and on it a page control (TPageExControl) whose pages (TTabExSheet) can hide their tab,
// carry an image, keep an order key, and be torn off by a grip into a floating tool window
// (TFloatingForm) that docks them back when it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/rtl/Classes.h"
#include "framework/stdctrls/ImgList.h"
#include "platform/window/ControlTypes.h"

OSTWICK_ENUM(TTabExPosition, tpTopLeft, tpBottomRight)
OSTWICK_ENUM(TTextRotation, trHorizontal, trVertical)
OSTWICK_ENUM(TGripAlign, gaLeft, gaRight, gaTop, gaBottom)

class TCustomTabExControl;
class TPageExControl;
class TTabExSheet;
class TFloatingForm;

using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;
using TDrawTabExEvent = std::function<void(TCustomTabExControl* pageExControl, const std::string& caption,
                                           int pageIndex, const RECT& rect)>;
using TTabExTabTrackEvent = std::function<void(TObject* sender, int tabIndex)>;
// FloatState 0: a page was torn off; 1: a page docked back.
using TTabExFloatEvent = std::function<void(TObject* sender, int floatState)>;

// Messages a page control sends itself: a page docked back, a page was torn off, refresh the tab images
// (posted after the window was made again).
constexpr UINT kTabExPageDocked = 1026;
constexpr UINT kTabExPageFloated = 1027;
constexpr UINT kTabExRefreshImages = 1028;

// The tab texts and objects of a tab control, kept in the window itself: item i is tab i, its object the
// tab's parameter. A refused message raises EListError "Tab control access error" CR LF "Violation
// occured in " + the operation.
class TTabStrings : public TStrings {
 public:
  explicit TTabStrings(TCustomTabExControl* control) : fControl(control) {}

  int Count() const override;
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void* GetObject(int index) const override;
  void PutObject(int index, void* object) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;

 protected:
  void SetUpdateState(bool updating) override;

 private:
  HWND Window() const;
  TCustomTabExControl* fControl;
  mutable std::string fText;  // what Get answers
};

// Raises the tab control's EListError for the named operation.
[[noreturn]] void TabControlError(const std::string& operation);

class TCustomTabExControl : public TWinControl {
  OSTWICK_CLASS(TCustomTabExControl, TWinControl)

 public:
  explicit TCustomTabExControl(TComponent* owner);
  ~TCustomTabExControl() override;

  TStrings* Tabs() const;
  void SetTabs(TStrings* tabs);
  TCustomImageList* Images() const { return fImages; }
  void SetImages(TCustomImageList* images);
  // TCM_GETCURSEL / TCM_SETCURSEL.
  int TabIndex() const;
  void SetTabIndex(int index);
  // The client rectangle less the tabs and the frame, its top 2 pixels lower.
  RECT DisplayRect() const;

  std::int16_t TabWidth() const { return fTabWidth; }
  void SetTabWidth(std::int16_t width);
  std::int16_t TabHeight() const { return fTabHeight; }
  void SetTabHeight(std::int16_t height);
  bool MultiLine() const { return fMultiLine; }
  void SetMultiLine(bool value);
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool value);
  bool FlatButtons() const { return fFlatButtons; }
  void SetFlatButtons(bool value);
  // The extended style TCS_EX_FLATSEPARATORS; reading it sends the style again when it is on.
  bool FlatSeperators();
  void SetFlatSeperators(bool value);
  bool HotTrack() const { return fHotTrack; }
  void SetHotTrack(bool value) { fHotTrack = value; }
  bool ScrollOpposite() const { return fScrollOpposite; }
  void SetScrollOpposite(bool value);
  TTabExPosition TabPosition() const { return fTabPosition; }
  void SetTabPosition(TTabExPosition position);
  bool VerticalTabs() const { return fVerticalTabs; }
  void SetVerticalTabs(bool value);
  TTextRotation TextRotation() const { return fTextRotation; }
  void SetTextRotation(TTextRotation rotation);
  bool ButtonStyle() const { return fButtonStyle; }
  void SetButtonStyle(bool value);
  TColor TabInactiveColor() const { return fTabInactiveColor; }
  void SetTabInactiveColor(TColor color);
  TFont* TabInactiveFont() const { return fTabInactiveFont.get(); }
  void SetTabInactiveFont(TFont* font) { fTabInactiveFont->Assign(font); }
  // The tab under the mouse, -1 when none.
  int HotTab() const { return fHotTab; }
  // Outside design time a change makes the window again (TCS_FOCUSNEVER follows TabStop).
  void SetTabStop(bool value);

  // Repaints when the window exists.
  virtual void RepaintTabs();
  // The tab under the mouse changed (index -1: none).
  virtual void TabTracked(int index) = 0;
  // After a change of the tabs: unless updating, the window measures them again and the children are
  // aligned again.
  void TabsChanged();

  void WndProc(TMessage& message) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabExEvent OnDrawTab;
  TTabExTabTrackEvent OnTabTrack;

 protected:
  friend class TTabStrings;
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  void DestroyWnd() override;
  void AdjustClientRect(RECT& rect) const override;
  TColor DefaultColor() const override { return clBtnFace; }
  bool DefaultTabStop() const override { return true; }
  virtual bool CanChange();
  virtual void Change();
  void RecreateTabs();
  // Draws the caption rotated by 90 degrees (tabs on the top or left) or 270 (bottom or right).
  void DrawRotatedText(const std::string& caption, const RECT& rect);
  TCanvas* Canvas() const;
  void SetUpdating(bool updating) { fUpdating = updating; }

 private:
  void DrawTab(const DRAWITEMSTRUCT& draw);
  void DrawTabImage(int index, RECT& rect);
  void ApplyTabSize();
  void ImageListChange(TObject* sender);
  void TrackHotTab();
  void MouseLeft();
  bool TabMessage(TMessage& message);

  std::unique_ptr<TControlCanvas> fCanvas;
  std::unique_ptr<TTabStrings> fTabs;
  TCustomImageList* fImages = nullptr;
  std::unique_ptr<TStringList> fSavedTabs;
  int fSavedIndex = -1;
  std::int16_t fTabWidth = 0;
  std::int16_t fTabHeight = 0;
  bool fMultiLine = false;
  bool fMultiSelect = false;
  bool fUpdating = false;
  bool fFlatButtons = false;
  bool fFlatSeperators = false;
  bool fHotTrack = false;
  bool fScrollOpposite = false;
  TTabExPosition fTabPosition = tpTopLeft;
  bool fVerticalTabs = false;
  TTextRotation fTextRotation = trHorizontal;
  bool fButtonStyle = false;
  std::unique_ptr<TChangeLink> fImageChangeLink;
  int fHotTab = -1;
  TColor fTabInactiveColor = static_cast<TColor>(10789024);
  std::unique_ptr<TFont> fTabInactiveFont;
};

class TPageExControl : public TCustomTabExControl {
  OSTWICK_CLASS(TPageExControl, TCustomTabExControl)

 public:
  explicit TPageExControl(TComponent* owner);
  ~TPageExControl() override;
  static void Publish(Publisher<TPageExControl>& p);

  int PageCount() const { return static_cast<int>(fPages.size()); }
  // Page index; EListError "List index out of bounds (i)" for a bad index.
  TTabExSheet* Pages(int index) const;
  TTabExSheet* ActivePage() const { return fActivePage; }
  void SetActivePage(TTabExSheet* page);
  bool RemoveLastTab() const { return fRemoveLastTab; }
  void SetRemoveLastTab(bool value) { fRemoveLastTab = value; }
  // Moves to the next (or previous) page with a tab.
  void SelectNextPage(bool goForward);
  TTabExSheet* FindNextPage(TTabExSheet* current, bool goForward, bool checkTabVisible) const;
  // False when the control has exactly one page and RemoveLastTab is off.
  bool CanFloat() const;
  // The designer's order of children: setting it sets the page's PageIndex.
  void SetChildOrder(TComponent* child, int order);

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void WndProc(TMessage& message) override;
  void TabTracked(int index) override;

  TTabExFloatEvent OnFloatChange;

 protected:
  friend class TTabExSheet;
  void Change() override;

 private:
  void InsertPage(TTabExSheet* page);
  void RemovePage(TTabExSheet* page);
  void ChangeActivePage(TTabExSheet* page);
  void UpdateActivePage();
  void RefreshImages();
  void ReorderPages();
  bool DialogKey(TMessage& message);

  std::vector<TTabExSheet*> fPages;
  std::vector<TTabExSheet*> fFloated;  // its pages torn off, which come back to it
  TTabExSheet* fActivePage = nullptr;
  bool fRemoveLastTab = false;
};

class TTabExSheet : public TWinControl {
  OSTWICK_CLASS(TTabExSheet, TWinControl)

 public:
  explicit TTabExSheet(TComponent* owner);
  ~TTabExSheet() override;
  static void Publish(Publisher<TTabExSheet>& p);

  TPageExControl* PageControl() const { return fPageControl; }
  void SetPageControl(TPageExControl* control);
  int PageIndex() const;
  // EListError "%d is an invalid PageIndex value.  PageIndex must be between 0 and %d" above the last
  // index, the list's index error below 0.
  void SetPageIndex(int index);
  bool TabVisible() const { return fTabVisible; }
  void SetTabVisible(bool visible);
  // -1 without a tab, else the number of pages with a tab before it.
  int TabIndex() const;
  int ImageIndex();
  void SetImageIndex(int index);
  int StaticPageIndex() const { return fStaticPageIndex; }
  void SetStaticPageIndex(int index) { fStaticPageIndex = index; }
  const std::string& TabHint() const { return fTabHint; }
  void SetTabHint(const std::string& hint) { fTabHint = hint; }
  bool Dragable() const { return fDragable; }
  void SetDragable(bool value);
  TGripAlign GripAlign() const { return fGripAlign; }
  void SetGripAlign(TGripAlign align);
  bool Floating() const { return fFloating; }
  TFloatingForm* FloatingWindow() const { return fFloatingForm; }

  // Tears the page off into its floating window; returns it to its control.
  void FloatPage();
  void DockPage();

  void SetParent(TWinControl* parent) override;
  void WndProc(TMessage& message) override;

  TTabExFloatEvent OnFloatChange;

 protected:
  TColor DefaultColor() const override { return clBtnFace; }
  bool IsVisibleStored() const override { return false; }
  void AdjustClientRect(RECT& rect) const override;
  void PaintWindow(plat::Canvas& dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TPageExControl;
  friend class TFloatingForm;
  void SetTabShowing(bool showing);
  void UpdateTabShowing();
  bool GripActive() const;
  RECT GripArea() const;
  void PaintGrip(plat::Canvas& dc);
  RECT OutlineAt(POINT screen) const;
  void DrawOutline(const RECT& rect);

  POINT fDragPoint;
  int fGrabX = 0;
  int fGrabY = 0;
  bool fMouseDown = false;
  bool fDragging = false;
  RECT fFloatRect;
  bool fDragable = false;
  int fDragWidth = 0;
  int fDragHeight = 0;
  TPageExControl* fHomeControl = nullptr;
  bool fFloating = false;
  TFloatingForm* fFloatingForm = nullptr;
  TGripAlign fGripAlign = gaLeft;
  TPageExControl* fPageControl = nullptr;
  int fStaticPageIndex = -1;
  bool fTabVisible = true;
  bool fTabShowing = false;
  int fImageIndex = -1;
  std::string fTabHint;
  bool fOutlineFailed = false;  // the outline could not be drawn during this drag (told once)
};

// The tool window a torn-off page lives in. Closing it docks the page back and frees the window.
class TFloatingForm : public TForm {
  OSTWICK_CLASS(TFloatingForm, TForm)

 public:
  explicit TFloatingForm(TComponent* owner);
  ~TFloatingForm() override;
  static void Publish(Publisher<TFloatingForm>& p);

  TTabExSheet* Page() const { return fPage; }
  void SetPage(TTabExSheet* page) { fPage = page; }

 private:
  void FormClose(TObject* sender, TCloseAction& action);
  TTabExSheet* fPage = nullptr;
};

// Registers the unit's classes for form resources.
void RegisterComCtrlsEx();
