// Containers of the library: lists of bitmaps, image strips, waves and string lists that own their items,
// the container that groups one list of each kind, and the list-file format.
//
// Items travel in one record format (flags byte, then optional description, identifier and payload):
// as the binary property "Internal" of each item in form data (items are children of their list), in a
// container stream (count, optional table of offsets, records), and in list files (a signature, then a
// container stream with offsets) from which single items are read by number.
//
// Changes: an item's change reaches its OnChange and its list's OnChange (Sender: the item); a list's
// change (Add, AddFrom, Clear, Assign, EndUpdate(true)) reaches its change links in registration order,
// then its OnChange. Inside a TFlxContainer that OnChange ends in the container's own links and OnChange.
//
// Readers check what they read: counts, offsets and lengths beyond what remains raise
// FlxEStreamFormatError before anything is allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/fills/flxclass.h"
#include "components/fills/flxprocsBitmapFile.h"
#include "components/fills/flxprocsUtil.h"
#include "components/fills/flxwave.h"

class TFlxBaseContainer;
class TFlxCustomContainer;
class TFlxListItem;

// The list types and their signatures ("FLXIML30" ... as short strings) and item file extensions.
enum : int {
  kFlxImageListType = 0,
  kFlxBitmapListType = 1,
  kFlxWaveListType = 2,
  kFlxStringListType = 3,
  kFlxRichTextListType = 4,
  kFlxUnknownListType = 5
};
const std::string& ListFileSignature(int listType);
// "iml", "bmp", "wav", "txt", "rtf" (with a leading "." when asked); empty for other types.
std::string ListFileExtension(int listType, bool withDot);

// Told of a container's changes while registered with it.
class TFlxChangeLink : public TObject {
  OSTWICK_CLASS(TFlxChangeLink, TObject)

 public:
  TFlxChangeLink() = default;
  // Leaves the container it is registered with.
  ~TFlxChangeLink() override;
  TFlxBaseContainer* Sender() const { return fSender; }
  // Calls OnChange with the container as Sender.
  void Change();
  TNotifyEvent OnChange;

 private:
  friend class TFlxBaseContainer;
  TFlxBaseContainer* fSender = nullptr;
};

class TFlxBaseContainer : public TFlxComponent {
  OSTWICK_CLASS(TFlxBaseContainer, TFlxComponent)

 public:
  explicit TFlxBaseContainer(TComponent* owner);
  ~TFlxBaseContainer() override;
  void RegisterChanges(TFlxChangeLink* link);
  void UnRegisterChanges(TFlxChangeLink* link);
  // The registered links in order, then OnChange.
  void Change() override;

 private:
  std::vector<TFlxChangeLink*> fLinks;
};

class TFlxCustomContainer : public TFlxBaseContainer {
  OSTWICK_CLASS(TFlxCustomContainer, TFlxBaseContainer)

 public:
  explicit TFlxCustomContainer(TComponent* owner);
  ~TFlxCustomContainer() override;
  static void Publish(Publisher<TFlxCustomContainer>& p);

  int Count() const { return static_cast<int>(fItems.size()); }
  // EListError("List index out of bounds (i)") outside 0..Count-1.
  TFlxListItem* Items(int index) const;
  virtual const ClassInfo& ItemClass() const = 0;
  virtual int ListType() const = 0;

  // Appends an item (a new one of ItemClass owned by the list when null), notifies, returns its index.
  int Add(TFlxListItem* item);
  // A copy of each of other's items, appended in order; one notification.
  void AddFrom(const TFlxCustomContainer& other);
  // Frees every item and notifies.
  void Clear();
  void Assign(const TPersistent* source) override;
  // Replaces the items with those of a container stream (skipping its offset table when it has one).
  virtual void LoadFromStream(TStream& stream, bool withOffsets);
  // The count, then (with offsets and items) a table of each record's absolute position, then the records.
  virtual void SaveToStream(TStream& stream, bool withOffsets);
  // A list file: the list type's signature, then the container stream with offsets.
  void SaveToListFile(const std::string& path);

