// A fixture for rich edit window tests on the headless backend: a frame holding one "RichEdit20A" child
// with both scroll bars and ENM_CHANGE, the WM_COMMAND notifications the frame got from it, and helpers
// that drive the control by its messages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/RichEdit.h"
#include "tests/controls/ControlsFixture.h"

namespace richedittest {

class RichEditWindowTest : public controlstest::ControlsTest {
 protected:
  static constexpr std::uintptr_t kEditId = 7;

  void SetUp() override {
    ControlsTest::SetUp();
    plat::RegisterStandardControls();
    plat::WNDCLASS existing;
    if (!plat::GetClassInfo("RichEditTestFrame", existing)) {
      plat::WNDCLASS cls;
      cls.lpszClassName = "RichEditTestFrame";
      cls.hbrBackground = static_cast<TColor>(0x80000000 | COLOR_BTNFACE);
      plat::RegisterClass(cls);
    }
    fFrame = plat::CreateWindowEx(0, "RichEditTestFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                  420, 320, nullptr);
    plat::AddWindowProc(fFrame, [this](HWND hwnd, plat::Message& m, plat::ProcId self) {
      if (m.msg == WM_COMMAND && reinterpret_cast<HWND>(m.lParam) == fEdit) {
        fNotes.push_back(HIWORD(m.wParam));
      }
      plat::CallPreviousProc(hwnd, self, m);
    });
    fEdit = plat::CreateWindowEx(0, plat::kRichEditClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                 10, 10, 300, 200, fFrame, kEditId);
    Send(plat::EM_SETEVENTMASK, 0, static_cast<LPARAM>(plat::ENM_CHANGE));
    Flush();
  }

  void TearDown() override {
    // The procedures a test added capture its locals, which are gone now.
    for (HWND h : {fEdit, fFrame}) {
      while (plat::ProcId id = plat::GetWindowProc(h)) {
        plat::RemoveWindowProc(h, id);
      }
    }
    ControlsTest::TearDown();
  }

  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return plat::SendMessage(fEdit, msg, wParam, lParam);
  }

  void SetText(const std::string& text) const { Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }

  std::string Text() const {
    std::string text(static_cast<std::size_t>(Send(WM_GETTEXTLENGTH)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(Send(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }

  void Select(LONG from, LONG to) const {
    plat::CHARRANGE range{from, to};
    Send(plat::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }

  void SelectEnd() const {
    const auto end = static_cast<LONG>(Send(WM_GETTEXTLENGTH));
    Select(end, end);
  }

  plat::CHARRANGE Selection() const {
    plat::CHARRANGE range;
    Send(plat::EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
  }

  void Replace(const std::string& text, bool undoable = true) const {
    Send(plat::EM_REPLACESEL, undoable ? 1 : 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  // Sets the selection's colour and bold style (SCF_SELECTION).
  void Colour(COLORREF color, bool bold) const {
    plat::CHARFORMATA cf;
    cf.dwMask = plat::CFM_COLOR | plat::CFM_BOLD;
    cf.crTextColor = color;
    cf.dwEffects = bold ? plat::CFE_BOLD : 0;
    Send(plat::EM_SETCHARFORMAT, plat::SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  }

  plat::CHARFORMATA Format(WPARAM scope = plat::SCF_SELECTION) const {
    plat::CHARFORMATA cf;
    Send(plat::EM_GETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&cf));
    return cf;
  }

  // Makes the default format a fixed-pitch font, so that columns line up in pixels.
  void UseFixedFont(int pixels = 13) const {
    plat::CHARFORMATA cf;
    cf.dwMask = plat::CFM_FACE | plat::CFM_SIZE;
    cf.yHeight = pixels * 15;
    std::string("Courier New").copy(cf.szFaceName, plat::LF_FACESIZE - 1);
    Send(plat::EM_SETCHARFORMAT, plat::SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  }

  int FirstVisibleLine() const { return static_cast<int>(Send(plat::EM_GETFIRSTVISIBLELINE)); }

  int Changes() const {
    int n = 0;
    for (WORD code : fNotes) {
      n += code == plat::EN_CHANGE ? 1 : 0;
    }
    return n;
  }

  HWND fFrame = nullptr;
  HWND fEdit = nullptr;
  std::vector<WORD> fNotes;
};

}  // namespace richedittest
