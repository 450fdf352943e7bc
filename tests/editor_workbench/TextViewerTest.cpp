// The read-only viewer the editor shows a text file in when the desktop has none: the file's bytes in a
// read-only memo, the path in the caption, closing with its button or Escape, and files it cannot read.
#include "editor/windows/TextViewerF.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/controls/ControlsFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

class TextViewerTest : public controlstest::ControlsTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = fDir.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  testsupport::TempDir fDir;
};

TEST_F(TextViewerTest, ShowsTheFileReadOnlyAndClosesWithItsButton) {
  const std::string path = Write("x.History.txt", "12:00:01 Start\r\nGET a \xE9t\xE9\r\n\r\nEnd\r\n");
  const int before = Application->ComponentCount();
  TTextViewer* viewer = ShowTextViewer(Application, path);
  ASSERT_NE(viewer, nullptr);
  Flush();
  EXPECT_TRUE(viewer->Visible());
  EXPECT_EQ(viewer->Caption(), path);
  EXPECT_TRUE(viewer->Memo1->ReadOnly());
  EXPECT_EQ(viewer->Memo1->Lines()->Text(), "12:00:01 Start\r\nGET a \xE9t\xE9\r\n\r\nEnd\r\n");
  EXPECT_EQ(viewer->Memo1->SelStart(), 0);

  // Typing and deleting in the memo change nothing.
  viewer->Memo1->SetFocus();
  fDisplay->TypeText("z");
  fDisplay->KeyPress(VK_DELETE);
  Flush();
  EXPECT_EQ(viewer->Memo1->Lines()->Get(0), "12:00:01 Start");

  viewer->Button1->Click();
  Flush();
  EXPECT_EQ(Application->ComponentCount(), before) << "the closed viewer frees itself";
}

TEST_F(TextViewerTest, EscapeClosesIt) {
  TTextViewer* viewer = ShowTextViewer(Application, Write("log.txt", "one line"));
  ASSERT_NE(viewer, nullptr);
  Flush();
  EXPECT_EQ(viewer->Memo1->Lines()->Text(), "one line\r\n");
  const int before = Application->ComponentCount();
  viewer->Memo1->SetFocus();
  fDisplay->KeyPress(VK_ESCAPE);
  Flush();
  EXPECT_EQ(Application->ComponentCount(), before - 1);
}

// The viewer opens as wide as the file's widest line needs, up to the screen's width: the command
// reference, whose lines reach 105 columns, shows whole (the view has nothing to scroll to sideways); a
// line wider than the screen scrolls; a narrow file keeps the window's own width.
TEST_F(TextViewerTest, LinesShowWholeUpToTheScreensWidth) {
  struct Case {
    const char* name;
    std::string path;
    bool scrolls;
  };
  const std::string wide(105, 'W');
  const Case cases[] = {
      {"the command reference", testsupport::SourceDir() + "/editor/Scripts.txt", false},
      {"105 columns", Write("wide.txt", "short\r\n" + wide.substr(0, 104) + "#\r\n"), false},
      {"wider than the screen", Write("wider.txt", std::string(400, 'W') + "#\r\n"), true},
      {"narrow", Write("narrow.txt", "one line\r\n"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTextViewer* viewer = ShowTextViewer(Application, c.path);
    ASSERT_NE(viewer, nullptr);
    Flush();
    EXPECT_GE(viewer->Width(), 640);
    EXPECT_LE(viewer->Width(), GetScreen()->Width());
    EXPECT_LE(
        std::abs(2 * viewer->Button1->Left() + viewer->Button1->Width() - viewer->Panel1->ClientWidth()), 1)
        << "the Close button in the middle";
    // What the memo shows, before and after it is scrolled to its right end.
    HWND h = viewer->Handle();
    const auto shown = [&] {
      std::string pixels;
      const POINT origin = viewer->Memo1->ClientOrigin();
      RECT window;
      plat::GetWindowRect(h, window);
      for (int y = 0; y < viewer->Memo1->ClientHeight(); ++y) {
        for (int x = 0; x < viewer->Memo1->ClientWidth(); ++x) {
          pixels +=
              static_cast<char>(PixelAt(h, origin.x - window.left + x, origin.y - window.top + y) & 0xFF);
        }
      }
      return pixels;
    };
    const std::string before = shown();
    plat::SendMessage(viewer->Memo1->Handle(), WM_HSCROLL, SB_RIGHT, 0);
    Flush();
    EXPECT_EQ(shown() != before, c.scrolls);
    if (c.scrolls) {
      EXPECT_EQ(viewer->Width(), GetScreen()->Width());
    }
    viewer->Close();
    Flush();
  }
}

TEST_F(TextViewerTest, AFileThatCannotBeReadOpensNoWindow) {
  std::filesystem::create_directories(fDir.File("folder"));
  const int before = Application->ComponentCount();
  for (const std::string& path : {fDir.File("missing.txt"), fDir.File("folder")}) {
    EXPECT_EQ(ShowTextViewer(Application, path), nullptr) << path;
    EXPECT_EQ(Application->ComponentCount(), before) << path;
  }
}

}  // namespace
