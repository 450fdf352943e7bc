// Canvas objects: font sizes, change notification, bitmaps through streams and form resources, transparent
// drawing.
#include <gtest/gtest.h>

#include <limits>

#include "framework/classes/FormResource.h"
#include "framework/controls/Graphics.h"

namespace {

TEST(FontTest, SizeAndHeightConvertAt96PixelsPerInch) {
  struct Case {
    int points;
    int height;
  };
  // 8 points is 10.67 pixels and 12 points is 16. Going back, 11 * 72 / 96 = 8.25 and 13 * 72 / 96
  // = 9.75, so both directions round to the nearest whole number.
  for (const Case& c : {Case{8, -11}, Case{10, -13}, Case{12, -16}, Case{9, -12}}) {
    TFont font;
    font.SetSize(c.points);
    EXPECT_EQ(font.Height(), c.height) << c.points;
    font.SetHeight(c.height);
    EXPECT_EQ(font.Size(), c.points) << c.height;
  }
}

// Heights and sizes from form data or settings may be any int: the conversions saturate instead of
// overflowing (the sanitizer build stops on a signed overflow).
TEST(FontTest, ExtremeHeightsAndSizesSaturate) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  TFont font;
  // 74020031 * 96 is beyond int, yet the result is exact: 98693374.67 rounded to 98693375.
  font.SetSize(74020031);
  EXPECT_EQ(font.Height(), -98693375);
  // kMax points is far beyond int pixels, so the height clamps to kMin.
  font.SetSize(kMax);
  EXPECT_EQ(font.Height(), kMin);
  // Size from the clamped height: 2147483648 * 72 / 96 = 1610612736.
  EXPECT_EQ(font.Size(), 1610612736);
  font.SetHeight(kMax);
  // 2147483647 * 72 / 96 = 1610612735.25, rounded, and negative because the height is positive.
  EXPECT_EQ(font.Size(), -1610612735);
}

TEST(FontTest, OnChangeFiresOncePerRealChangeAndAssignCopiesEverything) {
  TFont font;
  int changes = 0;
  font.OnChange = [&changes](TObject*) { ++changes; };
  font.SetName("Times New Roman");
  // Setting the same name again is not a change, so the three distinct changes fire three times.
  font.SetName("Times New Roman");
  font.SetStyle(TFontStyles{fsBold});
  font.SetColor(clRed);
  EXPECT_EQ(changes, 3);

  TFont copy;
  copy.Assign(&font);
  EXPECT_EQ(copy.Name(), "Times New Roman");
  EXPECT_TRUE(copy.Style().Contains(fsBold));
  EXPECT_EQ(copy.Color(), clRed);
  // The copy's handle carries the bold weight and the face name as well as the properties.
  EXPECT_EQ(copy.Handle()->LogFont().lfWeight, FW_BOLD);
  EXPECT_EQ(copy.Handle()->LogFont().lfFaceName, "Times New Roman");
}

TEST(BitmapTest, CanvasDrawingSurvivesAStreamRoundTrip) {
  TBitmap bitmap;
  bitmap.SetSize(5, 4);
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  bitmap.Canvas()->FillRect(RECT{0, 0, 5, 4});
  bitmap.Canvas()->SetPixels(2, 1, clRed);
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  // Rewound so loading reads from the first saved byte.
  stream.SetPosition(0);
  TBitmap loaded;
  loaded.LoadFromStream(stream);
  ASSERT_EQ(loaded.Width(), 5);
  ASSERT_EQ(loaded.Height(), 4);
  EXPECT_EQ(loaded.Canvas()->Pixels(2, 1), clRed);
  EXPECT_EQ(loaded.Canvas()->Pixels(0, 0), clBlue);
  EXPECT_EQ(loaded.Canvas()->Pixels(4, 3), clBlue);
}

