// Bitmaps and cursors from the program's resources. The resources come from a library that the test
// links (see CMakeLists.txt), as a component library carries its own.
#include <gtest/gtest.h>

#include "framework/controls/Graphics.h"

namespace {

TEST(ResourceGraphics, BitmapsLoadByNameAndNumber) {
  struct Case {
    const char* what;
    std::function<void(TBitmap&)> load;
  };
  for (const Case& c : {Case{"name", [](TBitmap& b) { b.LoadFromResourceName(HInstance, "test_tile"); }},
                        Case{"number", [](TBitmap& b) { b.LoadFromResourceID(HInstance, 4101); }}}) {
    SCOPED_TRACE(c.what);
    TBitmap bitmap;
    c.load(bitmap);
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 0), clBlue);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 1), TColor(0x505050));
  }
  TBitmap bitmap;
  try {
    bitmap.LoadFromResourceName(HInstance, "NoSuchBitmap");
    ADD_FAILURE() << "no exception";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NoSuchBitmap not found");
  }
  EXPECT_THROW(bitmap.LoadFromResourceID(HInstance, 4102), EInvalidGraphic) << "not a BMP image";
}

TEST(ResourceGraphics, CursorsNameTheDisplayShape) {
  EXPECT_EQ(LoadCursor(HInstance, 4103), IDC_HAND);
  EXPECT_EQ(LoadCursor(HInstance, "TEST_DRAG"), IDC_SIZEALL);
  EXPECT_EQ(LoadCursor(HInstance, 4199), 0) << "missing";
}

}  // namespace
