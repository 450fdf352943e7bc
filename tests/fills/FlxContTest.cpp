// Containers and list items: the record and container stream formats, list files of each type read by
// item number, change notification, lazy bitmaps by StorageKind, form data, the global container.
#include <gtest/gtest.h>

#include <cstdlib>

#include "components/fills/flxcont.h"
#include "components/fills/flxcontImage.h"
#include "components/fills/flxprocsCompress.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"
#include "tests/fills/FillsFixture.h"

namespace {

// Serialises a container into a new stream and returns its bytes; withOffsets chooses whether an
// offset table follows the count.
std::string Saved(TFlxCustomContainer& list, bool withOffsets) {
  TStringStream s;
  list.SaveToStream(s, withOffsets);
  return s.DataString();
}

std::int32_t Int32At(const std::string& s, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint8_t>(s[at]) |
                                   static_cast<std::uint8_t>(s[at + 1]) << 8 |
                                   static_cast<std::uint8_t>(s[at + 2]) << 16 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24);
}

// Makes a 24-bit bitmap filled with one colour, 3 x 2 by default.
std::unique_ptr<TBitmap> Picture(COLORREF colour, int width = 3, int height = 2) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(width, height);
  b->Image().Fill(colour);
  b->SetPixelFormat(pf24bit);
  return b;
}

class FlxContTest : public fillstest::FillsTest {};

TEST_F(FlxContTest, RecordsAndContainerStreams) {
  TFlxBitmapList empty(nullptr);
  // An empty list is only its 32-bit count of 0, and no offset table is written even when one is
  // requested.
  EXPECT_EQ(Saved(empty, false), std::string(4, '\0'));
  EXPECT_EQ(Saved(empty, true), std::string(4, '\0'));

  // Items without description, identifier or payload are their flags byte.
  TFlxStringList strings(nullptr);
  TFlxWaveList waves(nullptr);
  TFlxBitmapList bitmaps(nullptr);
  bitmaps.SetDefaultPixelFormat(spf4bit);
  strings.Add(nullptr);
  waves.Add(nullptr);
  bitmaps.Add(nullptr);
  // Each list is a count of 1 followed by a single flags byte; only the bitmap list with spf4bit
  // sets a flag.
  EXPECT_EQ(Saved(strings, false), std::string("\x01\x00\x00\x00\x00", 5));
  EXPECT_EQ(Saved(waves, false), std::string("\x01\x00\x00\x00\x00", 5));
  EXPECT_EQ(Saved(bitmaps, false), std::string("\x01\x00\x00\x00\x20", 5)) << "with the pixel-format bit";

  // Three items with offsets: each offset is the position of its record's flags byte.
  TFlxStringList list(nullptr);
  list.SetDefaultCompressed(true);
  for (const char* text : {"one", "two\r\nlines", ""}) {
    // Add returns the new item's index, and Items turns it into the item.
    auto* item = static_cast<TFlxStringListItem*>(list.Items(list.Add(nullptr)));
    item->Items()->SetText(text);
    item->SetDescription(std::string("item ") + text);
    // Count() already includes the new item, so the identifiers are 100, 200 and 300.
    item->SetIdent(static_cast<std::uint16_t>(list.Count() * 100));
  }
  TStringStream s("prefix");
  // The list is written after a 6-byte prefix, so the stored offsets are positions in the whole
  // stream, prefix included.
  s.Seek(0, soFromEnd);
  list.SaveToStream(s, true);
  const std::string withOffsets = s.DataString();
  s.SetPosition(6);
  ASSERT_EQ(ReadInt32(s), 3);
  for (int i = 0; i < 3; ++i) {
    // The offset table starts at 10, after the prefix and the count, and holds one 4-byte entry
    // per item.
    std::int32_t offset = Int32At(withOffsets, 10 + 4 * static_cast<std::size_t>(i));
    std::uint8_t flags = static_cast<std::uint8_t>(withOffsets[static_cast<std::size_t>(offset)]);
    // Flag bit 0x01 marks compression, 0x02 a description and 0x04 an identifier; 0x08 marks a
    // payload.
    EXPECT_EQ(flags & 0x07, 0x07) << "compressed, description and identifier";
    EXPECT_EQ((flags & 0x08) != 0, i < 2) << "payload only when there are lines";
  }
  // 6 + 4 + 12 is the prefix, the count and three 4-byte offsets.
  EXPECT_EQ(Int32At(withOffsets, 10), 6 + 4 + 12) << "the first record follows the table";
  s.SetPosition(6);
  TFlxStringList back(nullptr);
  back.LoadFromStream(s, true);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(s.Position(), s.Size());
  // Text() ends each line with CR LF, the last one included.
  EXPECT_EQ(back.StringItems(1)->Items()->Text(), "two\r\nlines\r\n");
  EXPECT_EQ(back.StringItems(2)->Description(), "item ");
  EXPECT_EQ(back.StringItems(2)->Ident(), 300);
  EXPECT_TRUE(back.StringItems(0)->Compressed());
  // Rewriting what was read must give exactly the same bytes.
  EXPECT_EQ(Saved(back, true), Saved(list, true)) << "the same bytes again";

  // An identifier field of 70000 reads back into 16 bits.
  TStringStream record(std::string("\x04\x70\x11\x01\x00", 5));
  TFlxStringListItem item(nullptr);
  item.ReadItem(record);
  EXPECT_EQ(item.Ident(), 4464);

  struct Bad {
    const char* what;
    std::string bytes;
    bool offsets;
  };
  // Each input claims more data than it holds, or a negative count, and must be refused instead of
  // being read past its end.
  const Bad bad[] = {
      {"a count beyond the data", std::string("\x05\x00\x00\x00\x00\x00", 6), false},
      {"an offset table beyond the data", std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10), true},
      {"a negative count", std::string("\xFF\xFF\xFF\xFF", 4), false},
      {"a payload length beyond the data", std::string("\x01\x00\x00\x00\x08\xFF\xFF\x00\x00", 9), false},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    TStringStream in(b.bytes);
    TFlxStringList l(nullptr);
    EXPECT_THROW(l.LoadFromStream(in, b.offsets), FlxEStreamFormatError);
  }
}

