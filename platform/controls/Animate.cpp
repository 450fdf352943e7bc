// The "SysAnimate32" class. Playing runs a timer of the window at the clip's frame period; each tick
// shows the next frame, and after the `to` frame either starts the range again or, when the repeats are
// used up, stops there.
#include "platform/controls/Animate.h"

#include <algorithm>
#include <memory>

#include "platform/controls/AviClip.h"
#include "platform/controls/ControlCommon.h"
#include "platform/window/AttachedData.h"

namespace plat {
namespace {

// The id of the playback timer; WM_TIMER with any other id is ignored.
constexpr std::uintptr_t kFrameTimer = 1;
// The `to` value that Play reads as the clip's last frame.
constexpr WORD kLastFrame = 0xFFFF;

struct AnimateState {
  std::unique_ptr<AviClip> clip;
  // -1 means no frame is shown, so Show draws frame 0 after Open.
  int current = -1;
  Bitmap picture;  // the current frame
  bool playing = false;
  int from = 0;
  int to = 0;
  int repeats = 0;  // plays still to come after this one; -1 for ever
};

AttachedData<AnimateState>& States() {
  static AttachedData<AnimateState> states;
  return states;
}

AnimateState* Find(HWND hwnd) {
  return States().Find(hwnd).get();
}

void Notify(HWND hwnd, WORD code) {
  ctl::NotifyParent(hwnd, code);
}

void Show(HWND hwnd, AnimateState& s, int frame) {
  // Skipping the frame already shown saves a decode and a repaint. For RLE clips a step back is
  // costly, because AviClip::Frame replays from frame 0.
  if (s.clip == nullptr || frame == s.current) {
    return;
  }
  s.current = frame;
  s.clip->Frame(frame, s.picture);
  InvalidateRect(hwnd, nullptr, false);
}

void StopPlaying(HWND hwnd, AnimateState& s) {
  if (!s.playing) {
    return;
  }
  s.playing = false;
  KillTimer(hwnd, kFrameTimer);
  Notify(hwnd, ACN_STOP);
}

void Tick(HWND hwnd) {
  AnimateState* s = Find(hwnd);
  if (s == nullptr || !s->playing) {
    return;
  }
  // Trace for from 2, to 4, count 2: repeats starts at 1 and ticks show 3 and 4. The next tick
  // drops repeats to 0 and shows 2, then 3 and 4 follow, and the tick after that stops on 4.
  if (s->current < s->to) {
    Show(hwnd, *s, s->current + 1);
    return;
  }
  if (s->repeats == 0) {
    StopPlaying(hwnd, *s);
    return;
  }
  if (s->repeats > 0) {
    --s->repeats;
  }
  Show(hwnd, *s, s->from);
}

// ACM_PLAY: a count of n plays the range n times (-1: for ever); 0 only shows the `from` frame.
bool Play(HWND hwnd, AnimateState& s, int count, WORD from, WORD to) {
  if (s.clip == nullptr) {
    return false;
  }
  // An open clip has at least one frame, so last is never negative; from and to are unsigned
  // 16-bit values.
  const int last = s.clip->FrameCount() - 1;
  const int end = to == kLastFrame ? last : to;
  if (from > end || end > last) {
    return false;
  }
  StopPlaying(hwnd, s);
  Show(hwnd, s, from);
  // A count of 0 or a one-frame range only shows `from`: no timer starts and ACN_START is not
  // sent, though ACN_STOP was if a play was running.
  if (from == end || count == 0) {
    return true;
  }
  s.from = from;
  s.to = end;
  s.repeats = count < 0 ? -1 : count - 1;
  s.playing = true;
  // The frame period is rounded to whole milliseconds, with 1 as the least: 66,667 microseconds
  // gives (66,667 + 500) / 1000 = 67 ms.
  const UINT ms = std::max<UINT>(1, (s.clip->MicrosecondsPerFrame() + 500) / 1000);
  SetTimer(hwnd, kFrameTimer, ms);
  Notify(hwnd, ACN_START);
  return true;
}

void FitToFrame(HWND hwnd, const AnimateState& s) {
  // Without ACS_CENTER, Paint draws the frame at the top left, so the window is given the frame's
  // size.
  if (s.clip != nullptr && !(GetWindowLongPtr(hwnd, GWL_STYLE) & ACS_CENTER)) {
    SetWindowPos(hwnd, nullptr, 0, 0, s.clip->Width(), s.clip->Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool Open(HWND hwnd, AnimateState& s, const char* path) {
  StopPlaying(hwnd, s);
  // Closing (null or "") and a failed load both leave clip null. The picture is cleared and the
  // control is repainted blank before false is returned.
  s.clip = path != nullptr && *path != '\0' ? AviClip::Load(path) : nullptr;
  s.current = -1;
  s.picture = Bitmap();
  InvalidateRect(hwnd, nullptr, true);
  if (s.clip == nullptr) {
    return false;
  }
  FitToFrame(hwnd, s);
  Show(hwnd, s, 0);
  if (GetWindowLongPtr(hwnd, GWL_STYLE) & ACS_AUTOPLAY) {
    Play(hwnd, s, -1, 0, kLastFrame);
  }
  return true;
}

void Paint(HWND hwnd, HDC dc, const AnimateState& s) {
  RECT client;
  GetClientRect(hwnd, client);
  const COLORREF back = ctl::AskColors(hwnd, WM_CTLCOLORSTATIC, dc, GetSysColor(COLOR_BTNFACE));
  dc->FillRect(client, CreateSolidBrush(back));
  if (s.picture.Empty()) {
    return;
  }
  int x = 0;
  int y = 0;
  if (GetWindowLongPtr(hwnd, GWL_STYLE) & ACS_CENTER) {
    x = (client.right - s.picture.Width()) / 2;
    y = (client.bottom - s.picture.Height()) / 2;
  }
  // Canvas takes a non-const Bitmap, so the picture of the const state is cast to serve as the
  // blit's source.
  Bitmap& picture = const_cast<Bitmap&>(s.picture);
  Canvas source(picture);
  dc->BitBlt(x, y, picture.Width(), picture.Height(), &source, 0, 0, SRCCOPY);
}

void AnimateProc(HWND hwnd, Message& m, ProcId) {
  std::shared_ptr<AnimateState> held = States().Hold(hwnd);
  AnimateState& s = *held;
  switch (m.msg) {
    case ACM_OPENA:
      m.result = Open(hwnd, s, reinterpret_cast<const char*>(m.lParam)) ? 1 : 0;
      return;
    case ACM_PLAY:
      // wParam is read as a signed count so that -1 keeps its meaning; lParam's low word is
      // `from`, its high word `to`.
      m.result =
          Play(hwnd, s, static_cast<int>(static_cast<std::intptr_t>(m.wParam)),
               LOWORD(static_cast<std::uintptr_t>(m.lParam)), HIWORD(static_cast<std::uintptr_t>(m.lParam)))
              ? 1
              : 0;
      return;
    case ACM_STOP:
      StopPlaying(hwnd, s);
      m.result = 1;
      return;
    case ACM_ISPLAYING:
      m.result = s.playing ? 1 : 0;
      return;
    case WM_TIMER:
      if (m.wParam == kFrameTimer) {
        Tick(hwnd);
      }
      return;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, ps)) {
        Paint(hwnd, dc, s);
      }
      EndPaint(hwnd, ps);
      return;
    }
    // Background erasing is reported as done, because Paint fills the whole client area itself.
    case WM_ERASEBKGND:
      m.result = 1;
      return;
    case WM_NCDESTROY:
      // The frame timer is killed as the window goes away, before default handling.
      KillTimer(hwnd, kFrameTimer);
      DefWindowProc(hwnd, m);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

int Animate_CurrentFrame(HWND hwnd) {
  AnimateState* s = Find(hwnd);
  return s != nullptr ? s->current : -1;
}

int Animate_FrameCount(HWND hwnd) {
  AnimateState* s = Find(hwnd);
  return s != nullptr && s->clip != nullptr ? s->clip->FrameCount() : 0;
}

void RegisterAnimateClass() {
  // The lambda runs once, so later calls do not register the class again.
  static const bool registered = [] {
    WNDCLASS cls;
    cls.lpszClassName = kAnimateClass;
    cls.lpfnWndProc = &AnimateProc;
    return RegisterClass(cls) != 0;
  }();
  (void)registered;
}

}  // namespace plat