TEST(BitmapTest, SidesSetOneAtATimeSizeTheBitmap) {
  TBitmap widthFirst;
  widthFirst.SetWidth(48);
  // One side alone leaves the bitmap empty. The size takes effect once both sides are set, in
  // either order.
  EXPECT_TRUE(widthFirst.Empty());
  widthFirst.SetHeight(32);
  TBitmap heightFirst;
  heightFirst.SetHeight(32);
  heightFirst.SetWidth(48);
  for (const TBitmap* bitmap : {&widthFirst, &heightFirst}) {
    EXPECT_EQ(bitmap->Width(), 48);
    EXPECT_EQ(bitmap->Height(), 32);
  }
  // A side going to 0 and back keeps the other.
  widthFirst.SetHeight(0);
  // The width of 48 is kept through the height's trip to 0.
  widthFirst.SetHeight(20);
  EXPECT_EQ(widthFirst.Width(), 48);
  EXPECT_EQ(widthFirst.Height(), 20);
}

TEST(BitmapTest, BrokenStreamRaisesAndKeepsTheImage) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  TStringStream stream("BM not a bitmap");
  // The stream is not a bitmap. The load throws EInvalidGraphic, and the earlier 2 x 2 image is
  // left in place.
  EXPECT_THROW(bitmap.LoadFromStream(stream), EInvalidGraphic);
  EXPECT_EQ(bitmap.Width(), 2);
}

TEST(BitmapTest, TransparentDrawingLeavesTheTransparentColourOut) {
  TBitmap sprite;
  sprite.SetSize(3, 3);
  sprite.Canvas()->Brush()->SetColor(clLime);  // bottom-left pixel: the transparent colour
  sprite.Canvas()->FillRect(RECT{0, 0, 3, 3});
  sprite.Canvas()->SetPixels(1, 1, clRed);
  sprite.SetTransparent(true);
  EXPECT_EQ(sprite.TransparentColor(), clLime);

  TBitmap target;
  target.SetSize(6, 6);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(RECT{0, 0, 6, 6});
  // The 3 x 3 sprite lands on 2..4. Only its red centre reaches the target, at (3,3), and the lime
  // pixels leave the white showing.
  target.Canvas()->Draw(2, 2, &sprite);
  EXPECT_EQ(target.Canvas()->Pixels(3, 3), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clWhite);
  EXPECT_EQ(target.Canvas()->Pixels(4, 4), clWhite);

  sprite.SetTransparent(false);
  target.Canvas()->Draw(2, 2, &sprite);
  // Drawn opaque, the lime corner now covers (2,2).
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clLime);
}

// A component with a picture, to store the picture in a form resource.
class TPictureHolder : public TComponent {
  OSTWICK_CLASS(TPictureHolder, TComponent)

 public:
  explicit TPictureHolder(TComponent* owner) : TComponent(owner) {}
  // Picture is published with a getter only, so reading fills the existing TPicture.
  static void Publish(Publisher<TPictureHolder>& p) { p.Property("Picture", &TPictureHolder::Picture); }
  TPicture* Picture() const { return fPicture.get(); }

 private:
  // Created with the holder, so Picture() is never null.
  std::unique_ptr<TPicture> fPicture = std::make_unique<TPicture>();
};

TEST(PictureTest, BitmapIsStoredInFormResourcesAsData) {
  RegisterClass<TPictureHolder>();
  TPictureHolder holder(nullptr);
  holder.SetName("Holder1");
  // Drawing through Bitmap() gives the picture the content that is written as Picture.Data.
  TBitmap* bitmap = holder.Picture()->Bitmap();
  bitmap->SetSize(2, 2);
  bitmap->Canvas()->Brush()->SetColor(clYellow);
  bitmap->Canvas()->FillRect(RECT{0, 0, 2, 2});
  bitmap->Canvas()->SetPixels(1, 0, clNavy);

  std::string text = WriteComponentResource(&holder);
  EXPECT_NE(text.find("Picture.Data = {"), std::string::npos) << text;

  std::unique_ptr<TComponent, void (*)(TComponent*)> read(CreateComponentFromResource(text, nullptr),
                                                          [](TComponent* c) { c->Free(); });
  auto* copy = ClassCast<TPictureHolder>(read.get());
  ASSERT_NE(copy, nullptr);
  // The picture read back must hold a graphic before its pixels are checked.
  ASSERT_NE(copy->Picture()->Graphic(), nullptr);
  EXPECT_EQ(copy->Picture()->Width(), 2);
  EXPECT_EQ(copy->Picture()->Bitmap()->Canvas()->Pixels(1, 0), clNavy);
  EXPECT_EQ(copy->Picture()->Bitmap()->Canvas()->Pixels(0, 1), clYellow);
  EXPECT_EQ(WriteComponentResource(copy), text);
}

