// Forms, the application object and the screen.
//
// A form of the program is a class derived from TForm that publishes its component fields and handler
// methods and reads its form resource in its constructor:
//
//   class TMyForm : public TForm {
//     OSTWICK_CLASS(TMyForm, TForm)
//    public:
//     explicit TMyForm(TComponent* owner) : TForm(owner) { InitFromResource(kMyFormResource); }
//     static void Publish(Publisher<TMyForm>& p) { p.Field("Button1", &TMyForm::Button1); ... }
//   };
//
// InitFromResource reads the resource (properties, components, bound events) and then fires OnCreate.
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/controls/Controls.h"

OSTWICK_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon>;
OSTWICK_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
             poDesktopCenter, poMainFormCenter, poOwnerFormCenter)
OSTWICK_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
OSTWICK_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
OSTWICK_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

class TMainMenu;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// The designer that edits a form at design time (a test stands in for it): components of the form tell it
// of the changes they make themselves, such as a page control switching pages.
class DesignerHook {
 public:
  virtual ~DesignerHook() = default;
  virtual void Modified() = 0;
};

class TCustomForm : public TCustomControl {
  OSTWICK_CLASS(TCustomForm, TCustomControl)

 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  static void Publish(Publisher<TCustomForm>& p);

  // Reads the form resource into this form, then fires OnCreate.
  void InitFromResource(std::string_view resource);

  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return fBorderIcons; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return fPosition; }
  void SetPosition(TPosition position) { fPosition = position; }
  TFormStyle FormStyle() const { return fFormStyle; }
  void SetFormStyle(TFormStyle style);
  TWindowState WindowState() const { return fWindowState; }
  void SetWindowState(TWindowState state);
  // The form's own icon, for components that draw its caption; empty unless a program gives one.
  TIcon* Icon() const { return fIcon.get(); }
  bool KeyPreview() const { return fKeyPreview; }
  void SetKeyPreview(bool keyPreview) { fKeyPreview = keyPreview; }
  bool Scaled() const { return fScaled; }
  void SetScaled(bool scaled) { fScaled = scaled; }
  int PixelsPerInch() const { return fPixelsPerInch; }
  void SetPixelsPerInch(int ppi) { fPixelsPerInch = ppi; }
  int TextHeight() const { return fTextHeight; }
  void SetTextHeight(int height) { fTextHeight = height; }
  TWinControl* ActiveControl() const { return fActiveControl; }
  void SetActiveControl(TWinControl* control);
  // The menu bar; setting it keeps the client size (the window grows by the bar).
  TMainMenu* Menu() const { return fMenu; }
  void SetMenu(TMainMenu* menu);
  RECT ClientRect() const override;
  bool Active() const { return fActive; }
  // The form's designer while it is being designed, else none; the form does not own it.
  DesignerHook* Designer() const { return fDesigner; }
  void SetDesigner(DesignerHook* designer) { fDesigner = designer; }
  void SetClientWidth(int width) override;
  void SetClientHeight(int height) override;
  int ClientWidthValue() const { return ClientWidth(); }
  int ClientHeightValue() const { return ClientHeight(); }

  void SetVisible(bool visible) override;
  bool Showing() const override;
  void Show();
  void Hide();
  // Shows the form and runs a nested loop until ModalResult is set (or the application ends); returns it.
  virtual TModalResult ShowModal();
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult result) { fModalResult = result; }
  bool Modal() const { return fModal; }
  // Asks OnCloseQuery, then closes as OnClose decides (the main form's close ends the application).
  void Close();
  bool CloseQuery();
  // Frees the form once the messages being handled now are done.
  void Release();
  void SetFocus() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnDestroy;

  // Called by the windowed control that received the focus.
  void FocusControlChanged(TWinControl* control);
  // Called for a control that leaves the form (removed or destroyed): the form forgets it, and anything
  // inside it, as its active and focused control.
  void DefocusControl(TControl* control);
  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  void DoCreate();
  void DoClose(TCloseAction& action);
  void Loaded() override;
  void Paint() override;

 private:
  // Keeps the client size while the frame changes.
  void FrameChanged();
  void PlaceOnScreen();
  TColor DefaultColor() const override { return clBtnFace; }
  bool IsFontStored() const override { return true; }
  bool IsVisibleStored() const override { return Visible(); }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  bool DialogKeyMessage(TMessage& message);
  bool FormMessage(TMessage& message);
  bool MenuMessage(TMessage& message);
  void FollowWindowState(WPARAM sizeKind);

  TFormBorderStyle fBorderStyle = bsSizeable;
  TBorderIcons fBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition fPosition = poDesigned;
  TFormStyle fFormStyle = fsNormal;
  TWindowState fWindowState = wsNormal;
  std::unique_ptr<TIcon> fIcon = std::make_unique<TIcon>();
  bool fKeyPreview = false;
  bool fScaled = true;
  int fPixelsPerInch = 96;
  int fTextHeight = 13;
  TWinControl* fActiveControl = nullptr;
  TWinControl* fFocusedControl = nullptr;
  TMainMenu* fMenu = nullptr;
  bool fActive = false;
  DesignerHook* fDesigner = nullptr;
  TModalResult fModalResult = mrNone;
  bool fModal = false;
  bool fPlaced = false;
  bool fDestroyFired = false;
};