  bool DefaultCompressed() const { return fDefaultCompressed; }
  void SetDefaultCompressed(bool value) { fDefaultCompressed = value; }
  // Where items find bitmaps they do not hold: 0 nowhere, 1 a bitmap list file, 2 the program's bitmap
  // resources, 3 a library (nothing is loaded), 4 single bitmap files.
  std::uint8_t StorageKind() const { return fStorageKind; }
  void SetStorageKind(std::uint8_t kind) { fStorageKind = kind; }
  TFlxPathPrefix PathPrefix() const { return fPathPrefix; }
  void SetPathPrefix(TFlxPathPrefix prefix) { fPathPrefix = prefix; }
  const std::string& FileName() const { return fFileName; }
  void SetFileName(const std::string& name) { fFileName = name; }

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  virtual void CopyDefaults(const TFlxCustomContainer& source);
  TFlxListItem* NewItem();

 private:
  std::vector<TFlxListItem*> fItems;
  bool fDefaultCompressed = false;
  std::uint8_t fStorageKind = 0;
  TFlxPathPrefix fPathPrefix = ppProgram;
  std::string fFileName;
};

class TFlxListItem : public TFlxComponent {
  OSTWICK_CLASS(TFlxListItem, TFlxComponent)

 public:
  explicit TFlxListItem(TComponent* owner);
  static void Publish(Publisher<TFlxListItem>& p);

  const std::string& Description() const { return fDescription; }
  void SetDescription(const std::string& description);
  std::uint16_t Ident() const { return fIdent; }
  void SetIdent(std::uint16_t ident);
  bool Compressed() const { return fCompressed; }
  void SetCompressed(bool compressed) { fCompressed = compressed; }
  // The list that owns the item, if any.
  TFlxCustomContainer* Container() const;

  virtual void Clear() = 0;
  virtual bool IsEmpty() = 0;
  virtual void ReadItem(TStream& stream) = 0;
  virtual void WriteItem(TStream& stream) = 0;
  // Bits 0-2: compressed, description follows, identifier follows.
  virtual std::uint8_t GetFlags();
  // Its own OnChange, then its list's OnChange with the item as Sender.
  void Change() override;
  void AssignBase(const TFlxListItem& source);
  // The flags byte and the description and identifier it announces; returns the flags.
  std::uint8_t ReadHeader(TStream& stream);
  void WriteHeader(TStream& stream);
  void ReadState(TReader& reader) override;
  void DefineProperties(TFiler& filer) override;

 protected:
  bool IsDescriptionStored() const;

 private:
  std::string fDescription;
  std::uint16_t fIdent = 0;
  bool fCompressed = false;
};

class TFlxBitmapListItem : public TFlxListItem {
  OSTWICK_CLASS(TFlxBitmapListItem, TFlxListItem)

 public:
  explicit TFlxBitmapListItem(TComponent* owner);
  ~TFlxBitmapListItem() override;
  static void Publish(Publisher<TFlxBitmapListItem>& p);

  // The bitmap; an empty one is first fetched as the list's StorageKind says (not while loading or
  // designing).
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* bitmap);
  TFlxSavePixelFormat PixelFormat() const { return fPixelFormat; }
  void SetPixelFormat(TFlxSavePixelFormat format) { fPixelFormat = format; }

  void Clear() override;
  bool IsEmpty() override { return fBitmap->Empty(); }
  void ReadItem(TStream& stream) override;
  void WriteItem(TStream& stream) override;
  std::uint8_t GetFlags() override;
  void Assign(const TPersistent* source) override;

 private:
  void FetchBitmap();
  std::unique_ptr<TBitmap> fBitmap;
  TFlxSavePixelFormat fPixelFormat = spfDefault;
};

class TFlxStringListItem : public TFlxListItem {
  OSTWICK_CLASS(TFlxStringListItem, TFlxListItem)

 public:
  explicit TFlxStringListItem(TComponent* owner);
  static void Publish(Publisher<TFlxStringListItem>& p);

  TStringList* Items() const { return fItems.get(); }
  void SetItems(TStrings* items);

  void Clear() override;
  bool IsEmpty() override { return fItems->Count() == 0; }
  void ReadItem(TStream& stream) override;
  void WriteItem(TStream& stream) override;
  std::uint8_t GetFlags() override;
  void Assign(const TPersistent* source) override;
  // Copies the lines of a string list.
  void AssignLines(const TStrings& lines);

 private:
  std::unique_ptr<TStringList> fItems;
};

