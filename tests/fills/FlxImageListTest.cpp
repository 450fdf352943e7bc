// The image lists' queries for both kinds and the drawing of image strips in each mask style.
#include <gtest/gtest.h>

#include "components/fills/flxcontImage.h"
#include "components/fills/flxprocsCompress.h"
#include "tests/fills/FillsFixture.h"

namespace {

class FlxImageListTest : public fillstest::FillsTest {
 protected:
  // An image list of one item: three 4 x 2 images (red, green, blue), masked or not; each image's mask
  // leaves its top-left pixel transparent.
  void MakeImages(bool masked) {
    // The header is written in the field order ReadItem reads back; the masked byte is 1 exactly
    // when a mask bitmap is appended after the strip.
    TStringStream s;
    WriteByte(s, 0);
    WriteInt32(s, 2);
    WriteInt32(s, 4);
    WriteInt32(s, 4);
    WriteByte(s, masked ? 1 : 0);
    WriteInt32(s, 3);
    TBitmap strip;
    // The three images sit side by side in one strip, 3 x 4 = 12 pixels wide and 2 high, so image
    // i covers columns 4i to 4i + 3.
    strip.SetSize(12, 2);
    strip.SetPixelFormat(pf24bit);
    // COLORREF is 0x00BBGGRR, so these are red, green and blue in that order.
    const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
      for (int x = 0; x < 4; ++x) {
        strip.Image().SetPixel(i * 4 + x, 0, colours[i]);
        strip.Image().SetPixel(i * 4 + x, 1, colours[i]);
      }
    }
    WriteBitmap(s, strip, false, -1);
    if (masked) {
      TBitmap mask;
      mask.SetSize(12, 2);
      mask.SetMonochrome(true);
      // The mask starts all black, which marks every pixel as opaque; only column 4i of row 0 is
      // then set to white.
      mask.Image().Fill(0);
      for (int i = 0; i < 3; ++i) {
        mask.Image().SetPixel(i * 4, 0, 0xFFFFFF);
      }
      WriteBitmap(s, mask, false, 2);
      // Under a transparent mask pixel the image is black, as masks are made.
      s.SetPosition(0);
    }
    s.SetPosition(0);
    fImages.Add(nullptr);
    fImages.ImageItems(0)->ReadItem(s);
    if (masked) {
      for (int i = 0; i < 3; ++i) {
        // This runs after ReadItem, on the strip the item now holds, so it is this loaded strip
        // that the drawing tests see.
        fImages.ImageItems(0)->Strip()->Image().SetPixel(i * 4, 0, 0);
      }
    }
  }
  // Items are added with Add(nullptr) and reached by index through ImageItems.
  TFlxImageList fImages{nullptr};
};

TEST_F(FlxImageListTest, QueriesOfBothKinds) {
  MakeImages(false);
  // Item 0 of the bitmap list gets a 5 x 3 picture whose bottom-left pixel differs from the rest;
  // item 1 is left without a bitmap.
  TFlxBitmapList bitmaps(nullptr);
  bitmaps.Add(nullptr);
  bitmaps.Add(nullptr);
  TBitmap picture;
  picture.SetSize(5, 3);
  picture.Image().Fill(0x123456);
  picture.Image().SetPixel(0, 2, 0x654321);
  bitmaps.BitmapItems(0)->SetBitmap(&picture);

  EXPECT_EQ(bitmaps.GetImageCount(0), 1);
  EXPECT_EQ(bitmaps.GetImageCount(1), 0) << "an empty bitmap";
  // An index past the items gives 0 for the bitmap list but -1 for the image list.
  EXPECT_EQ(bitmaps.GetImageCount(5), 0);
  EXPECT_EQ(fImages.GetImageCount(0), 3);
  EXPECT_EQ(fImages.GetImageCount(5), -1) << "beyond the items";
  // The second argument selects the dimension: 0 gives the width (5), 1 the height (3) and any
  // other value 0.
  EXPECT_EQ(bitmaps.GetDimension(0, 0), 5);
  EXPECT_EQ(bitmaps.GetDimension(0, 1), 3);
  EXPECT_EQ(bitmaps.GetDimension(0, 2), 0);
  EXPECT_EQ(fImages.GetDimension(0, 0), 4);
  EXPECT_EQ(fImages.GetDimension(9, 0), 0);
  // A bitmap item accepts any image index, 7 included, while the image list only accepts 0 to 2
  // for its three images.
  EXPECT_TRUE(bitmaps.IsValidImage(0, 7));
  EXPECT_FALSE(bitmaps.IsValidImage(1, 0));
  EXPECT_TRUE(fImages.IsValidImage(0, 2));
  EXPECT_FALSE(fImages.IsValidImage(0, 3));
  RECT r{};
  // Image 2 starts at 2 x 4 = 8 in the strip and ends at 12.
  fImages.GetImageRect(0, 2, r);
  EXPECT_TRUE((r == RECT{8, 0, 12, 2}));
  bitmaps.GetImageRect(0, 0, r);
  EXPECT_TRUE((r == RECT{0, 0, 5, 3}));
  EXPECT_FALSE(bitmaps.IsMasked(0));
  EXPECT_FALSE(fImages.IsMasked(0));
  // A bitmap item's transparent colour is its bottom-left pixel, (0, 2) here; an item index past
  // the end gives white.
  EXPECT_EQ(bitmaps.GetTransparentColor(0, 0), 0x654321) << "the bottom-left pixel";
  EXPECT_EQ(bitmaps.GetTransparentColor(4, 0), 0xFFFFFF);
  EXPECT_EQ(fImages.GetTransparentColor(0, 1), 0x00FF00);
  // The point is relative to the image, so (1, 1) of image 2 is strip column 9, which is blue.
  EXPECT_EQ(fImages.GetPixel(POINT{1, 1}, 0, 2), 0xFF0000) << "row 1 of image 2";
  EXPECT_EQ(fImages.GetPixel(POINT{1, 0}, 7, 0), 0xFFFFFF);
  EXPECT_EQ(bitmaps.GetPixel(POINT{0, 2}, 0, 0), 0x654321);
  TBitmap one;
  // GetImage copies a single image out as a 4-wide bitmap; its pixel (3, 1) is the last green
  // column.
  fImages.GetImage(0, 1, &one);
  EXPECT_EQ(one.Width(), 4);
  EXPECT_EQ(one.Image().GetPixel(3, 1), 0x00FF00u);
  bitmaps.GetImage(0, 0, &one);
  EXPECT_EQ(one.Width(), 5);
  EXPECT_NE(bitmaps.GetCanvas(0), nullptr);
  EXPECT_EQ(fImages.GetCanvas(3), nullptr);

  TBitmap target;
  target.SetSize(10, 10);
  target.Image().Fill(0xFFFFFF);
  // Image 2 drawn at (2, 2) puts the image's (0, 0) at target (2, 2).
  fImages.Draw(target.Canvas(), 2, 2, 0, 2);
  EXPECT_EQ(target.Image().GetPixel(2, 2), 0xFF0000u);
  // The 5 x 3 picture is stretched to 10 x 10, so its bottom-left pixel lands at (0, 9).
  bitmaps.DrawInRect(target.Canvas(), RECT{0, 0, 10, 10}, 0x0010, 0, 0);
  EXPECT_EQ(target.Image().GetPixel(0, 9), 0x654321u) << "stretched over the rectangle";
}

