// The library's control bases. Graphic (window-less) controls add mouse enter and exit events, a link to an
// image list, transparency over the parent and a bevel; the windowed controls and panels can hand a
// background picture down to transparent children (none of this library's offers one).
//
// A transparent graphic control is invalidated when something changes, so its parent paints the area
// first; an opaque one paints itself at once. Library messages: 0xB0CD (its transparency changed) and
// 0xB0CE (the parent's background changed).
#pragma once

#include <functional>
#include <memory>

#include "components/fills/flxcont.h"
#include "components/fills/flxgraph.h"
#include "framework/controls/Controls.h"

inline constexpr UINT CM_FLXTRANSPARENCYCHANGED = 0xB0CD;
inline constexpr UINT CM_FLXBACKGROUNDCHANGED = 0xB0CE;

// Bounds-change flags.
inline constexpr unsigned kFlxResized = 1;
inline constexpr unsigned kFlxMoved = 2;
using TFlxBoundsEvent = std::function<void(TObject* sender, unsigned flags)>;
using TFlxMouseWheelEvent = std::function<void(TObject* sender, int x, int y, int steps)>;

class TFlxBaseControl : public TGraphicControl {
  OSTWICK_CLASS(TFlxBaseControl, TGraphicControl)

 public:
  explicit TFlxBaseControl(TComponent* owner);
  ~TFlxBaseControl() override;

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseExit;
  TFlxBoundsEvent OnBoundsChange;

  TFlxCustomImageList* ImageList() const { return fImageList; }
  void SetImageList(TFlxCustomImageList* list);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int index);
  int ListIndex() const { return fListIndex; }
  void SetListIndex(int index);

  virtual void BoundsChanged(unsigned flags);
  virtual bool IsTransparentOverParent() const { return false; }
  // Invalidates the control unless it is loading.
  virtual void RepaintUnlessLoading(TObject* sender);
  virtual bool IsEmpty() const { return true; }
  virtual void ImageListChanged(TObject* sender);
  virtual void DoMouseEnter();
  virtual void DoMouseExit();

  // A black dashed rectangle around the control.
  void DrawDesignFrame();
  void FillClientArea();
  // True unless an image list holds a valid image at (ListIndex, ImageIndex).
  bool HasNoImage() const;
  // A point moved by the parent's place.
  POINT ParentOffset(POINT p) const;
  bool Loading() const;

  void SetBounds(int left, int top, int width, int height) override;
  void Notification(TComponent* component, TOperation operation) override;
  void DefineProperties(TFiler& filer) override;
  void WndProc(TMessage& message) override;

 public:
  bool IsImageListStored() const;

 protected:
  bool DefaultParentColor() const override { return true; }

 private:
  TFlxCustomImageList* fImageList = nullptr;
  int fImageIndex = 0;
  int fListIndex = 0;
  std::unique_ptr<TFlxChangeLink> fLink;
};

class TFlxBaseGraphicControl : public TFlxBaseControl {
  OSTWICK_CLASS(TFlxBaseGraphicControl, TFlxBaseControl)

 public:
  explicit TFlxBaseGraphicControl(TComponent* owner);

  bool Transparent() const { return fTransparent; }
  // A change sends message 0xB0CD to the control.
  void SetTransparent(bool transparent);
  // Opaque without telling anyone (constructors of descendants).
  void MakeOpaqueSilently();

  bool IsTransparentOverParent() const override;
  // Transparent or designed: invalidated; opaque: painted at once.
  void RepaintUnlessLoading(TObject* sender) override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  // Paints the control now on its parent's window.
  void PaintNow();

 private:
  bool fTransparent = true;
};

class TFlxGraphicControl : public TFlxBaseGraphicControl {
  OSTWICK_CLASS(TFlxGraphicControl, TFlxBaseGraphicControl)

 public:
  explicit TFlxGraphicControl(TComponent* owner);
  ~TFlxGraphicControl() override;