class TForm : public TCustomForm {
  OSTWICK_CLASS(TForm, TCustomForm)

 public:
  using TCustomForm::TCustomForm;
};

// The small window that shows a control's hint near the mouse pointer.
class THintWindow : public TCustomControl {
  OSTWICK_CLASS(THintWindow, TCustomControl)

 public:
  explicit THintWindow(TComponent* owner);
  // Shows text in rect (screen coordinates) without taking the activation.
  void ActivateHint(const RECT& rect, const std::string& hint);
  // The rectangle the text needs, from (0, 0).
  RECT CalcHintRect(int maxWidth, const std::string& hint);
  void ReleaseHint();

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  TColor DefaultColor() const override { return clInfoBk; }
};

// The part of a hint before "|" (the whole hint when it has none) and the part after it.
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

using TExceptionEvent = std::function<void(TObject* sender, Exception& e)>;

// The application: its forms, the message loop and the handling of exceptions that leave handlers.
class TApplication : public TComponent {
  OSTWICK_CLASS(TApplication, TComponent)

 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // Installs the display backend, the standard window classes and the exception handler of the loop.
  void Initialize();
  const std::string& Title() const { return fTitle; }
  void SetTitle(const std::string& title) { fTitle = title; }
  // The program's icon; empty unless the program gives one.
  TIcon* Icon() const { return fIcon.get(); }
  // The program file ("/proc/self/exe" resolved).
  std::string ExeName() const;
  // Creates a form owned by the application; the first form created becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    if (fMainForm == nullptr) {
      fMainForm = reference;
    }
  }
  TCustomForm* MainForm() const { return fMainForm; }
  void SetMainForm(TCustomForm* form) { fMainForm = form; }
  bool ShowMainForm() const { return fShowMainForm; }
  void SetShowMainForm(bool show) { fShowMainForm = show; }
  // Shows the main form and runs the message loop until Terminate (or the main form closes).
  void Run();
  // Runs everything that is ready without waiting.
  void ProcessMessages();
  // Waits for and handles the next events (one pass of the loop).
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return fTerminated; }
  void Minimize();
  void Restore();
  // Shows the help topic of a context. There is no help system: nothing is shown and the answer is
  // False (every help context of the program is 0).
  bool HelpContext(int context) {
    (void)context;
    return false;
  }
  // The hidden window that owns the forms.
  HWND Handle() const { return fHandle; }
  // Offers the messages of the application's window to a hook before the window's own handling; a hook
  // that returns true has handled the message. Hooks are asked in the order they were added; a hook may
  // remove itself or others while it runs. Returns the hook's number for UnhookMainWindow.
  using TWindowHook = std::function<bool(TMessage& message)>;
  int HookMainWindow(TWindowHook hook);
  void UnhookMainWindow(int hook);

  // Hands the exception being handled to OnException, or shows it (EAbort is passed over silently).
  void HandleException(TObject* sender);
  void HandleException(TObject* sender, std::exception_ptr error);
  void ShowException(const Exception& e);
  TExceptionEvent OnException;
  TNotifyEvent OnIdle;

  void Notification(TComponent* component, TOperation operation) override;

  // ---- Hints ----
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool show);
  unsigned HintPause() const { return fHintPause; }
  void SetHintPause(unsigned ms) { fHintPause = ms; }
  unsigned HintHidePause() const { return fHintHidePause; }
  void SetHintHidePause(unsigned ms) { fHintHidePause = ms; }
  // The pointer entered / left a control, or a button went down: the hint follows.
  void HintMouseEnter(TControl* control);
  void HintMouseLeave(TControl* control);
  void CancelHint();
  // The hint window while a hint is shown, else null.
  THintWindow* ActiveHintWindow() const { return fHintShown ? fHintWindow : nullptr; }

 private:
  void HintTimerExpired();
  void ShowHintFor(TControl* control);

  bool fShowHint = true;
  unsigned fHintPause = 500;
  unsigned fHintHidePause = 2500;
  THintWindow* fHintWindow = nullptr;
  TControl* fHintControl = nullptr;
  bool fHintShown = false;
  HWND fHintTimerWindow = nullptr;
  std::unique_ptr<TIcon> fIcon = std::make_unique<TIcon>();
  std::string fTitle;
  TCustomForm* fMainForm = nullptr;
  bool fShowMainForm = true;
  bool fTerminated = false;
  bool fHandlingException = false;
  HWND fHandle = nullptr;
  std::vector<std::pair<int, TWindowHook>> fWindowHooks;
  int fNextWindowHook = 0;
};

