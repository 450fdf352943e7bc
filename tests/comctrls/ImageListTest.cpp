// Image lists: masked, transparent and mask-only drawing over a coloured background, strips, replacing
// and removing, the stored bytes and what the reader refuses, and the framework's TImageList with its
// change links and form resources.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/classes/FormResource.h"
#include "framework/controls/Forms.h"
#include "framework/stdctrls/ImgList.h"
#include "platform/controls/ImageList.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using plat::Bitmap;
using plat::Pixel;

// These are COLORREF values; P turns them into the pixel form that ScanLine returns, and the
// checks compare them after masking with kPixelMask.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

Pixel P(COLORREF c) {
  return plat::ToPixel(c);
}

// 4 x 4: the left column in the mask colour (magenta), the rest red.
Bitmap LeftColumnClear() {
  Bitmap b(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      b.SetPixel(x, y, x == 0 ? kMagenta : kRed);
    }
  }
  return b;
}

// The mask of LeftColumnClear: white (transparent) left column.
Bitmap LeftColumnMask() {
  Bitmap m(4, 4, true);
  for (int y = 0; y < 4; ++y) {
    // Only columns 1 to 3 are set black, which is opaque; column 0 keeps the value a new mask
    // bitmap starts with.
    for (int x = 1; x < 4; ++x) {
      m.SetPixel(x, y, RGB(0, 0, 0));
    }
  }
  return m;
}

Bitmap Solid(int width, int height, COLORREF colour) {
  Bitmap b(width, height);
  b.Fill(colour);
  return b;
}

struct ListDeleter {
  // Uses ImageList_Destroy as the deleter, so each list made in a test is freed when its ListPtr
  // goes.
  void operator()(plat::ImageList* list) const { plat::ImageList_Destroy(list); }
};
using ListPtr = std::unique_ptr<plat::ImageList, ListDeleter>;

ListPtr MakeList(UINT flags) {
  return ListPtr(plat::ImageList_Create(4, 4, flags, 1, 1));
}