TEST_F(FlxContTest, ChangesReachItemsListsLinksAndContainers) {
  std::vector<std::string> log;
  TFlxContainer container(nullptr);
  TFlxChangeLink link1;
  TFlxChangeLink link2;
  TFlxStringList* list = container.StringList();
  link1.OnChange = [&](TObject* sender) { log.push_back(sender == list ? "link1" : "link1?"); };
  link2.OnChange = [&](TObject* sender) { log.push_back(sender == list ? "link2" : "link2?"); };
  // link2 is registered before link1 and is notified first, so links are called in the order they
  // were registered.
  list->RegisterChanges(&link2);
  list->RegisterChanges(&link1);
  TFlxChangeLink containerLink;
  containerLink.OnChange = [&](TObject*) { log.push_back("container link"); };
  container.RegisterChanges(&containerLink);
  container.OnChange = [&](TObject*) { log.push_back("container"); };

  list->Add(nullptr);
  // A change of the list reaches its links first, then the container's link, then the container's
  // own OnChange.
  EXPECT_EQ(log, (std::vector<std::string>{"link2", "link1", "container link", "container"}));

  log.clear();
  TFlxListItem* item = list->Items(0);
  item->OnChange = [&](TObject*) { log.push_back("item"); };
  // Adding a line changes the item, and the list passes this to its owner only.
  static_cast<TFlxStringListItem*>(item)->Items()->Add("a line");
  EXPECT_EQ(log, (std::vector<std::string>{"item", "container link", "container"}))
      << "an item's change goes to the list's OnChange (the container), not to the list's links";

  log.clear();
  list->BeginUpdate();
  list->Add(nullptr);
  list->Add(nullptr);
  list->Clear();
  list->EndUpdate(true);
  // Four entries means each of the four receivers was called once for the whole bracket.
  EXPECT_EQ(log.size(), 4u) << "one notification for the bracket";

  log.clear();
  list->UnRegisterChanges(&link2);
  // Unregistering a link that is already gone does nothing. The removed link's Sender is cleared,
  // while link1 keeps the list as its Sender.
  list->UnRegisterChanges(&link2);
  EXPECT_EQ(link2.Sender(), nullptr);
  EXPECT_EQ(link1.Sender(), list);
  list->Clear();
  // Only link1 remains on the list, so it is the first receiver.
  EXPECT_EQ(log.front(), "link1");
  {
    TFlxChangeLink shortLived;
    list->RegisterChanges(&shortLived);
  }
  // The link was destroyed at the end of the block above, so this Clear must not reach it.
  list->Clear();  // the destroyed link left the list
}

