// Image strips as data: the image item's record, appending strips, the mask and the older "Bitmap" form.
#include <gtest/gtest.h>

#include "components/fills/flxcontImage.h"
#include "components/fills/flxprocsCompress.h"
#include "framework/classes/FormResource.h"
#include "tests/fills/FillsFixture.h"

namespace {

// The record of an item of `count` images of width x height, each image filled with colour 0x10 * (i + 1).
std::string Record(int width, int height, int count, bool masked) {
  TStringStream s;
  WriteByte(s, 0);
  WriteInt32(s, height);
  WriteInt32(s, width);
  WriteInt32(s, 4);
  WriteByte(s, masked ? 1 : 0);
  WriteInt32(s, count);
  if (count > 0) {
    TBitmap strip;
    strip.SetSize(width * count, height);
    strip.SetPixelFormat(pf24bit);
    for (int i = 0; i < count; ++i) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          strip.Image().SetPixel(i * width + x, y, static_cast<COLORREF>(0x10 * (i + 1)));
        }
      }
    }
    WriteBitmap(s, strip, false, -1);
    if (masked) {
      TBitmap mask;
      mask.SetSize(width * count, height);
      mask.SetMonochrome(true);
      WriteBitmap(s, mask, false, 2);
    }
  }
  return s.DataString();
}

std::unique_ptr<TFlxImageListItem> Item(int width, int height, int count, bool masked = false) {
  auto item = std::make_unique<TFlxImageListItem>(nullptr);
  TStringStream s(Record(width, height, count, masked));
  item->ReadItem(s);
  return item;
}

class FlxImageItemTest : public fillstest::FillsTest {};

TEST_F(FlxImageItemTest, ANewItemAndItsRecord) {
  TFlxImageListItem item(nullptr);
  EXPECT_EQ(item.Width(), 16);
  EXPECT_EQ(item.Height(), 16);
  EXPECT_FALSE(item.Masked());
  EXPECT_EQ(item.ImageCount(), 0);
  EXPECT_TRUE(item.IsEmpty());
  TStringStream s;
  item.WriteItem(s);
  EXPECT_EQ(s.DataString(), std::string("\x00"
                                        "\x10\x00\x00\x00"
                                        "\x10\x00\x00\x00"
                                        "\x04\x00\x00\x00"
                                        "\x00"
                                        "\x00\x00\x00\x00",
                                        18));

  std::unique_ptr<TFlxImageListItem> three = Item(16, 8, 3, true);
  EXPECT_EQ(three->ImageCount(), 3);
  EXPECT_EQ(three->UsedWidth(), 48);
  EXPECT_EQ(three->ImageEntries()[2], (32u | 1u << 16)) << "offset and the Masked value";
  EXPECT_EQ(three->Strip()->Image().GetPixel(40, 0), 0x30u);
  EXPECT_EQ(three->GetFlags() & 0x08, 0) << "image items never set the payload bit";
  TStringStream again;
  three->WriteItem(again);
  EXPECT_EQ(again.DataString(), Record(16, 8, 3, true)) << "read and written back to the same bytes";

  TStringStream bad(
      std::string("\x00"
                  "\x10\x00\x00\x00"
                  "\x00\x00\x00\x00"
                  "\x04\x00\x00\x00"
                  "\x00",
                  14));
  TFlxImageListItem refused(nullptr);
  EXPECT_THROW(refused.ReadItem(bad), FlxEStreamFormatError) << "a width of 0";
}