class TFlxWaveListItem : public TFlxListItem {
  OSTWICK_CLASS(TFlxWaveListItem, TFlxListItem)

 public:
  explicit TFlxWaveListItem(TComponent* owner);
  ~TFlxWaveListItem() override;
  static void Publish(Publisher<TFlxWaveListItem>& p);

  TFlxWave* Wave() const { return fWave.get(); }
  void SetWave(TFlxWave* wave);

  void Clear() override;
  bool IsEmpty() override { return fWave->IsEmpty(); }
  void ReadItem(TStream& stream) override;
  void WriteItem(TStream& stream) override;
  std::uint8_t GetFlags() override;
  void Assign(const TPersistent* source) override;

 private:
  std::unique_ptr<TFlxWave> fWave;
};

// ---- The lists ----

// A list that controls take pictures from: item Index, image SubIndex within it. An Index outside the items
// answers the defaults the operations name.
class TFlxCustomImageList : public TFlxCustomContainer {
  OSTWICK_CLASS(TFlxCustomImageList, TFlxCustomContainer)

 public:
  explicit TFlxCustomImageList(TComponent* owner);
  static void Publish(Publisher<TFlxCustomImageList>& p);
  TFlxSavePixelFormat DefaultPixelFormat() const { return fDefaultPixelFormat; }
  void SetDefaultPixelFormat(TFlxSavePixelFormat format) { fDefaultPixelFormat = format; }

  // The canvas of the item's picture (null out of range).
  virtual TCanvas* GetCanvas(int index) = 0;
  virtual void GetImageRect(int index, int subIndex, RECT& rect) = 0;
  // Kind 0: width, 1: height; 0 otherwise.
  virtual int GetDimension(int index, int kind) = 0;
  virtual int GetImageCount(int index) = 0;
  virtual bool IsValidImage(int index, int subIndex) = 0;
  // Gives bitmap a copy of the image.
  virtual void GetImage(int index, int subIndex, TBitmap* bitmap) = 0;
  virtual bool IsMasked(int index) = 0;
  virtual std::vector<COLORREF> GetPalette(int index) = 0;
  virtual TColor GetTransparentColor(int index, int subIndex) = 0;
  virtual TColor GetPixel(POINT point, int index, int subIndex) = 0;
  virtual void Draw(TCanvas* canvas, int x, int y, int index, int subIndex) = 0;
  virtual void DrawInRect(TCanvas* canvas, const RECT& rect, unsigned flags, int index, int subIndex) = 0;
  // The extended drawing: A the colour, B the control's place (offset) for the clip.
  virtual void DrawInRectExt(TCanvas* canvas, const RECT& rect, unsigned flags, TColor a, POINT b, int index,
                             int subIndex) = 0;

 protected:
  bool InRange(int index) const { return index >= 0 && index < Count(); }

 protected:
  void CopyDefaults(const TFlxCustomContainer& source) override;

 private:
  TFlxSavePixelFormat fDefaultPixelFormat = spfDefault;
};

class TFlxBitmapList : public TFlxCustomImageList {
  OSTWICK_CLASS(TFlxBitmapList, TFlxCustomImageList)

 public:
  explicit TFlxBitmapList(TComponent* owner);
  const ClassInfo& ItemClass() const override { return TFlxBitmapListItem::StaticClass(); }
  int ListType() const override { return kFlxBitmapListType; }
  TFlxBitmapListItem* BitmapItems(int index) const { return static_cast<TFlxBitmapListItem*>(Items(index)); }

  TCanvas* GetCanvas(int index) override;
  void GetImageRect(int index, int subIndex, RECT& rect) override;
  int GetDimension(int index, int kind) override;
  int GetImageCount(int index) override;
  bool IsValidImage(int index, int subIndex) override;
  void GetImage(int index, int subIndex, TBitmap* bitmap) override;
  bool IsMasked(int /*index*/) override { return false; }
  std::vector<COLORREF> GetPalette(int index) override;
  TColor GetTransparentColor(int index, int subIndex) override;
  TColor GetPixel(POINT point, int index, int subIndex) override;
  void Draw(TCanvas* canvas, int x, int y, int index, int subIndex) override;
  void DrawInRect(TCanvas* canvas, const RECT& rect, unsigned flags, int index, int subIndex) override;
  void DrawInRectExt(TCanvas* canvas, const RECT& rect, unsigned flags, TColor a, POINT b, int index,
                     int subIndex) override;