TEST_F(FlxImageListTest, MaskStylesAndDrawModes) {
  MakeImages(true);
  TFlxImageListItem* item = fImages.ImageItems(0);
  // Styles 0 and 1 use the yellow dither colour at pixel (1, 0).
  item->DitherColor = clYellow;
  struct Case {
    int style;
    TColor back;
    int drawMode;
    COLORREF hole;   // the transparent pixel (0, 0) of image 1
    COLORREF solid;  // pixel (1, 1)
    COLORREF odd;    // pixel (1, 0): dithered by styles 0 and 1
  };
  const COLORREF bg = 0xABCDEF;
  // Styles 3 and 2 without a back colour leave the target's bg in the hole. With navy, style 2
  // fills the hole navy (0x800000), and style 1 fills it navy and also dithers (1, 0) yellow.
  // Style 0 puts yellow in the hole. Style 7 draws nothing. Draw mode 1 paints the mask: the white
  // hole takes the background colour set at 142 and the black pixels take the text colour set at
  // 141.
  const Case cases[] = {
      {3, clNone, 0, bg, 0x00FF00, 0x00FF00},       {2, clNone, 0, bg, 0x00FF00, 0x00FF00},
      {2, clNavy, 0, 0x800000, 0x00FF00, 0x00FF00}, {1, clNavy, 0, 0x800000, 0x00FF00, 0x00FFFF},
      {0, clNavy, 0, 0x00FFFF, 0x00FF00, 0x00FFFF}, {7, clNavy, 0, bg, bg, bg},
      {3, clNone, 1, 0x00FF00, 0x0000FF, 0x0000FF},  // the mask, in the canvas's colours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.drawMode));
    item->MaskStyle = c.style;
    item->BackColor = c.back;
    item->DrawMode = c.drawMode;
    TBitmap target;
    target.SetSize(4, 2);
    target.Image().Fill(bg);
    // These colours feed the draw-mode-1 case, and 147 checks that DrawImage puts them back.
    target.Canvas()->Handle()->SetTextColor(0x0000FF);
    target.Canvas()->Handle()->SetBkColor(0x00FF00);
    // Image 1 (green) is drawn at the origin of a 4 x 2 target, so target pixels match image
    // pixels one to one.
    item->DrawImage(target.Canvas(), 0, 0, 1);
    EXPECT_EQ(target.Image().GetPixel(0, 0), c.hole);
    EXPECT_EQ(target.Image().GetPixel(1, 1), c.solid);
    EXPECT_EQ(target.Image().GetPixel(1, 0), c.odd);
    EXPECT_EQ(target.Canvas()->Handle()->GetTextColor(), 0x0000FFu) << "the canvas's colours come back";
  }
  TBitmap small;
  small.SetSize(2, 2);
  small.Image().Fill(0);
  // Of the two pixels checked, (1, 0) takes the item's dither colour and (1, 1) stays black.
  item->Dither(&small, 1);
  EXPECT_EQ(small.Image().GetPixel(1, 0), ColorToRGB(clYellow));
  EXPECT_EQ(small.Image().GetPixel(1, 1), 0u);
  EXPECT_EQ(small.Width(), 2) << "only pixels inside the bitmap";
}

}  // namespace
