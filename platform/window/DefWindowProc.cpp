// Default processing of window messages: a dispatch table over the layer's parts.
#include <algorithm>
#include <cstring>

#include "platform/window/WindowState.h"

namespace plat {
namespace wl {
namespace {

bool HandleText(HWND hwnd, Message& m) {
  WindowPtr w = Find(hwnd);
  switch (m.msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(m.lParam);
      if (cs && cs->lpszName) {
        w->text = cs->lpszName;
      }
      // Answering 1 lets creation go on, whether or not a name was given.
      m.result = 1;
      return true;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(m.lParam);
      w->text = text ? text : "";
      // Only a full caption (both bits of WS_CAPTION) shows the text, so only then is the frame
      // marked for repaint.
      if ((w->style & WS_CAPTION) == WS_CAPTION) {
        w->ncPending = true;
        RequestPaint();
      }
      if (IsTopLevel(*w) && S().display) {
        S().display->WindowTextChanged(hwnd, w->text);
      }
      m.result = 1;
      return true;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(m.lParam);
      // A null buffer or a size of zero copies nothing and returns 0.
      if (!buffer || m.wParam == 0) {
        m.result = 0;
        return true;
      }
      // wParam counts the terminating NUL, so at most wParam - 1 bytes are copied. For example,
      // "Hello" with wParam 4 copies "Hel" and returns 3.
      std::size_t n = std::min<std::size_t>(w->text.size(), m.wParam - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      m.result = static_cast<LRESULT>(n);
      return true;
    }
    case WM_GETTEXTLENGTH:
      m.result = static_cast<LRESULT>(w->text.size());
      return true;
    default:
      return false;
  }
}

bool HandlePaint(HWND hwnd, Message& m) {
  WindowPtr w = Find(hwnd);
  switch (m.msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, ps);
      EndPaint(hwnd, ps);
      m.result = 0;
      return true;
    }
    case WM_ERASEBKGND: {
      const auto& background = w->cls->cls.hbrBackground;
      HDC dc = reinterpret_cast<HDC>(m.wParam);
      // Without a class brush or a device context, the result 0 reports that the background was
      // not erased.
      if (!background || !dc) {
        m.result = 0;
        return true;
      }
      RECT client;
      GetClientRect(hwnd, client);
      dc->FillRect(client, CreateSolidBrush(ColorToRGB(*background)));
      m.result = 1;
      return true;
    }
    case WM_SETREDRAW:
      // wParam 0 turns redrawing off; any other value turns it back on.
      w->redrawOff = m.wParam == 0;
      m.result = 0;
      return true;
    case WM_PRINTCLIENT:
    case WM_PRINT:
      m.result = 0;
      return true;
    default:
      return false;
  }
}

bool HandleMisc(Message& m) {
  switch (m.msg) {
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      // Both queries answer 1, letting the session end or the minimised window open.
      m.result = 1;
      return true;
    default:
      return false;
  }
}

}  // namespace
}  // namespace wl

using namespace wl;

void DefWindowProc(HWND hwnd, Message& m) {
  // A handle that is no window leaves m.result as the caller set it.
  if (Peek(hwnd) == nullptr) {
    return;
  }
  // Handlers are tried in this order, and the first one that claims the message decides the
  // result. Messages that none claims get 0.
  if (HandleText(hwnd, m) || HandlePaint(hwnd, m) || HandleMenuDefault(hwnd, m) ||
      HandleNonClientDefault(hwnd, m) || HandlePositionDefault(hwnd, m) || HandleInputDefault(hwnd, m) ||
      HandleMisc(m)) {
    return;
  }
  m.result = 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Wraps the arguments in a Message so both forms share one dispatch and the result comes back
  // from m.result.
  Message m{msg, wParam, lParam, 0};
  DefWindowProc(hwnd, m);
  return m.result;
}

}  // namespace plat
