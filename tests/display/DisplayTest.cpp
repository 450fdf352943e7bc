// The headless backend's PNG output and snapshots, and the choice of backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Window.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// Width and height from a PNG's header; {0, 0} when it is no PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
  static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes reach the end of the height field; the first chunk's type, at offset 12, must be
  // IHDR.
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  // Big-endian 32-bit read: bytes 00 00 00 F0 give 240.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  // By the PNG layout, the width is at 16 and the height at 20, just after IHDR.
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

void RegisterFrameClass() {
  plat::WNDCLASS cls;
  // Registers once per process; later calls find the class and return, so every test can call it.
  if (plat::GetClassInfo("SnapFrame", cls)) {
    return;
  }
  cls.lpszClassName = "SnapFrame";
  cls.hbrBackground = static_cast<TColor>(0x80000000 | COLOR_BTNFACE);
  plat::RegisterClass(cls);
}

class DisplayTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Destroys every top-level window and shuts the display down, so the next test chooses a
    // backend afresh from its own environment.
    for (HWND h : plat::GetTopLevelWindows()) {
      plat::DestroyWindow(h);
    }
    plat::ShutdownDisplay();
  }
};

TEST_F(DisplayTest, SnapshotFolderGetsEachWindowWhenFirstShownAndWhenDestroyed) {
  TempDir dir;
  ScopedEnv headless("VANTOREL_DISPLAY", "headless");
  ScopedEnv snapshots("VANTOREL_SNAPSHOT_DIR", dir.Path());
  // Shut down first so that the display is initialised again, this time under the variables set
  // just above.
  plat::ShutdownDisplay();
  plat::HeadlessDisplay& display = plat::InitHeadlessDisplay();
  RegisterFrameClass();
  HWND h =
      plat::CreateWindowEx(0, "SnapFrame", "Main: window", WS_OVERLAPPEDWINDOW, 10, 10, 240, 160, nullptr);
  plat::ShowWindow(h, SW_SHOW);
  plat::MainLoop().ProcessMessages();
  plat::ShowWindow(h, SW_HIDE);
  plat::ShowWindow(h, SW_SHOW);  // only the first showing is written
  plat::MainLoop().ProcessMessages();
  // Destroying the window writes the second snapshot.
  plat::DestroyWindow(h);

  ASSERT_EQ(display.Snapshots().size(), 2u);
  // Each name is a counter, the class, the caption with ':' and ' ' each turned into '_', and the
  // event.
  EXPECT_EQ(display.Snapshots()[0], dir.File("001-SnapFrame-Main__window-shown.png"));
  EXPECT_EQ(display.Snapshots()[1], dir.File("002-SnapFrame-Main__window-destroyed.png"));
  for (const auto& path : display.Snapshots()) {
    // Both snapshots have the window's full size, 240x160.
    EXPECT_EQ(PngSize(testsupport::ReadFile(path)), (std::pair<int, int>{240, 160})) << path;
  }
}

TEST_F(DisplayTest, PngOfAWindowHasItsPixelsAndChildWindowsHaveNone) {
  TempDir dir;
  ScopedEnv headless("VANTOREL_DISPLAY", "headless");
  plat::HeadlessDisplay& display = plat::InitHeadlessDisplay();
  RegisterFrameClass();
  HWND h = plat::CreateWindowEx(0, "SnapFrame", "Png", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 120,
                                nullptr);
  HWND child = plat::CreateWindowEx(0, "SnapFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, h);
  plat::MainLoop().ProcessMessages();
  EXPECT_TRUE(display.WritePng(h, dir.File("w.png")));
  EXPECT_EQ(PngSize(testsupport::ReadFile(dir.File("w.png"))), (std::pair<int, int>{200, 120}));
  std::string error;
  // Only top-level windows can be written; a child fails and fills error.
  EXPECT_FALSE(display.WritePng(child, dir.File("c.png"), &error));
  EXPECT_FALSE(error.empty());
  // An unwritable path also fails.
  EXPECT_FALSE(display.WritePng(h, dir.File("no/such/folder/w.png"), &error));
}

TEST_F(DisplayTest, BackendChoice) {
  struct Case {
    const char* name;
    const char* choice;  // VANTOREL_DISPLAY, null for unset
    const char* x11;     // DISPLAY, null for unset
  };
  const Case cases[] = {
      {"asked for headless although a display is named", "headless", ":0"},
      {"no display reachable", nullptr, nullptr},
      {"a display that cannot be opened", nullptr, ":987"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ScopedEnv restores the old value at the end of the pass; the unsetenv after it makes the
    // variable absent rather than empty.
    ScopedEnv choice("VANTOREL_DISPLAY", c.choice ? c.choice : "");
    if (!c.choice) {
      unsetenv("VANTOREL_DISPLAY");
    }
    ScopedEnv x11("DISPLAY", c.x11 ? c.x11 : "");
    if (!c.x11) {
      unsetenv("DISPLAY");
    }
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    unsetenv("WAYLAND_DISPLAY");
    plat::ShutdownDisplay();
    // Every case falls back to headless.
    EXPECT_STREQ(plat::InitDisplay().Name(), "headless");
    EXPECT_NE(plat::CurrentHeadless(), nullptr);
    // Repeated InitDisplay calls return the same backend.
    EXPECT_EQ(plat::InitDisplay().Name(), plat::InitDisplay().Name());
    plat::ShutdownDisplay();
  }
}

}  // namespace
