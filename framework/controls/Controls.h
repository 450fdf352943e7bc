// Controls: TControl (position, alignment, visibility, font, colour, text, mouse and click events, the
// framework's notification messages), TGraphicControl (no window of its own; painted by its parent in
// z-order and given mouse messages by hit test) and TControlCanvas. The windowed controls, TWinControl
// and TCustomControl, are in WinControl.h, which this header includes at its end so that its includers
// see every control class.
//
// Messages keep the window layer's record (plat::Message as TMessage). A control's messages go through
// its replaceable WindowProc, which starts out as WndProc; unhandled messages reach DefaultHandler, the
// window class's own procedure.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/classes/Component.h"
#include "framework/controls/Graphics.h"
#include "platform/window/Window.h"

using TMessage = plat::Message;
using TWndMethod = std::function<void(TMessage& message)>;

// The framework's notification messages.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 3;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 7;
constexpr UINT CM_COLORCHANGED = CM_BASE + 4;
constexpr UINT CM_FONTCHANGED = CM_BASE + 5;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 6;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENTER = CM_BASE + 12;
constexpr UINT CM_EXIT = CM_BASE + 13;
constexpr UINT CM_MENUCHANGED = CM_BASE + 14;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 15;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 16;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 17;
constexpr UINT CM_ENTER_MODAL = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 21;
constexpr UINT CM_DIALOGKEY = CM_BASE + 22;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 23;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 24;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 25;
constexpr UINT CM_CANCELMODE = CM_BASE + 26;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 27;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 28;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 34;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 36;
// Messages a parent reflects back to the child control they concern (CN_BASE + the window message), with
// the same parameters: WM_COMMAND, WM_HSCROLL and WM_VSCROLL from a control (lParam), WM_NOTIFY (the
// NMHDR's hwndFrom), WM_DRAWITEM (hwndItem) and WM_MEASUREITEM (the control with CtlID) of every kind but
// menus, and the WM_CTLCOLOR... questions. The control's answer is the parent's.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;

// Whether the platform has the new-style (version 4) window controls. Always so here; tests turn it off
// to reach the branches of components that draw or place themselves for the old style.
extern bool NewStyleControls;

