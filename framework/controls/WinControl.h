// TWinControl (a window of the window layer, created lazily from CreateParams, with focus, tab order,
// keyboard events and the painting of its graphic children) and TCustomControl (a windowed control that
// paints itself on a canvas).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/controls/Controls.h"

// What CreateWnd makes the window from.
struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = nullptr;
  plat::WNDCLASS WindowClass;
  // The window class registered for the control (its class name); the standard class it extends, if any.
  std::string WinClassName;
  std::string BaseClassName;
};

class TWinControl : public TControl {
  OSTWICK_CLASS(TWinControl, TControl)

 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  static void Publish(Publisher<TWinControl>& p);

  // ---- The window ----
  // The window, made on first use (raises EInvalidOperation for a control without a parent window).
  HWND Handle();
  HWND WindowHandle() const { return fHandle; }
  bool HandleAllocated() const { return fHandle != nullptr; }
  void HandleNeeded() { Handle(); }
  void RecreateWnd();
  void DestroyHandle();
  // The control that owns a window of the framework, or null.
  static TWinControl* FindControl(HWND hwnd);
  // A window handle for a control that is not a child of another control (forms), or null.
  HWND ParentWindow() const { return fParentWindow; }
  void SetParentWindow(HWND parent) { fParentWindow = parent; }

  // ---- Children ----
  int ControlCount() const { return static_cast<int>(fControls.size()); }
  TControl* Controls(int index) const { return fControls.at(static_cast<std::size_t>(index)); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(const TControl* control) const;
  // The visible, enabled child (windowed children included when allowed) under a client point.
  TControl* ControlAtPos(POINT p, bool allowDisabled = false, bool allowWinControls = false) const;
  // Lays the aligned children out in the client area.
  void Realign();
  void DisableAlign() { ++fAlignLevel; }
  void EnableAlign();
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

  // ---- Focus ----
  virtual bool CanFocus() const;
  // Whether the focus is on the control's window (or, for controls made of several windows, one of them).
  virtual bool Focused() const;
  virtual void SetFocus();
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool tabStop);
  // The next (or previous) control of the tab order after current, among this control's descendants.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent);
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  // Makes the first control of the tab order inside this one (one with a tab stop if any) the form's
  // active control.
  void SelectFirst();

  // ---- Look ----
  // Painting goes through an off-screen picture that is copied at once (no flicker); the window's
  // background is then not erased separately.
  bool DoubleBuffered() const { return fDoubleBuffered; }
  void SetDoubleBuffered(bool value) { fDoubleBuffered = value; }
  // The sunken three-dimensional look (edits draw a client edge rather than a flat border); taken from
  // the parent while ParentCtl3D holds.
  bool Ctl3D() const { return fCtl3D; }
  void SetCtl3D(bool value);
  bool ParentCtl3D() const { return fParentCtl3D; }
  void SetParentCtl3D(bool value);

  // ---- Overrides ----
  void SetBounds(int left, int top, int width, int height) override;
  RECT ClientRect() const override;
  POINT ClientOrigin() const override;
  bool Showing() const override;
  void Invalidate() override;
  void Repaint() override;
  void Update() override;
  void SetZOrder(bool topMost) override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void Loaded() override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  // Paints the graphic children that intersect the device context's clip, in z-order.
  void PaintControls(plat::Canvas& dc, TControl* first);

 protected:
  virtual bool DefaultTabStop() const { return false; }
  bool IsTabStopStored() const { return fTabStop != DefaultTabStop(); }
  bool IsCtl3DStored() const { return !fParentCtl3D; }
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void DestroyWnd();
  // After the window exists: font, text, children.
  virtual void CreateHandle();
  // The area aligned children share; the client rectangle less any borders of this control.
  virtual void AdjustClientRect(RECT& rect) const;
  virtual void AlignControls(TControl* control, RECT& rect);
  // Paints the control itself (WM_PAINT); the base lets the window class paint into the context (a class
  // the control extends), or does nothing.
  virtual void PaintWindow(plat::Canvas& dc);
  // Paints the control and its graphic children through an off-screen picture.
  void PaintBuffered(plat::Canvas& dc, const RECT& area);
  bool HasGraphicChildren() const;
  // Key handling; true when the key was swallowed.
  virtual bool DoKeyDown(TMessage& message);
  virtual bool DoKeyPress(TMessage& message);
  virtual bool DoKeyUp(TMessage& message);
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // Tab, Enter, Escape and arrows the focused control does not want: CM_DIALOGKEY to the form.
  bool DialogKey(TMessage& message);
  void DoEnter();
  void DoExit();
  void UpdateShowing();
  void FontChanged() override;
  std::string GetText() const override;
  void SetTextValue(const std::string& text) override;
  // Children whose visibility, size or alignment changed tell the parent through this.
  friend class TControl;
  void AlignControl(TControl* control);
  void PaintHandler(TMessage& message);
  void RouteMouse(TMessage& message);
  void UpdateBounds();
  // Sends the message to every child until one answers with a result other than 0.
  void Broadcast(TMessage& message);
  bool NotificationMessage(TMessage& message);
  bool ReflectMessage(TMessage& message);
  bool KeyMessage(TMessage& message);
  bool WindowMessage(TMessage& message);
  // A character that may be a dialog accelerator: CM_DIALOGCHAR to the form; true when a control took it.
  bool DialogChar(TMessage& message);
  void CollectTabOrder(std::vector<TWinControl*>& out);

  HWND fHandle = nullptr;
  HWND fParentWindow = nullptr;
  std::vector<TControl*> fControls;  // bottom of the z-order first
  std::vector<TWinControl*> fTabList;
  plat::WindowProcedure fDefWndProc;
  bool fTabStop = false;
  int fAlignLevel = 0;
  bool fAligning = false;
  TControl* fMouseControl = nullptr;    // the graphic child under the mouse
  TControl* fCaptureControl = nullptr;  // the graphic child that holds the mouse
  bool fMouseInside = false;
  bool fDoubleBuffered = false;
  bool fCtl3D = true;
  bool fParentCtl3D = true;

 private:
  friend void SetCaptureControl(TControl* control);
  friend TControl* GetCaptureControl();
  static void ClassProcedure(HWND hwnd, plat::Message& message, plat::ProcId self);
  void RegisterWindowClass(TCreateParams& params);
  int fTabOrder = -1;
};

// A windowed control that paints itself on its canvas in Paint.
class TCustomControl : public TWinControl {
  OSTWICK_CLASS(TCustomControl, TWinControl)

 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return fCanvas.get(); }

 protected:
  virtual void Paint() {}
  void PaintWindow(plat::Canvas& dc) override;

 private:
  std::unique_ptr<TCanvas> fCanvas;
};