TEST(ImageListDrawing, PixelsOverAColouredBackground) {
  struct Case {
    const char* name;
    UINT flags;
    bool byColour;  // added with the mask colour, else with a mask bitmap
    UINT style;
    COLORREF listBk;
    Pixel clearColumn;  // what the left (transparent) column shows
    Pixel opaque;       // what the other columns show
  };
  // With CLR_NONE the clear column shows the blue target; a list background colour fills it under
  // ILD_NORMAL but not under ILD_TRANSPARENT; ILD_MASK draws the mask itself; and a list without
  // ILC_MASK draws the magenta column as it is.
  const Case cases[] = {
      {"mask colour, normal, no background", plat::ILC_MASK, true, plat::ILD_NORMAL, plat::CLR_NONE, P(kBlue),
       P(kRed)},
      {"mask bitmap, normal, no background", plat::ILC_MASK, false, plat::ILD_NORMAL, plat::CLR_NONE,
       P(kBlue), P(kRed)},
      {"normal with a background colour", plat::ILC_MASK, true, plat::ILD_NORMAL, kYellow, P(kYellow),
       P(kRed)},
      {"transparent ignores the background colour", plat::ILC_MASK, true, plat::ILD_TRANSPARENT, kYellow,
       P(kBlue), P(kRed)},
      {"mask alone: opaque black, transparent white", plat::ILC_MASK, false, plat::ILD_MASK, plat::CLR_NONE,
       plat::kWhitePixel, plat::kBlackPixel},
      {"a list without masks draws every pixel", 0, true, plat::ILD_TRANSPARENT, plat::CLR_NONE, P(kMagenta),
       P(kRed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListPtr list = MakeList(c.flags);
    const Bitmap image = LeftColumnClear();
    const Bitmap mask = LeftColumnMask();
    // Both ways of adding return the index of the new image, which is 0 in an empty list.
    ASSERT_EQ(c.byColour ? plat::ImageList_AddMasked(list.get(), image, kMagenta)
                         : plat::ImageList_Add(list.get(), &image, &mask),
              0);
    plat::ImageList_SetBkColor(list.get(), c.listBk);
    Bitmap target = Solid(8, 8, kBlue);
    plat::Canvas dc(target);
    // Drawn at (2, 3) on the 8 x 8 target, the image covers x 2 to 5 and y 3 to 6: column 2 is its
    // clear column and columns 3 to 5 are opaque.
    ASSERT_TRUE(plat::ImageList_Draw(list.get(), 0, &dc, 2, 3, c.style));
    for (int y = 3; y < 7; ++y) {
      EXPECT_EQ(target.ScanLine(y)[2] & plat::kPixelMask, c.clearColumn) << "row " << y;
      for (int x = 3; x < 6; ++x) {
        EXPECT_EQ(target.ScanLine(y)[x] & plat::kPixelMask, c.opaque) << x << "," << y;
      }
    }
    // Pixels just outside the 4 x 4 area stay blue.
    EXPECT_EQ(target.ScanLine(2)[2] & plat::kPixelMask, P(kBlue)) << "above the image";
    EXPECT_EQ(target.ScanLine(3)[6] & plat::kPixelMask, P(kBlue)) << "right of the image";
  }
}

TEST(ImageListEditing, StripsReplaceRemoveAndBadIndexes) {
  ListPtr list = MakeList(plat::ILC_MASK);
  // A 12 x 4 strip in a list of 4-wide images adds three images, with red values 10, 20 and 30.
  Bitmap strip(12, 4);
  for (int i = 0; i < 3; ++i) {
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        strip.SetPixel(4 * i + x, y, RGB(10 * (i + 1), 0, 0));
      }
    }
  }
  // Add returns the index of the first new image; adding with no bitmap appends one blank image at
  // index 3.
  EXPECT_EQ(plat::ImageList_Add(list.get(), &strip, nullptr), 0);
  EXPECT_EQ(plat::ImageList_Add(list.get(), nullptr, nullptr), 3) << "a blank image";
  EXPECT_EQ(plat::ImageList_GetImageCount(list.get()), 4);

  // Reads image i and its mask and returns pixel (1, 1) of each.
  auto colourOf = [&](int i) {
    Bitmap image;
    Bitmap mask;
    EXPECT_TRUE(plat::ImageList_GetImage(list.get(), i, &image, &mask));
    return std::pair<COLORREF, COLORREF>(image.GetPixel(1, 1), mask.GetPixel(1, 1));
  };
  EXPECT_EQ(colourOf(1).first, RGB(20, 0, 0));
  EXPECT_EQ(colourOf(3).second, RGB(255, 255, 255)) << "blank images are transparent";

  const Bitmap yellow = Solid(4, 4, kYellow);
  // The mask colour matches every pixel, so the whole image becomes transparent: a black image and
  // a white mask.
  EXPECT_TRUE(plat::ImageList_ReplaceMasked(list.get(), 1, yellow, kYellow));
  EXPECT_EQ(colourOf(1), std::make_pair(RGB(0, 0, 0), RGB(255, 255, 255))) << "all of it the mask colour";
  // After index 0 is removed, the image with red 30 moves from index 2 to index 1.
  EXPECT_TRUE(plat::ImageList_Remove(list.get(), 0));
  EXPECT_EQ(plat::ImageList_GetImageCount(list.get()), 3);
  EXPECT_EQ(colourOf(1).first, RGB(30, 0, 0)) << "later images move down";

  Bitmap target = Solid(4, 4, kBlue);
  plat::Canvas dc(target);
  // With three images, index 3 and negative indexes fail and leave the count unchanged, except for
  // Remove(-1) below.
  EXPECT_FALSE(plat::ImageList_Replace(list.get(), 3, &yellow, nullptr));
  EXPECT_FALSE(plat::ImageList_Replace(list.get(), -1, &yellow, nullptr));
  EXPECT_FALSE(plat::ImageList_Remove(list.get(), 3));
  EXPECT_FALSE(plat::ImageList_Remove(list.get(), -2));
  EXPECT_FALSE(plat::ImageList_Draw(list.get(), 3, &dc, 0, 0, plat::ILD_NORMAL));
  EXPECT_FALSE(plat::ImageList_GetImage(list.get(), 3, nullptr, nullptr));
  EXPECT_EQ(plat::ImageList_GetImageCount(list.get()), 3);
  // Index -1 removes every image.
  EXPECT_TRUE(plat::ImageList_Remove(list.get(), -1));
  EXPECT_EQ(plat::ImageList_GetImageCount(list.get()), 0);
}

