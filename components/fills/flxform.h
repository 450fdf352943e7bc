// The window-procedure hook component and the form decorator.
//
// TFlxWndProcComponent puts a procedure of its own in front of its owner form's window procedure chain
// once the form is loaded (or when Enabled becomes true) and takes it out when it is freed. Every message
// passes through WndProc, which hands it on to the procedures below (CallOldWndProc).
//
// TFlxForm, dropped on a form, adds what forms lack: the explode effect when the form is shown, size and
// maximize limits in pixels or as fractions of the screen (-n: the screen's size divided by n), dropped
// files with a file-list event, events for system broadcasts (the window layer sends none itself; the
// events fire when the messages arrive), adaptation to the screen's pixels per inch, and the placement,
// colour and font of the form kept in an ini store (TFlxIniCtrl):
//
//   Section/IniKey           "200,flags,show,left,top,right,bottom" (the placement string)
//   Section/IniKey + Color   the colour as form resources write it
//   Section/IniKey + Font    "name,size,colour,bold,italic,underline,strikeout" (the font string)
//
// A decorator read from form data chains itself into the form's OnShow (restore) and OnDestroy (save).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/fills/flxclass.h"
#include "components/fills/flxini.h"
#include "framework/controls/Forms.h"

OSTWICK_ENUM(TFlxDlgEffect, deNone, deExplode, deExplodeExt)
OSTWICK_ENUM(TFlxIniUse, ioUseLink, ioUseGlobal, ioNone)
OSTWICK_ENUM(TFlxFormIniSaveOption, soColor, soFont, soPos, soSize, soState)
using TFlxFormIniSaveOptions = TSet<TFlxFormIniSaveOption>;
OSTWICK_ENUM(TFlxFormOption, foAutoCenter, foAutoShow, foTryAdaptRes, foRestoreOnce)
using TFlxFormOptions = TSet<TFlxFormOption>;

using TFlxStandardEvent = std::function<void(TObject* sender, bool& cancel)>;
using TFlxSendIntegerEvent = std::function<void(TObject* sender, int value)>;
using TFlxSendStringEvent = std::function<void(TObject* sender, const std::string& section)>;
using TFlxSizingChangeEvent = std::function<void(TObject* sender, WORD xsize, WORD ysize, WORD flag)>;
using TFlxFMDragDropEvent =
    std::function<void(TObject* sender, int fcount, int x, int y, TStrings* fileList)>;
using TFlxMaxInfoEvent =
    std::function<void(TObject* sender, int& xpos, int& ypos, int& maxWidth, int& maxHeight)>;
using TFlxTrackInfoEvent =
    std::function<void(TObject* sender, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight)>;
using TFlxMovingEvent = std::function<void(TObject* sender, int x, int y, bool& cancel)>;

class TFlxWndProcComponent : public TFlxComponent {
  OSTWICK_CLASS(TFlxWndProcComponent, TFlxComponent)

 public:
  explicit TFlxWndProcComponent(TComponent* owner);
  ~TFlxWndProcComponent() override;
  static void Publish(Publisher<TFlxWndProcComponent>& p);

  bool Enabled() const { return fEnabled; }
  // On a change (not while designing): Activate or Deactivate. A disabled hook stays installed.
  void SetEnabled(bool enabled);
  // 1 for an MDI child, 2 for an MDI parent, else 0 (taken from the owner form at creation).
  int FormKind() const { return fFormKind; }
  bool Hooked() const { return fProc != 0; }
  bool Destroying() const { return fDestroying; }

  // The owner form's window (made when needed); null without an owner form or when it cannot be made.
  HWND HookedWindow();
  void InstallHook();
  void RemoveHook();
  // Asked by the application for its main window when a component hooks that too; answers true.
  virtual bool MainWindowHook(TMessage& message);
  // Installs the hook when Enabled and not yet installed.
  virtual void Activate();
  virtual void Deactivate() {}
  // Base: WM_DESTROY marks the hook as destroying; every message goes on to the procedures below.
  virtual void WndProc(TMessage& message);
  // Passes the message to the procedures below the hook; their result becomes the message's.
  void CallOldWndProc(TMessage& message);

  void Loaded() override;

 protected:
  bool fUseFormWindow = false;

 private:
  bool fEnabled = true;
  int fFormKind = 0;
  HWND fWindow = nullptr;
  plat::ProcId fProc = 0;
  bool fDestroying = false;
};

class TFlxForm : public TFlxWndProcComponent {
  OSTWICK_CLASS(TFlxForm, TFlxWndProcComponent)

 public:
  // While designing, a second decorator on a form (or one without a form) raises FlxEOneInstError.
  explicit TFlxForm(TComponent* owner);
  ~TFlxForm() override;
  static void Publish(Publisher<TFlxForm>& p);

  bool AcceptFiles() const { return fAcceptFiles; }
  void SetAcceptFiles(bool accept);
  TFlxDlgEffect Effect() const { return fEffect; }
  void SetEffect(TFlxDlgEffect effect) { fEffect = effect; }
  TFlxIniCtrl* IniLink() const { return fIniLink; }
  void SetIniLink(TFlxIniCtrl* link);
  TFlxIniUse IniUse() const { return fIniUse; }
  void SetIniUse(TFlxIniUse use) { fIniUse = use; }
  TFlxFormIniSaveOptions IniSaveOptions() const { return fIniSaveOptions; }
  void SetIniSaveOptions(TFlxFormIniSaveOptions options) { fIniSaveOptions = options; }
  const std::string& Section() const { return fSection; }
  void SetSection(const std::string& section) { fSection = section; }
  const std::string& IniKey() const { return fIniKey; }
  void SetIniKey(const std::string& key) { fIniKey = key; }
  int DesignPPI() const { return fDesignPPI; }
  void SetDesignPPI(int ppi) { fDesignPPI = ppi; }
  TFlxFormOptions Options() const { return fOptions; }
  void SetOptions(TFlxFormOptions options) { fOptions = options; }