  TFlxBevel* Bevel() const { return fBevel.get(); }
  void SetBevel(TFlxBevel* bevel) { fBevel->Assign(bevel); }

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TFlxBevel> fBevel;
};

// ---- Windowed controls ----

class TFlxCustomControl : public TCustomControl {
  OSTWICK_CLASS(TFlxCustomControl, TCustomControl)

 public:
  explicit TFlxCustomControl(TComponent* owner);
  ~TFlxCustomControl() override;

  TFlxMouseWheelEvent OnMouseWheel;
  bool TransparentBackground() const { return fTransparent; }
  void SetTransparentBackground(bool transparent);

  virtual bool UsesBackground() const { return fTransparent && HasBackground(); }
  virtual void DoMouseWheel(int x, int y, int steps);
  virtual void PaintBackground();
  virtual void SubObjectChanged(TObject* sender);
  virtual bool IsEmpty() const { return true; }
  virtual void ImageListChanged(TObject* sender);
  virtual TBitmap* BackgroundBitmap() const { return nullptr; }
  virtual bool HasBackground() const { return false; }
  // Copies the background under rect (at point of the background) onto the canvas; false when none.
  virtual bool CopyBackground(TCanvas* canvas, const RECT& rect, POINT point);
  virtual POINT ClientToBackground(POINT p) const { return p; }

  void DrawDesignFrame();
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  bool fRepaintOnChange = true;
  bool fTransparent = false;
  std::unique_ptr<TFlxChangeLink> fLink;
};

class TFlxCustomPanel : public TFlxCustomControl {
  OSTWICK_CLASS(TFlxCustomPanel, TFlxCustomControl)

 public:
  explicit TFlxCustomPanel(TComponent* owner);
  TNotifyEvent OnResize;

  bool HasBackground() const override;
  TBitmap* BackgroundBitmap() const override;
  POINT ClientToBackground(POINT p) const override;
  bool CopyBackground(TCanvas* canvas, const RECT& rect, POINT point) override;

 protected:
  void Resize() override;

 private:
  TFlxCustomControl* FlxParent() const;
};

class TFlxCustomBevelPanel : public TFlxCustomPanel {
  OSTWICK_CLASS(TFlxCustomBevelPanel, TFlxCustomPanel)

 public:
  explicit TFlxCustomBevelPanel(TComponent* owner);
  ~TFlxCustomBevelPanel() override;
  TFlxBevel* Bevel() const { return fBevel.get(); }
  void SetBevel(TFlxBevel* bevel) { fBevel->Assign(bevel); }
  bool IsEmpty() const override { return fBevel->Extent() == 0; }

 protected:
  void AdjustClientRect(RECT& rect) const override;
  void Paint() override;
  void BevelChanged();

 private:
  std::unique_ptr<TFlxBevel> fBevel;
};

class TFlxCustomExtPanel : public TFlxCustomBevelPanel {
  OSTWICK_CLASS(TFlxCustomExtPanel, TFlxCustomBevelPanel)

 public:
  explicit TFlxCustomExtPanel(TComponent* owner);
  ~TFlxCustomExtPanel() override;
  TFlxFxCaption* CaptionStyle() const { return fCaptionStyle.get(); }
  TFlxAlignment CaptionAlignment() const { return fAlignment; }
  void SetCaptionAlignment(TFlxAlignment alignment);
  bool IsEmpty() const override;
  virtual void DrawPanelCaption(const RECT& rect, TFlxAlignment alignment);
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  void CaptionStyleChanged();
  std::unique_ptr<TFlxFxCaption> fCaptionStyle;
  TFlxAlignment fAlignment = flx::agCenter;
};

class TFlxCustomStatusBar : public TFlxCustomExtPanel {
  OSTWICK_CLASS(TFlxCustomStatusBar, TFlxCustomExtPanel)

 public:
  explicit TFlxCustomStatusBar(TComponent* owner) : TFlxCustomExtPanel(owner) {}
  // How far labels on the bar move their text.
  virtual int TextIndent() const { return 0; }
};