TEST(ImageListBytes, RoundTripAndRefusals) {
  ListPtr list = MakeList(plat::ILC_MASK);
  const Bitmap image = LeftColumnClear();
  plat::ImageList_AddMasked(list.get(), image, kMagenta);
  plat::ImageList_AddMasked(list.get(), Solid(4, 4, kYellow), kMagenta);
  plat::ImageList_SetBkColor(list.get(), kBlue);
  // Writes two images and a blue background colour, so the list read back can be compared on all
  // of them.
  const std::vector<std::uint8_t> bytes = plat::ImageList_Write(list.get());

  ListPtr back(plat::ImageList_Read(bytes.data(), bytes.size()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(plat::ImageList_GetImageCount(back.get()), 2);
  EXPECT_EQ(plat::ImageList_GetBkColor(back.get()), kBlue);
  for (int i = 0; i < 2; ++i) {
    Bitmap a, am, b, bm;
    plat::ImageList_GetImage(list.get(), i, &a, &am);
    plat::ImageList_GetImage(back.get(), i, &b, &bm);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(a.GetPixel(x, y), b.GetPixel(x, y));
        EXPECT_EQ(am.GetPixel(x, y), bm.GetPixel(x, y));
      }
    }
  }

  // Every shorter prefix is refused, and so is the same data with one extra byte at the end.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    ListPtr partial(plat::ImageList_Read(bytes.data(), cut));
    EXPECT_EQ(partial, nullptr) << "cut at " << cut;
  }
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_EQ(ListPtr(plat::ImageList_Read(longer.data(), longer.size())), nullptr);
  std::vector<std::uint8_t> wider = bytes;
  wider[8] = 5;  // the image width no longer matches the stored pictures
  EXPECT_EQ(ListPtr(plat::ImageList_Read(wider.data(), wider.size())), nullptr);
  std::vector<std::uint8_t> huge = bytes;
  huge[4] = huge[5] = huge[6] = 0xFF;  // a count far beyond the stored pictures
  EXPECT_EQ(ListPtr(plat::ImageList_Read(huge.data(), huge.size())), nullptr);
}

// ---- The framework's image list ----

class TImageListTest : public controlstest::ControlsTest {
 protected:
  static std::unique_ptr<TBitmap> Picture(const Bitmap& pixels) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(pixels);
    return bitmap;
  }

  // An 8 x 8 canvas in a colour.
  static std::unique_ptr<TBitmap> Background(COLORREF colour) { return Picture(Solid(8, 8, colour)); }

  static COLORREF At(TBitmap* bitmap, int x, int y) { return bitmap->Image().GetPixel(x, y); }
};