TEST_F(FlxContTest, AssignAddFromAndItemsFreedDirectly) {
  TFlxWaveList a(nullptr);
  a.SetDefaultCompressed(true);
  a.Add(nullptr);
  a.Items(0)->SetDescription("first");
  TFlxWaveList b(nullptr);
  int notes = 0;
  b.OnChange = [&](TObject*) { ++notes; };
  // Assign copies the items and the default flags with a single notification; the next line checks
  // that the copies are new objects.
  b.Assign(&a);
  EXPECT_EQ(notes, 1);
  EXPECT_TRUE(b.DefaultCompressed());
  ASSERT_EQ(b.Count(), 1);
  EXPECT_EQ(b.Items(0)->Description(), "first");
  EXPECT_NE(b.Items(0), a.Items(0));
  // AddFrom appends copies of the other list's items, so b now holds two.
  b.AddFrom(a);
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(notes, 2) << "one notification for AddFrom";
  TFlxStringList other(nullptr);
  EXPECT_THROW(b.Assign(&other), EConvertError) << "only the same class";

  // Freeing an item removes it from its list, so index 1 is out of range afterwards.
  b.Items(0)->Free();
  EXPECT_EQ(b.Count(), 1) << "an item freed directly leaves its list";
  EXPECT_THROW(b.Items(1), EListError);
}

// ---- List files ----

TEST_F(FlxContTest, ListFilesOfEachType) {
  std::string folder = Home() + "/lists";
  ForceDirectories(folder);

  TFlxBitmapList bitmaps(nullptr);
  for (COLORREF c : {0x0000FFu, 0x00FF00u, 0xFF0000u}) {
    auto* item = bitmaps.BitmapItems(bitmaps.Add(nullptr));
    item->SetBitmap(Picture(c).get());
    // Only the middle bitmap is compressed, and it is the one read back by index below.
    item->SetCompressed(c == 0x00FF00u);
  }
  bitmaps.SaveToListFile(folder + "/pictures.bmp.lst");

  TFlxWaveList waves(nullptr);
  std::string wav = folder + "/tone.wav";
  // sox must be installed. It makes a 20 ms, 8 kHz, mono, 8-bit sine tone, and the test requires
  // its exit code to be 0.
  ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 8 '" + wav + "' synth 0.02 sine 300 2>/dev/null").c_str()),
            0);
  waves.Add(nullptr);
  waves.WaveItems(0)->Wave()->LoadFromFile(wav);
  waves.SaveToListFile(folder + "/sounds.lst");

  TFlxStringList strings(nullptr);
  strings.Add(nullptr);
  strings.Add(nullptr);
  strings.StringItems(1)->Items()->SetText("second\r\nitem");
  strings.SaveToListFile(folder + "/texts.lst");

  TFlxImageList images(nullptr);
  images.Add(nullptr);
  images.SaveToListFile(folder + "/images.lst");

  struct Case {
    std::string path;
    int type;
    int count;
  };
  for (const Case& c :
       {Case{folder + "/pictures.bmp.lst", kFlxBitmapListType, 3},
        Case{folder + "/sounds.lst", kFlxWaveListType, 1}, Case{folder + "/texts.lst", kFlxStringListType, 2},
        Case{folder + "/images.lst", kFlxImageListType, 1}}) {
    SCOPED_TRACE(c.path);
    std::int32_t count = -1;
    std::vector<std::int64_t> offsets;
    // Each header gives the list type, the item count and one offset per item. The file's first 9
    // bytes must equal the type's signature.
    EXPECT_EQ(ReadListFileHeader(c.path, count, &offsets), c.type);
    EXPECT_EQ(count, c.count);
    ASSERT_EQ(offsets.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(testsupport::ReadFile(c.path).substr(0, 9), ListFileSignature(c.type));
  }

  TBitmap second;
  LoadBitmapFromListFile(folder + "/pictures.bmp.lst", 1, second);
  EXPECT_EQ(second.Image().GetPixel(0, 0), 0x00FF00u);
  TFlxWaveListItem waveItem(nullptr);
  // The wave item must hold the .wav file's bytes unchanged.
  LoadListFileItem(folder + "/sounds.lst", kFlxWaveListType, nullptr, waveItem, 0);
  EXPECT_EQ(std::string(waveItem.Wave()->Stream()->Memory(), waveItem.Wave()->Size()),
            testsupport::ReadFile(wav));
  TFlxStringListItem textItem(nullptr);
  LoadListFileItem(folder + "/texts.lst", kFlxStringListType, nullptr, textItem, 1);
  EXPECT_EQ(textItem.Items()->Text(), "second\r\nitem\r\n");

  try {
    // A list of the wrong type is refused with the same message as a file that cannot be opened.
    LoadBitmapFromListFile(folder + "/sounds.lst", 0, second);
    ADD_FAILURE() << "a wave list was read as bitmaps";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + folder + "/sounds.lst");
  }
  // Index 3 is past the three stored bitmaps.
  EXPECT_THROW(LoadBitmapFromListFile(folder + "/pictures.bmp.lst", 3, second), EListError);
  EXPECT_THROW(LoadBitmapFromListFile(folder + "/missing.lst", 0, second), EFOpenError);
  std::int32_t count = 0;
  std::vector<std::int64_t> offsets{1, 2};
  // The file holds a length-prefixed marker that matches no list type, followed by a count of 1.
  EXPECT_EQ(ReadListFileHeader(testsupport::TempDir().Write("x.lst", std::string("\x08"
                                                                                 "FLXZZZ30\x01\x00\x00\x00",
                                                                                 13)),
                               count, &offsets),
            kFlxUnknownListType);
  // The offsets vector is left exactly as it was passed in.
  EXPECT_EQ(offsets.size(), 2u) << "no offsets are read for an unknown type";

  // With true the extension starts with a dot; an unknown type gives an empty string.
  EXPECT_EQ(ListFileExtension(kFlxWaveListType, true), ".wav");
  EXPECT_EQ(ListFileExtension(kFlxRichTextListType, false), "rtf");
  EXPECT_EQ(ListFileExtension(7, true), "");
}

