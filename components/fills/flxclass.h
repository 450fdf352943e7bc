// The fill and label library's base classes, its one-instance rule and its application object.
//
// TFlxObject (persistent sub-objects: bevels, gradients, captions, fills, waves) and TFlxComponent
// (non-visual components: ini store, timer pool, containers, list items, form decorator) report a change
// through one OnChange event. An owner that changes several values brackets them:
//
//   gradient->BeginUpdate();
//   gradient->SetColor(clWhite);
//   gradient->SetEndColor(clGray);
//   gradient->EndUpdate(true);   // one notification
//
// The lock is a flag, not a count: a nested BeginUpdate ends at the first EndUpdate, and notifications
// missed while locked are not replayed except through EndUpdate(true).
//
// The application object FlxApplication holds the library-wide settings (painting options, the pause of
// the show effects, the shared ini store, the registry path, the hand cursor) and the shared timer pool.
// Each program makes it at start-up, before its first form, and frees it at exit
// (CreateFlxApplication / FreeFlxApplication); tests make their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/classes/Component.h"
#include "framework/controls/Controls.h"

class TFlxIniCtrl;
class TFlxTimerPool;

// The published "About" string of the library's components; it has no run-time role.
using TFlxAboutVar = std::string;

class TFlxObject : public TPersistent {
  OSTWICK_CLASS(TFlxObject, TPersistent)

 public:
  TFlxObject() = default;

  // Set by the owner of the sub-object; called with the object as Sender.
  TNotifyEvent OnChange;

  // Calls OnChange unless updates are locked.
  virtual void Change();
  // The handler to which owners bind nested sub-objects' OnChange; calls Change.
  virtual void Changed(TObject* sender);
  virtual void BeginUpdate();
  // Unlocks; notifies when asked.
  virtual void EndUpdate(bool notify);
  bool UpdateLocked() const { return fUpdateLock == 1; }

 private:
  std::uint8_t fUpdateLock = 0;
};

class TFlxComponent : public TComponent {
  OSTWICK_CLASS(TFlxComponent, TComponent)

 public:
  explicit TFlxComponent(TComponent* owner);

  TNotifyEvent OnChange;

  virtual void Change();
  virtual void Changed(TObject* sender);
  virtual void BeginUpdate();
  virtual void EndUpdate(bool notify);
  bool UpdateLocked() const { return fUpdateLock == 1; }
  TComponent* OwnerComponent() const { return Owner(); }

  // The About property of the classes that publish it: empty, and nothing is kept.
  TFlxAboutVar About() const { return {}; }
  void SetAbout(const TFlxAboutVar& /*about*/) {}

 private:
  std::uint8_t fUpdateLock = 0;
};

// Raised for a component that may exist only once per form.
class FlxEOneInstError : public Exception {
 public:
  // The message: the class name, ":", a carriage return, then the library's text of string resource
  // 16508.
  explicit FlxEOneInstError(const std::string& className);
  const char* ClassName() const noexcept override { return "FlxEOneInstError"; }
};

// True (a violation) when owner is missing or no form (unless data modules are allowed and it is one);
// otherwise false without a class, and true when owner holds more than one component of the class.
bool CheckSingleInstance(TComponent* owner, const ClassInfo* cls, bool allowDataModule);

// ---- The application object ----

class TFlxApplication : public TComponent {
  OSTWICK_CLASS(TFlxApplication, TComponent)

 public:
  // Made without owner. Unless designing: takes the program's instance lock (PrevInstanceRunning tells
  // whether another copy holds it) and installs the hand cursor as screen cursor -255.
  TFlxApplication();
  ~TFlxApplication() override;

  std::string RegPrefix;
  std::string RegSuffix;
  // Bit 0: the painting routines do not select bitmap palettes on displays of 8 bits per pixel or less.
  std::uint8_t Options = 0x36;
  // The pause, in milliseconds, before each rectangle of the show effects.
  std::uint8_t EffectDelay = 3;
  TFlxIniCtrl* IniCtrl() const { return fIniCtrl.get(); }
  TFlxTimerPool* TimerPool() const { return fTimerPool.get(); }
  bool PrevInstanceRunning() const { return fPrevInstanceRunning; }

  // "Software\", RegPrefix + "\" (when not blank), the application title (the program's path when the
  // title is blank) + "\", RegSuffix + "\" (when not blank).
  std::string GetRegistryPath() const;

  // The screen cursor number of the hand.
  static constexpr TCursor kHandCursor = -255;

 private:
  std::unique_ptr<TFlxIniCtrl> fIniCtrl;
  std::unique_ptr<TFlxTimerPool> fTimerPool;
  int fLockFd = -1;
  bool fPrevInstanceRunning = false;
};

// The program's application object; null before CreateFlxApplication and after FreeFlxApplication.
extern TFlxApplication* FlxApplication;
// Makes FlxApplication (once; later calls return it) and frees it again.
TFlxApplication* CreateFlxApplication();
void FreeFlxApplication();

// The instance lock of a program: the folder that holds "<program name>.lock" ($XDG_RUNTIME_DIR, else
// the configuration folder).
std::string InstanceLockFolder();
