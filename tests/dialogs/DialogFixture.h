// Common dialogs as real windows on the headless backend, answered by scripted input, with a folder of
// files made for each test.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/controls/Lists.h"
#include "platform/controls/StdControls.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/window/ControlTypes.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TempDir.h"
#include "tests/uisupport/ModalAnswer.h"

namespace dialogtest {

class DialogTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    plat::SetDialogWindowsOnHeadless(true);
    fAnswer = std::make_unique<testsupport::ModalAnswer>(*fDisplay);
    fSecond = std::make_unique<testsupport::ModalAnswer>(*fDisplay);
  }
  void TearDown() override {
    fSecond.reset();
    fAnswer.reset();
    plat::SetDialogWindowsOnHeadless(false);
    ControlsTest::TearDown();
  }

  std::string Folder(const std::string& relative) const {
    std::string path = fDir.File(relative);
    mkdir(path.c_str(), 0755);
    return path;
  }

  // The texts of a list box (or the list of a combo box) of the active dialog.
  static std::vector<std::string> ListTexts(int id) {
    HWND list = plat::GetDlgItem(plat::GetActiveWindow(), id);
    bool combo = plat::GetClassName(list) == "COMBOBOX";
    int count =
        static_cast<int>(plat::SendMessage(list, combo ? plat::CB_GETCOUNT : plat::LB_GETCOUNT, 0, 0));
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
      std::string text;
      plat::SendMessage(list, combo ? plat::CB_GETLBTEXT : plat::LB_GETTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(&text));
      texts.push_back(text);
    }
    return texts;
  }

  static std::string ControlText(int id) {
    return plat::GetWindowText(plat::GetDlgItem(plat::GetActiveWindow(), id));
  }

  testsupport::TempDir fDir;
  std::unique_ptr<testsupport::ModalAnswer> fAnswer;  // answers the dialog
  std::unique_ptr<testsupport::ModalAnswer> fSecond;  // answers a message box the dialog shows
};

}  // namespace dialogtest