TEST_F(FlxContTest, LazyBitmapsByStorageKind) {
  std::string folder = Home() + "/store";
  ForceDirectories(folder);
  TFlxBitmapList source(nullptr);
  source.Add(nullptr);
  source.Add(nullptr);
  source.BitmapItems(1)->SetBitmap(Picture(0x00FF00).get());
  // all.lst holds two items, and only the second one, at index 1, has a 3 x 2 bitmap.
  source.SaveToListFile(folder + "/all.lst");
  TFileStream single(folder + "/pic7.bmp", fmCreate);
  // A separate 4 x 4 bitmap file, named after identifier 7, serves storage kind 4.
  Picture(0xFF0000, 4, 4)->SaveToStream(single);
  single.FlushBuffer();

  struct Case {
    std::uint8_t kind;
    std::string fileName;
    std::uint16_t ident;
    int width;  // of the bitmap fetched, 0 for none
  };
  // For kind 1 the identifier selects the item in all.lst. For kind 2 it names a bitmap resource,
  // and for kind 4 it names the single file: "picture.bmp" with identifier 7 reads pic7.bmp, as
  // the name built at the end of this test shows for 12.
  const Case cases[] = {
      {0, "", 1, 0},
      {1, folder + "/all.lst", 1, 3},
      {2, "", 4711, 3},  // the tests' bitmap resource
      {3, folder + "/all.lst", 1, 0},
      {4, folder + "/picture.bmp", 7, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TFlxBitmapList list(nullptr);
    list.SetStorageKind(c.kind);
    list.SetPathPrefix(ppFixed);
    list.SetFileName(c.fileName);
    auto* item = list.BitmapItems(list.Add(nullptr));
    item->SetIdent(c.ident);
    int notes = 0;
    item->OnChange = [&](TObject*) { ++notes; };
    // The bitmap is fetched on first access, and a width of 0 means nothing was loaded.
    EXPECT_EQ(item->Bitmap()->Width(), c.width);
    EXPECT_EQ(notes, 0) << "fetching does not notify";
  }
  TFlxBitmapList list(nullptr);
  list.SetStorageKind(4);
  list.SetPathPrefix(ppWindows);
  list.SetFileName("picture.bmp");
  // With ppWindows the file is looked up in a fixed configuration folder under Home(), and its
  // name is "pic" followed by the identifier.
  EXPECT_EQ(SingleBitmapFileName(list, 12), Home() + "/config/vantorel/pic12.bmp");
}

// ---- Form data ----

class TListHolder : public TComponent {
  OSTWICK_CLASS(TListHolder, TComponent)

 public:
  explicit TListHolder(TComponent* owner) : TComponent(owner) {}
  // Reports every owned component as a child, so the lists are written into the resource.
  void GetChildren(const TGetChildProc& proc, TComponent* /*root*/) override {
    for (int i = 0; i < ComponentCount(); ++i) {
      proc(Components(i));
    }
  }
  // The published fields are set by component name when a resource is read back.
  static void Publish(Publisher<TListHolder>& p) {
    p.Field("FlxBitmapList1", &TListHolder::FlxBitmapList1);
    p.Field("FlxWaveList1", &TListHolder::FlxWaveList1);
    p.Field("FlxStringList1", &TListHolder::FlxStringList1);
    p.Field("FlxImageList1", &TListHolder::FlxImageList1);
  }
  TFlxBitmapList* FlxBitmapList1 = nullptr;
  TFlxWaveList* FlxWaveList1 = nullptr;
  TFlxStringList* FlxStringList1 = nullptr;
  TFlxImageList* FlxImageList1 = nullptr;
};

TEST_F(FlxContTest, ListsInFormResourcesWriteBackIdentically) {
  // The class must be registered so the reader can create a TListHolder from its name.
  RegisterClass<TListHolder>();
  auto* holder = new TListHolder(nullptr);
  holder->SetName("Holder");
  auto* bitmaps = new TFlxBitmapList(holder);
  bitmaps->SetName("FlxBitmapList1");
  bitmaps->SetDefaultCompressed(true);
  bitmaps->BitmapItems(bitmaps->Add(nullptr))->SetBitmap(Picture(0x123456).get());
  bitmaps->Items(0)->SetIdent(5);
  auto* waves = new TFlxWaveList(holder);
  waves->SetName("FlxWaveList1");
  waves->Add(nullptr);
  waves->Items(0)->SetDescription("silence");
  auto* strings = new TFlxStringList(holder);
  strings->SetName("FlxStringList1");
  strings->StringItems(strings->Add(nullptr))->Items()->SetText("a\r\nb");
  auto* images = new TFlxImageList(holder);
  images->SetName("FlxImageList1");
  images->Add(nullptr);

  std::string text = WriteComponentResource(holder);
  EXPECT_NE(text.find("object TFlxBitmapListItem"), std::string::npos) << text;
  EXPECT_NE(text.find("Internal = {"), std::string::npos);
  EXPECT_EQ(text.find("Ident = 5"), std::string::npos)
      << "a bitmap item keeps its identifier inside Internal";
  EXPECT_NE(text.find("Description = 'silence'"), std::string::npos)
      << "a wave item also stores its description";
  // Freeing the holder also frees the four lists it owns.
  holder->Free();

  auto* again = new TListHolder(nullptr);
  // Reading creates new lists and sets the four fields by their names.
  ReadComponentResource(again, text);
  ASSERT_NE(again->FlxBitmapList1, nullptr);
  ASSERT_EQ(again->FlxBitmapList1->Count(), 1);
  EXPECT_EQ(again->FlxBitmapList1->BitmapItems(0)->Ident(), 5);
  EXPECT_EQ(again->FlxBitmapList1->BitmapItems(0)->Bitmap()->Image().GetPixel(1, 1), 0x123456u);
  EXPECT_EQ(again->FlxStringList1->StringItems(0)->Items()->Count(), 2);
  EXPECT_EQ(again->FlxWaveList1->Items(0)->Description(), "silence");
  EXPECT_EQ(again->FlxImageList1->Count(), 1);
  // Writing the read-back holder must give exactly the same text.
  EXPECT_EQ(WriteComponentResource(again), text);
  again->Free();
}

TEST_F(FlxContTest, TheGlobalContainer) {
  TFlxContainer* global = CreateFlxContainer();
  // A second call returns the same global container instead of making another one.
  EXPECT_EQ(CreateFlxContainer(), global);
  // Only the bitmap and image lists are global, and each is found by its list marker.
  EXPECT_TRUE(IsGlobalList(global->BitmapList()));
  EXPECT_TRUE(IsGlobalList(global->ImageList()));
  EXPECT_FALSE(IsGlobalList(global->WaveList()));
  EXPECT_EQ(GlobalListOfMarker("FLXBML30"), global->BitmapList());
  EXPECT_EQ(GlobalListOfMarker("FLXIML30"), global->ImageList());
  EXPECT_EQ(GlobalListOfMarker("FLXWVL30"), nullptr);

  // While designing, the lists of another container are copied into the global one.
  TFlxContainer designed(nullptr);
  designed.SetDesigning(true);
  // While designing, each change to the designed container's string list is copied into the global
  // one, so two Adds give two global items.
  designed.StringList()->StringItems(designed.StringList()->Add(nullptr))->Items()->Add("copied");
  designed.StringList()->Add(nullptr);
  ASSERT_EQ(global->StringList()->Count(), 2);
  EXPECT_EQ(global->StringList()->StringItems(0)->Items()->Text(), "copied\r\n");
  TFlxContainer running(nullptr);
  running.WaveList()->Add(nullptr);
  // A running container's lists stay separate from the global one.
  EXPECT_EQ(global->WaveList()->Count(), 0) << "only while designing";
  FreeFlxContainer();
  // FreeFlxContainer also clears the global pointer.
  EXPECT_EQ(FlxContainer, nullptr);
}

}  // namespace
