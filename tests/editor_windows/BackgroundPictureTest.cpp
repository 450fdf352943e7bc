// Picking the top bar's background: a real open-picture dialog on the headless backend answered by
// typed input, and the program's picture holder changed only by a picture that loaded.
#include <gtest/gtest.h>

#include "editor/windows/BackgroundPicture.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

class BackgroundPictureTest : public dialogtest::DialogTest {};

TEST_F(BackgroundPictureTest, APickedPictureReplacesTheHolderAndNothingElseDoes) {
  TBitmap red;
  red.SetSize(4, 3);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(RECT{0, 0, 4, 3});
  red.SaveToFile(fDir.File("red.bmp"));
  fDir.Write("broken.bmp", "not a bitmap");

  fAnswer->Text(fDir.File("red.bmp")).Keys({VK_RETURN}).Arm();
  ASSERT_TRUE(SelectBackgroundPicture(nullptr));
  EXPECT_EQ(fAnswer->ActiveCaption(), "Select a background image...");
  ASSERT_NE(BackgroundPicture().Graphic(), nullptr);
  EXPECT_EQ(BackgroundPicture().Graphic()->Width(), 4);
  EXPECT_EQ(BackgroundPicture().Graphic()->Height(), 3);

  struct {
    const char* what;
    std::vector<UINT> keys;
    std::string typed;
  } const kept[] = {
      {"cancelled", {VK_ESCAPE}, ""},
      {"a file that is no picture", {VK_RETURN}, "broken.bmp"},
  };
  for (const auto& c : kept) {
    if (!c.typed.empty()) {
      fAnswer->Text(fDir.File(c.typed));
    }
    fAnswer->Keys(c.keys).Arm();
    bool picked = true;
    try {
      picked = SelectBackgroundPicture(nullptr);
    } catch (const Exception&) {
      picked = false;
    }
    EXPECT_FALSE(picked) << c.what;
    ASSERT_NE(BackgroundPicture().Graphic(), nullptr) << c.what;
    EXPECT_EQ(BackgroundPicture().Graphic()->Width(), 4) << c.what;
  }
}

}  // namespace