TEST_F(FlxImageItemTest, AppendingStrips) {
  std::unique_ptr<TFlxImageListItem> target = Item(16, 16, 2);
  std::unique_ptr<TFlxImageListItem> more = Item(16, 16, 3);
  int notes = 0;
  target->OnChange = [&](TObject*) { ++notes; };
  target->AppendFrom(*more);
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(target->ImageCount(), 5);
  EXPECT_EQ(target->UsedWidth(), 80);
  EXPECT_EQ(target->Strip()->Image().GetPixel(16 * 4 + 3, 5), 0x30u)
      << "the other's third image is the fifth";
  EXPECT_EQ(target->ImageEntries()[4] & 0xFFFF, 64u);

  std::unique_ptr<TFlxImageListItem> big = Item(32, 32, 1);
  try {
    target->AppendFrom(*big);
    ADD_FAILURE() << "sizes differ";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), "Invalid image size");
  }

  std::unique_ptr<TFlxImageListItem> wide = Item(16, 2, 2047);
  std::unique_ptr<TFlxImageListItem> one = Item(16, 2, 1);
  std::unique_ptr<TFlxImageListItem> two = Item(16, 2, 2);
  wide->AppendFrom(*one);
  EXPECT_EQ(wide->UsedWidth(), 32768) << "exactly 32768 pixels are accepted";
  notes = 0;
  wide->OnChange = [&](TObject*) { ++notes; };
  try {
    wide->AppendFrom(*one);
    ADD_FAILURE() << "too wide";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), "Too many images");
  }
  EXPECT_EQ(notes, 0);
  EXPECT_FALSE(wide->UpdateLocked()) << "the update bracket ends after the error";
  wide->SetAllocBy(8);
  EXPECT_EQ(wide->ImageCount(), 2048);
  (void)two;
}

TEST_F(FlxImageItemTest, MaskAndStripWidth) {
  std::unique_ptr<TFlxImageListItem> item = Item(16, 16, 3);
  item->SetMasked(true);
  EXPECT_EQ(item->ImageCount(), 3);
  EXPECT_EQ(item->MaskStrip()->Width(), item->Strip()->Width());
  EXPECT_TRUE(item->MaskStrip()->Monochrome());
  EXPECT_EQ(item->MaskStrip()->Image().GetPixel(5, 5), 0xFFFFFFu) << "an empty mask";
  EXPECT_EQ(item->ImageEntries()[1], (16u | 1u << 16));
  item->SetMasked(false);
  EXPECT_EQ(item->MaskStrip()->Width(), 0);

  // A strip grown wider than its images is saved at the images' width.
  item->Strip()->SetSize(100, 16);
  TStringStream s;
  item->WriteItem(s);
  s.SetPosition(1 + 12 + 1 + 4);
  TBitmap strip;
  ReadBitmap(s, strip, false);
  EXPECT_EQ(strip.Width(), 48);

  item->SetWidth(8);
  EXPECT_EQ(item->ImageCount(), 0) << "a new width clears the strip";
  item->SetWidth(0);
  EXPECT_EQ(item->Width(), 8) << "0 is refused";
}

TEST_F(FlxImageItemTest, ImageListsInFormData) {
  RegisterClass<TFlxImageList>();
  auto* list = new TFlxImageList(nullptr);
  list->SetName("Images");
  std::unique_ptr<TFlxImageListItem> source = Item(8, 8, 2);
  list->Add(nullptr);
  list->ImageItems(0)->SetWidth(8);
  list->ImageItems(0)->SetHeight(8);
  list->ImageItems(0)->AppendFrom(*source);
  std::string text = WriteComponentResource(list);
  list->Free();
  auto* back = static_cast<TFlxImageList*>(CreateComponentFromResource(text, nullptr));
  ASSERT_EQ(back->Count(), 1);
  EXPECT_EQ(back->ImageItems(0)->ImageCount(), 2);
  EXPECT_EQ(back->ImageItems(0)->Width(), 8);
  EXPECT_EQ(WriteComponentResource(back), text);
  back->Free();

  // The older property "Bitmap" holds the part of the record from the count on.
  std::string older = Record(8, 8, 2, false).substr(14);
  std::string hex;
  for (unsigned char c : older) {
    static const char* kDigits = "0123456789ABCDEF";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  std::string form =
      "object Images: TFlxImageList\n  object TFlxImageListItem\n    Width = 8\n    Height = 8\n"
      "    Bitmap = {" +
      hex + "}\n  end\nend\n";
  auto* old = static_cast<TFlxImageList*>(CreateComponentFromResource(form, nullptr));
  ASSERT_EQ(old->Count(), 1);
  EXPECT_EQ(old->ImageItems(0)->ImageCount(), 2);
  EXPECT_EQ(WriteComponentResource(old).find("Bitmap ="), std::string::npos) << "nothing writes Bitmap";
  old->Free();
}

}  // namespace