OSTWICK_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient)
OSTWICK_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
OSTWICK_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
OSTWICK_ENUM(TShiftStateFlag, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = TSet<TShiftStateFlag>;
OSTWICK_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle for controls
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

enum TControlStyleFlag {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents
};
using TControlStyle = TSet<TControlStyleFlag>;
enum TControlStateFlag {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking
};
using TControlState = TSet<TControlStateFlag>;

class TWinControl;
class TCustomForm;

using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// The shift state of a mouse message's key flags / of the keyboard now.
TShiftState MouseShiftState(WPARAM keys);
TShiftState KeyboardShiftState();

// Whether the character of key code `vk` is the accelerator of `caption` (the character after a single
// "&"; "&&" stands for an ampersand), without regard to ASCII case.
bool IsAccel(WORD vk, const std::string& caption);

class TControl;
// The control that holds the mouse: a windowed control whose window has the capture, or the graphic
// child that its parent routes the captured mouse to; null when none. Setting it captures the mouse for
// that control (null releases the capture).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
// The control under a screen point: the deepest framework window there, then its graphic child under
// the point (disabled ones too when allowed); null when no control is there.
TControl* FindDragTarget(POINT screen, bool allowDisabled);

class TControl : public TComponent {
  OSTWICK_CLASS(TControl, TComponent)

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  static void Publish(Publisher<TControl>& p);

  // ---- Parent and place ----
  TWinControl* Parent() const { return fParent; }
  virtual void SetParent(TWinControl* parent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;

  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void SetLeft(int v) { SetBounds(v, fTop, fWidth, fHeight); }
  void SetTop(int v) { SetBounds(fLeft, v, fWidth, fHeight); }
  void SetWidth(int v) { SetBounds(fLeft, fTop, v, fHeight); }
  void SetHeight(int v) { SetBounds(fLeft, fTop, fWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  RECT BoundsRect() const { return RECT{fLeft, fTop, fLeft + fWidth, fTop + fHeight}; }
  TAlign Align() const { return fAlign; }
  void SetAlign(TAlign align);
  // The client area in client coordinates.
  virtual RECT ClientRect() const;
  int ClientWidth() const;
  int ClientHeight() const;
  virtual void SetClientWidth(int width);
  virtual void SetClientHeight(int height);
  virtual POINT ClientOrigin() const;
  POINT ClientToScreen(POINT p) const;
  POINT ScreenToClient(POINT p) const;

  // ---- State ----
  bool Visible() const { return fVisible; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return fEnabled; }
  virtual void SetEnabled(bool enabled);
  // Visible itself and through all its parents (and the top parent has a shown window).
  virtual bool Showing() const;
  TControlStyle ControlStyle() const { return fControlStyle; }
  void SetControlStyle(TControlStyle style) { fControlStyle = style; }
  TControlState ControlState() const { return fControlState; }
  void SetControlState(TControlState state) { fControlState = state; }

  TFont* Font() const { return fFont.get(); }
  void SetFont(TFont* font) { fFont->Assign(font); }
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool parentFont);
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  bool ParentColor() const { return fParentColor; }
  void SetParentColor(bool parentColor);

  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& caption) { SetText(caption); }
  std::string Text() const { return GetText(); }
  void SetText(const std::string& text);
  const std::string& Hint() const { return fHint; }
  void SetHint(const std::string& hint) { fHint = hint; }
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool showHint);
  bool ParentShowHint() const { return fParentShowHint; }
  void SetParentShowHint(bool parentShowHint);
  TComponent* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(TComponent* menu);
  TCursor Cursor() const { return fCursor; }
  void SetCursor(TCursor cursor);
  // The help topic of the control; 0 means none (the application's help does nothing here).
  int HelpContext() const { return fHelpContext; }
  void SetHelpContext(int context) { fHelpContext = context; }
  // Whether the control holds the mouse (see GetCaptureControl); setting it takes or releases it.
  bool MouseCapture() const;
  void SetMouseCapture(bool capture);

  // ---- Painting and order ----
  virtual void Invalidate();
  void Refresh() { Repaint(); }
  virtual void Repaint();
  virtual void Update();
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool topMost);

  // ---- Messages ----
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // The procedure messages go through; replace it to watch or change them (call the saved one on).
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& message);
  virtual void DefaultHandler(TMessage& message);
  virtual void Click();
  virtual void DblClick();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnResize;

  // The form this control is on (null when none).
  TCustomForm* GetParentForm() const;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  friend class TWinControl;
  void SetVisibleSilently(bool visible) { fVisible = visible; }
  // What the class starts with; values equal to these are not written into form resources.
  virtual TColor DefaultColor() const { return clWindow; }
  virtual bool DefaultParentColor() const { return false; }
  bool IsCaptionStored() const;
  bool IsColorStored() const;
  bool IsParentColorStored() const;
  virtual bool IsFontStored() const;
  virtual bool IsVisibleStored() const { return !fVisible; }
  virtual std::string GetText() const { return fText; }
  virtual void SetTextValue(const std::string& text) { fText = text; }
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void Resize();
  // Alignment changed, or the size or visibility of an aligned control: the parent lays out again.
  virtual void RequestAlign();
  // Tells the control that its parent's font or colour changed.
  virtual void ParentFontChanged();
  void ParentColorChanged();
  virtual void FontChanged();
  // Handles the framework messages every control knows.
  bool ControlMessage(TMessage& message);
  void MouseMessage(TMessage& message);

  TWinControl* fParent = nullptr;
  int fLeft = 0;
  int fTop = 0;
  int fWidth = 0;
  int fHeight = 0;
  std::string fText;
  TColor fColor = clWindow;
  TControlStyle fControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState fControlState;

 private:
  TAlign fAlign = alNone;
  bool fVisible = true;
  bool fEnabled = true;
  std::unique_ptr<TFont> fFont;
  bool fParentFont = true;
  bool fParentColor = false;
  std::string fHint;
  bool fShowHint = false;
  bool fParentShowHint = true;
  TComponent* fPopupMenu = nullptr;
  TCursor fCursor = crDefault;
  int fHelpContext = 0;
  bool fFontChanging = false;
};

// A control without a window: its parent paints it (in z-order, after the parent's own painting) and
// hands it the mouse messages over its bounds.
class TGraphicControl : public TControl {
  OSTWICK_CLASS(TGraphicControl, TControl)

 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return fCanvas.get(); }
  void WndProc(TMessage& message) override;

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TCanvas> fCanvas;
};

// A canvas that draws on a control: its device context is one set with SetHandle (a context given to the
// control, as in WM_DRAWITEM), or else one made on first use for the control's client area (a graphic
// control's through its parent, moved to its place and clipped to it). A context it made is released by
// FreeHandle, by a change of the control, when any window is destroyed and with the canvas.
class TControlCanvas : public TCanvas {
  OSTWICK_CLASS(TControlCanvas, TCanvas)

 public:
  TControlCanvas();
  ~TControlCanvas() override;
  TControl* Control() const { return fControl; }
  void SetControl(TControl* control);
  void FreeHandle();
  // Releases the contexts every control canvas made (their windows may be going away).
  static void FreeDeviceContexts();

 protected:
  void CreateHandle() override;

 private:
  TControl* fControl = nullptr;
  HWND fWindow = nullptr;      // the window whose context was made
  plat::HDC fOwnDc = nullptr;  // the context made here
};

// Draws the classic 3-D frame of width `width` just inside rect and shrinks rect by it.
void Frame3D(TCanvas* canvas, RECT& rect, TColor topColor, TColor bottomColor, int width);

// The windowed controls (after TControl, which they derive from).
#include "framework/controls/WinControl.h"  // IWYU pragma: export