TEST(PictureTest, EmptyPictureWritesNoData) {
  RegisterClass<TPictureHolder>();
  TPictureHolder holder(nullptr);
  holder.SetName("Holder1");
  // A picture with no graphic writes no property line.
  EXPECT_EQ(WriteComponentResource(&holder), "object Holder1: TPictureHolder\nend\n");
}

}  // namespace

namespace {

std::string IconFile1Bit() {
  // One 2 x 2 image, 1 bit per pixel, black and white, the top-right pixel transparent.
  std::string f;
  // u16 and u32 append values low byte first.
  auto u16 = [&f](int v) { f += static_cast<char>(v & 0xFF), f += static_cast<char>((v >> 8) & 0xFF); };
  auto u32 = [&](int v) { u16(v & 0xFFFF), u16((v >> 16) & 0xFFFF); };
  u16(0), u16(1), u16(1);                                                              // icon file, one image
  f += '\x02', f += '\x02', f += '\x02', f += '\0', u16(1), u16(1), u32(64), u32(22);  // entry
  u32(40), u32(2), u32(4), u16(1), u16(1), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
  u32(0x000000), u32(0xFFFFFF);  // palette
  u32(0x40), u32(0x80);          // colour rows, bottom first: (black, white), (white, black)
  u32(0x00), u32(0x40);          // mask rows, bottom first
  return f;
}

TEST(IconTest, ReadsIconFilesWithTheirMaskAndWritesThemBack) {
  TIcon icon;
  TStringStream file(IconFile1Bit());
  icon.LoadFromStream(file);
  ASSERT_EQ(icon.Width(), 2);
  ASSERT_EQ(icon.Height(), 2);
  TBitmap& image = icon.Bitmap();
  const TColor clear = image.TransparentColor();
  EXPECT_EQ(image.Canvas()->Pixels(0, 0), clWhite);
  // The masked top-right pixel reads as the image's transparent colour.
  EXPECT_EQ(image.Canvas()->Pixels(1, 0), clear);
  EXPECT_EQ(image.Canvas()->Pixels(0, 1), clBlack);
  EXPECT_EQ(image.Canvas()->Pixels(1, 1), clWhite);

  TBitmap target;
  target.SetSize(2, 2);
  target.Canvas()->Brush()->SetColor(clRed);
  target.Canvas()->FillRect(RECT{0, 0, 2, 2});
  target.Canvas()->Draw(0, 0, &icon);
  // Drawn onto red, the masked pixel leaves the red target showing, while opaque pixels are
  // copied.
  EXPECT_EQ(target.Canvas()->Pixels(1, 0), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(0, 1), clBlack);

  TMemoryStream written;
  // Saving and reloading must keep the mask: the same pixel is still transparent in the copy.
  icon.SaveToStream(written);
  written.SetPosition(0);
  TIcon again;
  again.LoadFromStream(written);
  EXPECT_EQ(again.Bitmap().Canvas()->Pixels(1, 0), again.Bitmap().TransparentColor());
  EXPECT_EQ(again.Bitmap().Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(again.Bitmap().Canvas()->Pixels(0, 1), clBlack);
}

TEST(IconTest, DamagedIconFilesAreRejected) {
  std::string good = IconFile1Bit();
  // An empty stream, a file cut short after 30 bytes, and the six header bytes followed by sixteen
  // 0xFF bytes must each throw EInvalidGraphic.
  for (std::string bad : {std::string(), good.substr(0, 30), good.substr(0, 6) + std::string(16, '\xFF')}) {
    TIcon icon;
    TStringStream stream(bad);
    EXPECT_THROW(icon.LoadFromStream(stream), EInvalidGraphic);
  }
}

}  // namespace