  // The limits: 0 or more pixels; -1 to -100 the screen's width (widths, x) or height (heights, y)
  // divided by that number; values below -100 are refused, as are a maximum track size below the
  // minimum and a minimum above a positive maximum.
  int TrackMinWidth() const { return fTrackMinWidth; }
  void SetTrackMinWidth(int value);
  int TrackMinHeight() const { return fTrackMinHeight; }
  void SetTrackMinHeight(int value);
  int TrackMaxWidth() const { return fTrackMaxWidth; }
  void SetTrackMaxWidth(int value);
  int TrackMaxHeight() const { return fTrackMaxHeight; }
  void SetTrackMaxHeight(int value);
  int MaximizedWidth() const { return fMaximizedWidth; }
  void SetMaximizedWidth(int value);
  int MaximizedHeight() const { return fMaximizedHeight; }
  void SetMaximizedHeight(int value);
  int MaximizedPosX() const { return fMaximizedPosX; }
  void SetMaximizedPosX(int value);
  int MaximizedPosY() const { return fMaximizedPosY; }
  void SetMaximizedPosY(int value);

  // The effective limits in pixels.
  struct Limits {
    int maxTrackWidth = 0, maxTrackHeight = 0, minTrackWidth = 0, minTrackHeight = 0;
    int maxLeft = 0, maxTop = 0, maxWidth = 0, maxHeight = 0;
  };
  const Limits& EffectiveLimits() const { return fLimits; }
  // A limit value in pixels against the screen's width (horizontal) or height.
  static int EffectiveValue(int value, bool horizontal);
  // All eight effective values anew, the maximum track size capped at the screen, the minimum lowered to
  // a smaller non-zero maximum.
  void RecalcLimits();

  TNotifyEvent OnAPMCriticalResume;
  TNotifyEvent OnAPMResume;
  TFlxStandardEvent OnAPMSuspendRequest;
  TFlxSendIntegerEvent OnCompacting;
  TFlxSendIntegerEvent OnSpoolerStatus;
  TFlxSendStringEvent OnDevModeChange;
  TFlxSendStringEvent OnIniChange;
  TFlxSizingChangeEvent OnDisplayChange;
  TFlxSizingChangeEvent OnSize;
  TFlxFMDragDropEvent OnFMDragDrop;
  TNotifyEvent OnFontChange;
  TNotifyEvent OnMove;
  TNotifyEvent OnPaintIcon;
  TNotifyEvent OnSysColorChange;
  TNotifyEvent OnTimeChange;
  TNotifyEvent OnNoRestoreData;
  TFlxMaxInfoEvent OnMaximizeInfo;
  TFlxTrackInfoEvent OnTrackInfo;
  TFlxMovingEvent OnMoving;

  // The form's OnShow and OnDestroy while chained (decorators read from form data).
  void FormShow(TObject* sender);
  void FormDestroy(TObject* sender);
  void RestoreSettings();
  void SaveSettings();
  // Applies a placement string (an invalid one centres the form with foAutoCenter and fires
  // OnNoRestoreData).
  void RestorePlacement(const std::string& text);
  std::string GetPlacementString();
  void AdaptResolution();
  bool RestoredOnce() const { return fRestoredOnce; }

  void Activate() override;
  void Deactivate() override;
  void WndProc(TMessage& message) override;
  void ReadState(TReader& reader) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool IsSectionStored() const { return fSection != "Common"; }
  bool IsIniKeyStored() const { return fIniKey != "Form"; }
  TCustomForm* OwnerForm() const;
  TFlxIniCtrl* Store() const;
  void SetLimit(int& field, int value, bool horizontal);
  void UpdateAcceptFiles(bool accept);
  bool BroadcastMessage(TMessage& message);
  void MinMaxInfo(TMessage& message);
  void DropFiles(TMessage& message);
  void PositionChanging(TMessage& message);
  void RunEffect();
  void FitToLimits(TCustomForm& form);
  bool LoadStoredPlacement(const std::string& text, WINDOWPLACEMENT& placement);

  bool fAcceptFiles = false;
  TFlxDlgEffect fEffect = deNone;
  TFlxIniCtrl* fIniLink = nullptr;
  TFlxIniUse fIniUse = ioNone;
  TFlxFormIniSaveOptions fIniSaveOptions{soPos, soSize, soState};
  std::string fSection = "Common";
  std::string fIniKey;
  int fDesignPPI = 96;
  TFlxFormOptions fOptions{foAutoShow};
  int fTrackMinWidth = 0, fTrackMinHeight = 0, fTrackMaxWidth = 0, fTrackMaxHeight = 0;
  int fMaximizedWidth = 0, fMaximizedHeight = 0, fMaximizedPosX = 0, fMaximizedPosY = 0;
  Limits fLimits;
  bool fRestoredOnce = false;
  bool fAdapted = false;
  bool fChained = false;
  TNotifyEvent fSavedShow;
  TNotifyEvent fSavedDestroy;
};

// The font string of a font, and a font set from one. A text that is not seven fields, or whose colour
// or style digits do not read, changes nothing and answers false.
std::string FontToString(const TFont& font);
bool StringToFont(const std::string& text, TFont& font);