 private:
  TBitmap* BitmapOf(int index) { return InRange(index) ? BitmapItems(index)->Bitmap() : nullptr; }
};

class TFlxWaveList : public TFlxCustomContainer {
  OSTWICK_CLASS(TFlxWaveList, TFlxCustomContainer)

 public:
  explicit TFlxWaveList(TComponent* owner);
  const ClassInfo& ItemClass() const override { return TFlxWaveListItem::StaticClass(); }
  int ListType() const override { return kFlxWaveListType; }
  TFlxWaveListItem* WaveItems(int index) const { return static_cast<TFlxWaveListItem*>(Items(index)); }
};

class TFlxStringList : public TFlxCustomContainer {
  OSTWICK_CLASS(TFlxStringList, TFlxCustomContainer)

 public:
  explicit TFlxStringList(TComponent* owner);
  const ClassInfo& ItemClass() const override { return TFlxStringListItem::StaticClass(); }
  int ListType() const override { return kFlxStringListType; }
  TFlxStringListItem* StringItems(int index) const { return static_cast<TFlxStringListItem*>(Items(index)); }
};

// ---- The container ----

class TFlxImageList;

// One list of each kind, owned by the container; their changes end in the container's.
class TFlxContainer : public TFlxBaseContainer {
  OSTWICK_CLASS(TFlxContainer, TFlxBaseContainer)

 public:
  explicit TFlxContainer(TComponent* owner);
  ~TFlxContainer() override;

  TFlxBitmapList* BitmapList() const { return fBitmapList; }
  TFlxImageList* ImageList() const { return fImageList; }
  TFlxWaveList* WaveList() const { return fWaveList; }
  TFlxStringList* StringList() const { return fStringList; }

  // A list's change: while designing (in a container other than FlxContainer) the list is copied into the
  // matching list of FlxContainer; then the container's Change.
  void Changed(TObject* sender) override;

 private:
  TFlxBitmapList* fBitmapList;
  TFlxImageList* fImageList;
  TFlxWaveList* fWaveList;
  TFlxStringList* fStringList;
};

// The program's global container, made on first use (CreateFlxContainer, or form data that names one of
// its lists); null before that and after FreeFlxContainer.
extern TFlxContainer* FlxContainer;
TFlxContainer* CreateFlxContainer();
void FreeFlxContainer();
// True for FlxContainer's bitmap or image list.
bool IsGlobalList(const TFlxCustomContainer* list);
// Form data names the global lists by their signatures: "FLXBML30" for the bitmap list, "FLXIML30" for the
// image list. ReadGlobalListRef answers the list a marker names, or null.
bool WriteGlobalListRef(TWriter& writer, const TFlxCustomContainer* list);
TFlxCustomContainer* GlobalListOfMarker(const std::string& marker);

// ---- List files ----

// Reads a list file's signature and item count (and, with offsets, its table of offsets); answers the list
// type, kFlxUnknownListType for an unknown signature (then no offsets are read).
int ReadListFileHeader(const std::string& path, std::int32_t& count, std::vector<std::int64_t>* offsets);
// Reads item n of a list file of the expected type into item. A file of another type raises
// "Cannot open file <path>"; an n outside the table EListError.
void LoadListFileItem(const std::string& path, int expectedType, const std::vector<std::int64_t>* offsets,
                      TFlxListItem& item, int n);
// Bitmap n of a bitmap list file.
void LoadBitmapFromListFile(const std::string& path, int n, TBitmap& bitmap);
// Bitmaps from libraries of other programs are not loaded: answers false.
bool LoadBitmapFromLibrary(const std::string& path);
// The file of one bitmap of StorageKind 4: the folder, the first three characters of FileName's name part,
// the identifier in decimal, ".bmp".
std::string SingleBitmapFileName(const TFlxCustomContainer& list, int ident);

// The pixel-format bits of an item's flags byte.
std::uint8_t FlxPixelFormatFlag(TFlxSavePixelFormat format);
TFlxSavePixelFormat FlxPixelFormatOfFlags(std::uint8_t flags);
