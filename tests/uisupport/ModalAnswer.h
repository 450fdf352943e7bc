// Answers the next modal loop (an open menu, a dialog) with scripted input on the headless backend.
//
//   testsupport::ModalAnswer answer(display);
//   answer.Keys({VK_DOWN, VK_RETURN}).Arm();
//   ... something that runs a menu or dialog loop ...
//
// Once armed, a timer of the event loop waits until the loop is up (a menu is open, or another window
// than the one active when armed took the activation), then runs the steps in order inside that nested
// loop, each one delivering its input before the next. A step may look at what is shown (the active
// window, the menu windows) through Do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/display/headless/HeadlessDisplay.h"

namespace testsupport {

class ModalAnswer {
 public:
  explicit ModalAnswer(plat::HeadlessDisplay& display);
  ~ModalAnswer();
  ModalAnswer(const ModalAnswer&) = delete;
  ModalAnswer& operator=(const ModalAnswer&) = delete;

  ModalAnswer& Keys(const std::vector<UINT>& keys);
  ModalAnswer& Text(const std::string& text);
  // A key pressed with modifiers held (VK_SHIFT, VK_CONTROL, VK_MENU).
  ModalAnswer& Chord(const std::vector<UINT>& modifiers, UINT key);
  ModalAnswer& Click(POINT screen, int button = 0);
  ModalAnswer& MouseMove(POINT screen);
  ModalAnswer& Do(std::function<void()> step);
  // What counts as "the loop is up"; the default is described above.
  ModalAnswer& When(std::function<bool()> ready);

  // Starts waiting for the loop. The steps run once; Arm again after adding new ones.
  void Arm();
  // Whether the steps ran, and the window that was active when they started.
  bool Ran() const { return fRan; }
  HWND ActiveWindow() const { return fActive; }
  std::string ActiveCaption() const { return fCaption; }

 private:
  void Tick();

  plat::HeadlessDisplay& fDisplay;
  std::vector<std::function<void()>> fSteps;
  std::function<bool()> fReady;
  HWND fTimerWindow = nullptr;
  HWND fArmedActive = nullptr;
  bool fRan = false;
  bool fRunning = false;
  HWND fActive = nullptr;
  std::string fCaption;
};

}  // namespace testsupport