TEST_F(TImageListTest, DrawsEnabledDisabledAndMaskOnly) {
  TImageList list(4, 4);
  // Only pixel (1, 1) is opaque.
  Bitmap dot = Solid(4, 4, kMagenta);
  dot.SetPixel(1, 1, kRed);
  // Magenta is the mask colour, so only the red dot at (1, 1) is opaque.
  list.AddMasked(Picture(dot).get(), static_cast<TColor>(kMagenta));

  auto canvas = Background(kBlue);
  // Drawn at (2, 2), the dot lands on (3, 3).
  list.Draw(canvas->Canvas(), 2, 2, 0);
  EXPECT_EQ(At(canvas.get(), 3, 3), kRed);
  EXPECT_EQ(At(canvas.get(), 2, 2), kBlue);

  auto disabled = Background(kBlue);
  // A disabled draw paints the opaque pixel in the shadow colour and again one pixel down and
  // right in the highlight colour; clear pixels such as (4, 3) stay blue.
  list.Draw(disabled->Canvas(), 2, 2, 0, false);
  EXPECT_EQ(At(disabled.get(), 3, 3), plat::GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(disabled.get(), 4, 4), plat::GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(At(disabled.get(), 2, 2), kBlue);
  EXPECT_EQ(At(disabled.get(), 4, 3), kBlue);

  auto masked = Background(kBlue);
  // The lime brush is set before DrawMask so that the check afterwards shows DrawMask puts the
  // canvas's own brush back.
  masked->Canvas()->Brush()->SetColor(clLime);
  // DrawMask paints the opaque pixels in the given colour and leaves the clear ones as they were.
  list.DrawMask(masked->Canvas(), 0, 0, 0, clYellow);
  EXPECT_EQ(At(masked.get(), 1, 1), kYellow);
  EXPECT_EQ(At(masked.get(), 0, 0), kBlue);
  EXPECT_EQ(At(masked.get(), 2, 1), kBlue);
  masked->Canvas()->FillRect(RECT{6, 6, 8, 8});
  EXPECT_EQ(At(masked.get(), 7, 7), RGB(0, 255, 0)) << "the canvas's brush is kept";

  auto untouched = Background(kBlue);
  // In a list of one image, indexes 1 and -1 are out of range.
  list.Draw(untouched->Canvas(), 0, 0, 1);
  list.DrawMask(untouched->Canvas(), 0, 0, -1, clYellow);
  EXPECT_EQ(At(untouched.get(), 1, 1), kBlue) << "a bad index draws nothing";
}

TEST_F(TImageListTest, ChangeLinksHearEveryChange) {
  auto list = std::make_unique<TImageList>(4, 4);
  TChangeLink link;
  std::vector<TObject*> senders;
  link.OnChange = [&](TObject* sender) { senders.push_back(sender); };
  list->RegisterChanges(&link);
  // Registering the link sets its Sender to the list.
  EXPECT_EQ(link.Sender(), list.get());

  auto image = Picture(LeftColumnClear());
  auto mask = Picture(LeftColumnMask());
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  // The steps run in order and depend on each other: Replace(1) needs the two images added before
  // it, and Width is changed on the list that Clear emptied; each step must notify exactly once,
  // with the list as sender.
  const Step steps[] = {
      {"Add", [&] { list->Add(image.get(), mask.get()); }},
      {"AddMasked", [&] { list->AddMasked(image.get(), static_cast<TColor>(kMagenta)); }},
      {"Replace", [&] { list->Replace(1, image.get(), nullptr); }},
      {"ReplaceMasked", [&] { list->ReplaceMasked(0, image.get(), clRed); }},
      {"Delete", [&] { list->Delete(0); }},
      {"BkColor", [&] { list->SetBkColor(clBlue); }},
      {"Clear", [&] { list->Clear(); }},
      {"Width", [&] { list->SetWidth(8); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    senders.clear();
    step.run();
    EXPECT_EQ(senders, std::vector<TObject*>{list.get()});
  }

  senders.clear();
  // After Clear the list is empty, so deleting index 3 and replacing index 0 are out of range, and
  // a zero height is refused as well.
  EXPECT_THROW(list->Delete(3), EInvalidOperation);
  EXPECT_THROW(list->Replace(0, image.get(), nullptr), EInvalidOperation);
  EXPECT_THROW(list->SetHeight(0), EInvalidOperation);
  EXPECT_TRUE(senders.empty()) << "a refused change tells nobody";

  list->UnRegisterChanges(&link);
  EXPECT_EQ(link.Sender(), nullptr);
  list->Add(image.get(), nullptr);
  EXPECT_TRUE(senders.empty());

  {
    TChangeLink shortLived;
    // This link is destroyed while still registered, and the next Add must not reach it.
    list->RegisterChanges(&shortLived);
  }
  list->Add(image.get(), nullptr);  // the freed link left the list

  list->RegisterChanges(&link);
  // Destroying the list clears the Sender of a link that is still registered.
  list.reset();
  EXPECT_EQ(link.Sender(), nullptr) << "the list went first";
}

TEST_F(TImageListTest, ImagesLiveInFormResources) {
  RegisterImageLists();
  auto* form = new TForm(Application);
  auto* list = new TImageList(form);
  list->SetName("ImageList1");
  list->SetWidth(4);
  list->SetHeight(4);
  list->SetBkColor(clYellow);
  list->AddMasked(Picture(LeftColumnClear()).get(), static_cast<TColor>(kMagenta));
  list->Add(Picture(Solid(4, 4, kBlue)).get(), nullptr);
  // The form is written as text, with the image list among the components it owns.
  const std::string text = WriteComponentResource(form);

  auto* again = new TForm(Application);
  ReadComponentResource(again, text);
  auto* read = ClassCast<TImageList>(again->FindComponent("ImageList1"));
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->Count(), 2);
  EXPECT_EQ(read->Width(), 4);
  EXPECT_EQ(read->BkColor(), clYellow);
  auto canvas = Background(kBlue);
  read->Draw(canvas->Canvas(), 0, 0, 0);
  // Draw fills the clear column with the list's background colour, yellow here, instead of leaving
  // the canvas.
  EXPECT_EQ(At(canvas.get(), 0, 0), kYellow) << "the list's background under the clear column";
  EXPECT_EQ(At(canvas.get(), 1, 0), kRed);
  // Image 1 is solid blue and is drawn at (4, 4) onto the blue canvas.
  read->Draw(canvas->Canvas(), 4, 4, 1);
  EXPECT_EQ(At(canvas.get(), 5, 5), kBlue);

  const std::string broken = [&] {
    std::string t = text;
    const auto at = t.find("Bitmap = {");
    EXPECT_NE(at, std::string::npos) << text;
    // Inserts "00" right after "Bitmap = {" (10 characters), which shifts the stored image data so
    // that reading it throws EReadError.
    t.replace(at + 10, 0, "00");
    return t;
  }();
  auto* third = new TForm(Application);
  EXPECT_THROW(ReadComponentResource(third, broken), EReadError);
}

}  // namespace