// The screen: size, resolution, cursors, forms.
class TScreen : public TComponent {
  OSTWICK_CLASS(TScreen, TComponent)

 public:
  explicit TScreen(TComponent* owner);
  int Width() const;
  int Height() const;
  int PixelsPerInch() const { return 96; }
  // The shape of a cursor number (crDefault, crArrow ...; numbers of one's own may be added).
  HCURSOR Cursors(TCursor cursor) const;
  void SetCursors(TCursor cursor, HCURSOR shape) { fCursors[cursor] = shape; }
  TCursor Cursor() const { return fCursor; }
  // Any other cursor than crDefault is shown over every window of the program until set back.
  void SetCursor(TCursor cursor);
  TCustomForm* ActiveForm() const;
  int FormCount() const { return static_cast<int>(fForms.size()); }
  TCustomForm* Forms(int index) const { return fForms.at(static_cast<std::size_t>(index)); }

 private:
  friend class TCustomForm;
  std::vector<TCustomForm*> fForms;
  std::map<TCursor, HCURSOR> fCursors;
  TCursor fCursor = crDefault;
};

// The program's application and screen objects, made on first use; `Application->Run()`.
TApplication* GetApplication();
TScreen* GetScreen();
struct ApplicationRef {
  TApplication* operator->() const { return GetApplication(); }
  operator TApplication*() const { return GetApplication(); }
};
struct ScreenRef {
  TScreen* operator->() const { return GetScreen(); }
  operator TScreen*() const { return GetScreen(); }
};
inline constexpr ApplicationRef Application{};
inline constexpr ScreenRef Screen{};
// Frees the application object (and its forms) and the screen object; the next use makes new ones.
void FreeApplication();

// Hands an exception that left a control's message handling to the application.
void HandleControlException(TObject* sender);
