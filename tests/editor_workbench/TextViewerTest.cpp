// The read-only viewer the editor shows a text file in when the desktop has none: the file's bytes in a
// read-only memo, the path in the caption, closing with its button or Escape, and files it cannot read.
#include "editor/windows/TextViewerF.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/controls/ControlsFixture.h"
#include "tests/support/TempDir.h"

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

TEST_F(TextViewerTest, AFileThatCannotBeReadOpensNoWindow) {
  std::filesystem::create_directories(fDir.File("folder"));
  const int before = Application->ComponentCount();
  for (const std::string& path : {fDir.File("missing.txt"), fDir.File("folder")}) {
    EXPECT_EQ(ShowTextViewer(Application, path), nullptr) << path;
    EXPECT_EQ(Application->ComponentCount(), before) << path;
  }
}

}  // namespace
