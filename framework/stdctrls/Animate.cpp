/*
 * Wraps the platform animation window. The clip named by FileName is opened when the window is
 * created or the name changes, and its frame count is cached in fFrameCount. PlayRange sends play
 * requests, turning 1-based frames into the window's 0-based ones. fActive follows the window: it
 * is re-read after each play request and updated from CN_COMMAND notifications.
 */
#include "framework/stdctrls/Animate.h"

#include <algorithm>

#include "platform/controls/Animate.h"

TAnimate::TAnimate(TComponent* owner) : TWinControl(owner) {
  fColor = clBtnFace;
  SetBounds(Left(), Top(), 100, 80);
}

void TAnimate::Publish(Publisher<TAnimate>& p) {
  p.Property("Active", &TAnimate::Active, &TAnimate::SetActive).Default(false);
  p.Property("FileName", &TAnimate::FileName, &TAnimate::SetFileName);
  p.Property("StartFrame", &TAnimate::StartFrame, &TAnimate::SetStartFrame).Default(1);
  p.Property("StopFrame", &TAnimate::StopFrame, &TAnimate::SetStopFrame).Default(0);
}

void TAnimate::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = plat::kAnimateClass;
  params.Style |= plat::ACS_CENTER;
}

void TAnimate::CreateHandle() {
  TWinControl::CreateHandle();
  OpenClip();
}

void TAnimate::SetFileName(const std::string& fileName) {
  fFileName = fileName;
  if (HandleAllocated()) {
    OpenClip();
  }
}

void TAnimate::OpenClip() {
  const bool open =
      plat::SendMessage(fHandle, plat::ACM_OPEN, 0, reinterpret_cast<LPARAM>(fFileName.c_str())) != 0;
  // A failed open leaves 0 frames, and every play path checks for that before sending.
  fFrameCount = open ? plat::Animate_FrameCount(fHandle) : 0;
  if (fActive && fFrameCount > 0) {
    PlayRange(fStartFrame, fStopFrame, 0);
  }
}

int TAnimate::LastFrame(int frame) const {
  // With 10 frames, 0 or 15 give 10 and 4 stays 4.
  return frame <= 0 || frame > fFrameCount ? fFrameCount : frame;
}

void TAnimate::SetStartFrame(int frame) {
  fStartFrame = std::max(frame, 1);
  // When already active, playback restarts with the new range.
  if (fActive) {
    SetActive(true);
  }
}

void TAnimate::SetStopFrame(int frame) {
  fStopFrame = std::max(frame, 0);
  if (fActive) {
    SetActive(true);
  }
}

void TAnimate::SetActive(bool active) {
  if (!active) {
    Stop();
    return;
  }
  // Kept even without a window or clip, so OpenClip starts playback later.
  fActive = true;
  if (HandleAllocated() && fFrameCount > 0) {
    PlayRange(fStartFrame, fStopFrame, 0);
  }
}

void TAnimate::Play(int fromFrame, int toFrame, int count) {
  if (HandleAllocated() && fFrameCount > 0) {
    PlayRange(fromFrame, toFrame, count);
  }
}

// Plays on the window, which says whether it plays.
void TAnimate::PlayRange(int fromFrame, int toFrame, int count) {
  // Callers ensure fFrameCount > 0, which keeps the clamp's bounds in order.
  const int from = std::clamp(fromFrame, 1, fFrameCount);
  const int to = LastFrame(toFrame);
  if (from <= to) {
    // A count of 0 or less is sent as -1, which repeats without end. Passing through intptr_t
    // sign-extends it into WPARAM.
    const auto repeats = static_cast<WPARAM>(static_cast<std::intptr_t>(count <= 0 ? -1 : count));
    plat::SendMessage(fHandle, plat::ACM_PLAY, repeats,
                      MAKELPARAM(static_cast<WORD>(from - 1), static_cast<WORD>(to - 1)));
  }
  // Read back from the window, so a request that did not start leaves fActive false.
  fActive = plat::SendMessage(fHandle, plat::ACM_ISPLAYING, 0, 0) != 0;
}

void TAnimate::Stop() {
  fActive = false;
  if (HandleAllocated()) {
    plat::SendMessage(fHandle, plat::ACM_STOP, 0, 0);
  }
}

void TAnimate::WndProc(TMessage& message) {
  if (message.msg == CN_COMMAND) {
    // Only the start notification keeps fActive true; any other notification code clears it.
    fActive = HIWORD(message.wParam) == plat::ACN_START;
  }
  TWinControl::WndProc(message);
}

void RegisterAnimate() {
  RegisterClass<TAnimate>();
}
