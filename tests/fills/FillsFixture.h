// The fixture of the fill library's tests: a temporary home (settings store, ini files, instance locks
// inside it), the headless backend, the framework's application object titled "Tool", and the library's
// application object when a test asks for it. Everything is freed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "components/fills/flxclass.h"
#include "framework/controls/Forms.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "tests/support/TempDir.h"

namespace fillstest {

class FillsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fHome = std::make_unique<testsupport::TempHome>();
    fRuntime = std::make_unique<testsupport::ScopedEnv>("XDG_RUNTIME_DIR", fHome->Dir().File("run"));
    fDisplayEnv = std::make_unique<testsupport::ScopedEnv>("VANTOREL_DISPLAY", "headless");
    fDisplay = &plat::InitHeadlessDisplay();
    fDisplay->SetScreenSize(SIZE{1024, 768});
    Application->Initialize();
    Application->SetTitle("Tool");
  }

  void TearDown() override {
    FreeFlxApplication();
    FreeApplication();
    for (HWND h : plat::GetTopLevelWindows()) {
      plat::DestroyWindow(h);
    }
    plat::MainLoop().ProcessMessages();
  }

  // Paints everything pending, as the loop does after the messages that caused it.
  static void Flush() {
    plat::MainLoop().ProcessMessages();
    plat::UpdateAllWindows();
  }

  const std::string& Home() const { return fHome->Path(); }

  plat::HeadlessDisplay* fDisplay = nullptr;

 private:
  std::unique_ptr<testsupport::TempHome> fHome;
  std::unique_ptr<testsupport::ScopedEnv> fRuntime;
  std::unique_ptr<testsupport::ScopedEnv> fDisplayEnv;
};

}  // namespace fillstest
