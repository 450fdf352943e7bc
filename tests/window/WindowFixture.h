// A fixture for window-layer tests on the headless backend: a test window class, a log of the messages
// procedures saw, and cleanup of every window the test left behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gfx/Colors.h"
#include "platform/window/Window.h"
#include "tests/support/TempDir.h"

namespace wintest {

inline constexpr const char* kFrameClass = "TestFrame";
inline constexpr const char* kWhiteClass = "TestWhite";

inline plat::Pixel Px(COLORREF color) {
  return plat::ToPixel(color);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fEnv = std::make_unique<testsupport::ScopedEnv>("VANTOREL_DISPLAY", "headless");
    fDisplay = &plat::InitHeadlessDisplay();
    RegisterOnce(kFrameClass, static_cast<TColor>(0x80000000 | COLOR_BTNFACE), CS_DBLCLKS);
    RegisterOnce(kWhiteClass, static_cast<TColor>(0x80000000 | COLOR_WINDOW), 0);
  }

  void TearDown() override {
    // The procedures the test added capture its locals, which are gone now.
    for (HWND h : fMessageOnly) {
      DropProcedures(h);
    }
    for (HWND h : plat::GetTopLevelWindows()) {
      DropProcedures(h);
    }
    for (HWND h : fMessageOnly) {
      plat::DestroyWindow(h);
    }
    for (HWND h : plat::GetTopLevelWindows()) {
      plat::DestroyWindow(h);
    }
    plat::MainLoop().ProcessMessages();
  }

  static void DropProcedures(HWND hwnd) {
    while (plat::ProcId id = plat::GetWindowProc(hwnd)) {
      plat::RemoveWindowProc(hwnd, id);
    }
    for (HWND child : plat::GetChildWindows(hwnd)) {
      DropProcedures(child);
    }
  }

  static void RegisterOnce(const char* name, TColor background, UINT style) {
    plat::WNDCLASS existing;
    if (plat::GetClassInfo(name, existing)) {
      return;
    }
    plat::WNDCLASS cls;
    cls.lpszClassName = name;
    cls.hbrBackground = background;
    cls.style = style;
    plat::RegisterClass(cls);
  }

  HWND Frame(const std::string& title, int x = 100, int y = 100, int w = 300, int h = 200,
             DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0) {
    return plat::CreateWindowEx(exStyle, kFrameClass, title, style, x, y, w, h, nullptr);
  }

  HWND Child(HWND parent, int x, int y, int w, int h, const char* cls = kWhiteClass, std::uintptr_t id = 0) {
    return plat::CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, id);
  }

  HWND MessageOnly() {
    HWND h = plat::CreateWindowEx(0, kFrameClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE);
    fMessageOnly.push_back(h);
    return h;
  }

  // Shows a window and delivers everything that follows (painting included).
  void Show(HWND hwnd, int cmd = SW_SHOW) {
    plat::ShowWindow(hwnd, cmd);
    Pump();
  }

  static void Pump() { plat::MainLoop().ProcessMessages(); }

 public:
  // The pixel at window coordinates of a top-level window.
  static plat::Pixel WindowPixel(HWND top, int x, int y) {
    const plat::Bitmap* pixels = plat::GetWindowPixels(top);
    return pixels ? plat::ToPixel(pixels->GetPixel(x, y)) : 0xFFFFFFFFu;
  }

  // The pixel at client coordinates of any window (through its top-level window's pixels).
  static plat::Pixel ClientPixel(HWND hwnd, int x, int y) {
    POINT p{x, y};
    plat::ClientToScreen(hwnd, p);
    HWND top = plat::GetAncestor(hwnd, GA_ROOT);
    RECT r;
    plat::GetWindowRect(top, r);
    return WindowPixel(top, p.x - r.left, p.y - r.top);
  }

 protected:
  plat::HeadlessDisplay* fDisplay = nullptr;

 private:
  std::unique_ptr<testsupport::ScopedEnv> fEnv;
  std::vector<HWND> fMessageOnly;
};

// Adds a procedure that appends `name` to `log` for the given message (or every message when msg is 0)
// and passes the message on.
inline plat::ProcId Recorder(HWND hwnd, std::vector<std::string>& log, const std::string& name,
                             UINT msg = 0) {
  return plat::AddWindowProc(hwnd, [&log, name, msg](HWND h, plat::Message& m, plat::ProcId self) {
    if (msg == 0 || m.msg == msg) {
      log.push_back(name);
    }
    plat::CallPreviousProc(h, self, m);
  });
}

}  // namespace wintest
