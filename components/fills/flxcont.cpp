/*
 * Implements the item lists: containers that own items of one class, tell registered change links
 * and their OnChange of changes, and read and write items in one record format. A record starts
 * with the flags byte from GetFlags. ReadHeader and WriteHeader handle the description and
 * identifier, and each item kind's ReadItem and WriteItem add its payload when the payload bit is
 * set. A container stream is a count, an optional table of absolute record positions, then the
 * records; SaveToListFile puts the type's signature first. BeginUpdate/EndUpdate brackets silence
 * notifications, so bulk operations such as Assign and LoadFromStream notify once.
 */
#include "components/fills/flxcont.h"

#include <algorithm>

#include "components/fills/flxcontImage.h"
#include "components/fills/flxprocsCompress.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"

namespace {

// Bits of the flags byte. Bits 4-6 carry a bitmap item's pixel format (PixelFormatFlag), so these
// four must stay below them.
constexpr std::uint8_t kFlagCompressed = 0x01;
constexpr std::uint8_t kFlagDescription = 0x02;
constexpr std::uint8_t kFlagIdent = 0x04;
// Set only when the item has a payload to write. Readers read a payload only when it is set.
constexpr std::uint8_t kFlagPayload = 0x08;

// Item classes are registered the first time a list of their kind is made, so that form data can make
// items by class name.
void RegisterItemClass(const ClassInfo& cls) {
  // Checking first means only the first list of a kind registers its item class; later lists find
  // it already there.
  if (GetClass(cls.Name()) == nullptr) {
    RegisterClass(cls);
  }
}

}  // namespace

const std::string& ListFileSignature(int listType) {
  // Each signature is a short string: a length byte of 8, then its eight characters, indexed by
  // list type 0..4.
  static const std::string kSignatures[] = {
      "\x08"
      "FLXIML30",
      "\x08"
      "FLXBML30",
      "\x08"
      "FLXWVL30",
      "\x08"
      "FLXSLL30",
      "\x08"
      "FLXRTL30"};
  static const std::string kNone;
  // A type outside 0..4 answers an empty signature, so SaveToListFile would then write no
  // signature at all.
  return listType >= 0 && listType < 5 ? kSignatures[listType] : kNone;
}

std::string ListFileExtension(int listType, bool withDot) {
  static const char* const kExtensions[] = {"iml", "bmp", "wav", "txt", "rtf"};
  if (listType < 0 || listType >= 5) {
    return {};
  }
  // For example, ListFileExtension(2, true) gives ".wav" and ListFileExtension(2, false) gives
  // "wav".
  return (withDot ? "." : "") + std::string(kExtensions[listType]);
}

// ---- Change links and the base container ----------------------------------------------------------------

TFlxChangeLink::~TFlxChangeLink() {
  // Leaving the container keeps its link vector free of a pointer to a destroyed link.
  if (fSender != nullptr) {
    fSender->UnRegisterChanges(this);
  }
}

void TFlxChangeLink::Change() {
  if (OnChange) {
    OnChange(fSender);
  }
}

TFlxBaseContainer::TFlxBaseContainer(TComponent* owner) : TFlxComponent(owner) {}

TFlxBaseContainer::~TFlxBaseContainer() {
  while (!fLinks.empty()) {
    // Each call removes the last link and clears its fSender, so a link that outlives the
    // container won't reach back into it.
    UnRegisterChanges(fLinks.back());
  }
}

void TFlxBaseContainer::RegisterChanges(TFlxChangeLink* link) {
  if (link == nullptr) {
    return;
  }
  // A link registered elsewhere is moved here. Registering again with the same container keeps its
  // one entry at its old place in the order.
  if (link->fSender != nullptr && link->fSender != this) {
    link->fSender->UnRegisterChanges(link);
  }
  link->fSender = this;
  if (std::find(fLinks.begin(), fLinks.end(), link) == fLinks.end()) {
    fLinks.push_back(link);
  }
}

void TFlxBaseContainer::UnRegisterChanges(TFlxChangeLink* link) {
  // An unknown link is ignored, and its fSender is left as it was.
  auto it = std::find(fLinks.begin(), fLinks.end(), link);
  if (it == fLinks.end()) {
    return;
  }
  link->fSender = nullptr;
  fLinks.erase(it);
}

void TFlxBaseContainer::Change() {
  // Inside an update bracket nobody is told. The bracket's end must call Change to report.
  if (UpdateLocked()) {
    return;
  }
  // A link's handler may unregister links: each link of the start is told while it is still registered.
  std::vector<TFlxChangeLink*> links = fLinks;
  for (TFlxChangeLink* link : links) {
    if (std::find(fLinks.begin(), fLinks.end(), link) != fLinks.end()) {
      link->Change();
    }
  }
  // Links are told before the inherited Change runs.
  TFlxComponent::Change();
}

// ---- TFlxCustomContainer --------------------------------------------------------------------------------

TFlxCustomContainer::TFlxCustomContainer(TComponent* owner) : TFlxBaseContainer(owner) {}

TFlxCustomContainer::~TFlxCustomContainer() {
  std::vector<TFlxListItem*> items;
  // fItems is emptied before DestroyComponents, so the opRemove notification sent as each owned
  // item is destroyed finds an empty vector. It never erases from a vector being torn down.
  items.swap(fItems);
  DestroyComponents();
}

void TFlxCustomContainer::Publish(Publisher<TFlxCustomContainer>& p) {
  // About is never written to form data. Values equal to the given defaults are left out of form
  // data.
  p.Property("About", &TFlxCustomContainer::About, &TFlxCustomContainer::SetAbout).Stored(false);
  p.Property("DefaultCompressed", &TFlxCustomContainer::DefaultCompressed,
             &TFlxCustomContainer::SetDefaultCompressed)
      .Default(false);
  p.Property("FileName", &TFlxCustomContainer::FileName, &TFlxCustomContainer::SetFileName);
  p.Property("PathPrefix", &TFlxCustomContainer::PathPrefix, &TFlxCustomContainer::SetPathPrefix)
      .Default(ppProgram);
  p.Property("StorageKind", &TFlxCustomContainer::StorageKind, &TFlxCustomContainer::SetStorageKind)
      .Default(0);
}

TFlxListItem* TFlxCustomContainer::Items(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError(Format("List index out of bounds (%d)", {index}));
  }
  return fItems[static_cast<std::size_t>(index)];
}

TFlxListItem* TFlxCustomContainer::NewItem() {
  // The item is made through ItemClass's factory with the list as owner. It becomes a child freed
  // with the list, and the cast relies on ItemClass deriving from TFlxListItem.
  TComponent* made = ItemClass().CreateComponentFn()(this);
  return static_cast<TFlxListItem*>(made);
}

int TFlxCustomContainer::Add(TFlxListItem* item) {
  // A given item is appended as it is, with no check for duplicates. Only a null item makes a new
  // owned one.
  if (item == nullptr) {
    item = NewItem();
  }
  fItems.push_back(item);
  Change();
  return Count() - 1;
}

void TFlxCustomContainer::AddFrom(const TFlxCustomContainer& other) {
  // The copies notify nothing on their own: one Change at the end (or at the end of the caller's bracket).
  bool locked = UpdateLocked();
  if (!locked) {
    BeginUpdate();
  }
  // Walking a copy lets a list add from itself: only the items present at the start are copied, so
  // 3 items become 6.
  for (TFlxListItem* source : std::vector<TFlxListItem*>(other.fItems)) {
    TFlxListItem* item = NewItem();
    fItems.push_back(item);
    item->Assign(source);
  }
  if (!locked) {
    EndUpdate(false);
  }
  Change();
}

void TFlxCustomContainer::Clear() {
  std::vector<TFlxListItem*> items;
  // The items are moved out before being freed, so each free's opRemove notification finds nothing
  // to erase. Items are freed last to first.
  items.swap(fItems);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    (*it)->Free();
  }
  Change();
}

void TFlxCustomContainer::CopyDefaults(const TFlxCustomContainer& source) {
  // Only DefaultCompressed is copied. Storage kind, path prefix and file name stay as they were;
  // subclasses add their own defaults.
  fDefaultCompressed = source.fDefaultCompressed;
}

void TFlxCustomContainer::Assign(const TPersistent* source) {
  // Only a source of exactly the same class is copied item by item; anything else, subclasses
  // included, goes to the inherited Assign. Overrides of CopyDefaults rely on this.
  const auto* other = source != nullptr && &source->ClassType() == &ClassType()
                          ? static_cast<const TFlxCustomContainer*>(source)
                          : nullptr;
  if (other == nullptr) {
    TFlxBaseContainer::Assign(source);
    return;
  }
  // Assigning to itself would Clear the very items it is about to copy.
  if (other == this) {
    return;
  }
  // The outer bracket keeps Clear and AddFrom silent; EndUpdate(true) gives the one notification.
  BeginUpdate();
  Clear();
  CopyDefaults(*other);
  AddFrom(*other);
  EndUpdate(true);
}

void TFlxCustomContainer::LoadFromStream(TStream& stream, bool withOffsets) {
  BeginUpdate();
  // The guard closes the bracket even when reading throws, leaving the list with the items read so
  // far.
  struct Unlock {
    TFlxCustomContainer* self;
    ~Unlock() { self->EndUpdate(true); }
  } unlock{this};
  Clear();
  // The count is a 32-bit integer. For example, 10 items with offsets need at least 50 remaining
  // bytes: 40 of table and 10 flags bytes.
  std::int32_t count = ReadInt32(stream);
  // Every record is at least its flags byte; with offsets each item also has 4 bytes of table.
  CheckLength(stream, count < 0 ? -1 : std::int64_t{count} * (withOffsets ? 5 : 1));
  if (withOffsets && count > 0) {
    // Records follow in order, so the table is skipped here. Offsets matter only for reading
    // single items from list files.
    stream.Seek(std::int64_t{count} * 4, soFromCurrent);
  }
  for (std::int32_t i = 0; i < count; ++i) {
    // Add(nullptr) makes an item of ItemClass owned by the list. The open bracket keeps Add from
    // notifying.
    TFlxListItem* item = Items(Add(nullptr));
    item->ReadItem(stream);
  }
}

void TFlxCustomContainer::SaveToStream(TStream& stream, bool withOffsets) {
  WriteInt32(stream, Count());
  // Without offsets, or with no items, the records follow the count directly. This matches
  // LoadFromStream, which skips no table when the count is 0.
  if (!withOffsets || Count() == 0) {
    for (TFlxListItem* item : fItems) {
      item->WriteItem(stream);
    }
    return;
  }
  std::int64_t table = stream.Position();
  // Room for the table is reserved, growing the stream if needed, and filled after the records,
  // because their positions are known only then. At table position 4 with 3 items, the first
  // record starts at 16.
  stream.SetSize(std::max(stream.Size(), table + std::int64_t{4} * Count()));
  stream.SetPosition(table + std::int64_t{4} * Count());
  std::vector<std::int64_t> offsets;
  for (TFlxListItem* item : fItems) {
    offsets.push_back(stream.Position());
    item->WriteItem(stream);
  }
  std::int64_t end = stream.Position();
  stream.SetPosition(table);
  for (std::int64_t offset : offsets) {
    // Absolute positions are written as 32-bit integers.
    WriteInt32(stream, static_cast<std::int32_t>(offset));
  }
  // Leaving the position after the last record lets later writes append.
  stream.SetPosition(end);
}

void TFlxCustomContainer::SaveToListFile(const std::string& path) {
  // fmCreate makes the file, replacing any earlier content.
  TFileStream file(path, fmCreate);
  const std::string& signature = ListFileSignature(ListType());
  file.WriteBuffer(signature.data(), static_cast<std::int64_t>(signature.size()));
  SaveToStream(file, true);
}

void TFlxCustomContainer::GetChildren(const TGetChildProc& proc, TComponent* /*root*/) {
  // Each item is reported as a child, so form data stores the items under their list.
  for (TFlxListItem* item : fItems) {
    proc(item);
  }
}

void TFlxCustomContainer::Notification(TComponent* component, TOperation operation) {
  TFlxBaseContainer::Notification(component, operation);
  if (operation == opRemove) {
    // An item freed on its own leaves the list instead of staying in it as a dangling entry.
    fItems.erase(std::remove(fItems.begin(), fItems.end(), component), fItems.end());
  }
}

// ---- TFlxListItem ---------------------------------------------------------------------------------------

TFlxListItem::TFlxListItem(TComponent* owner) : TFlxComponent(owner) {
  // An item created with a list as owner starts with the list's DefaultCompressed. A later
  // ReadHeader or Assign overrides it.
  if (TFlxCustomContainer* list = Container()) {
    fCompressed = list->DefaultCompressed();
  }
}

void TFlxListItem::Publish(Publisher<TFlxListItem>& p) {
  p.Property("Description", &TFlxListItem::Description, &TFlxListItem::SetDescription)
      .Stored(&TFlxListItem::IsDescriptionStored);
  p.Property("Ident", &TFlxListItem::Ident, &TFlxListItem::SetIdent).Default(0);
}

bool TFlxListItem::IsDescriptionStored() const {
  // Form data stores Description only when it is non-empty.
  return !fDescription.empty();
}

void TFlxListItem::SetDescription(const std::string& description) {
  fDescription = description;
}

void TFlxListItem::SetIdent(std::uint16_t ident) {
  fIdent = ident;
}

TFlxCustomContainer* TFlxListItem::Container() const {
  return ClassCast<TFlxCustomContainer>(Owner());
}

std::uint8_t TFlxListItem::GetFlags() {
  // For example, a compressed item with identifier 5 and no description gives 0x05.
  std::uint8_t flags = 0;
  if (fCompressed) {
    flags |= kFlagCompressed;
  }
  if (!fDescription.empty()) {
    flags |= kFlagDescription;
  }
  if (fIdent != 0) {
    flags |= kFlagIdent;
  }
  return flags;
}

void TFlxListItem::Change() {
  // An item inside its own update bracket tells nobody, not even its list.
  if (UpdateLocked()) {
    return;
  }
  TFlxComponent::Change();
  // While the list is in an update bracket, it tells of all changes once at its end.
  TFlxCustomContainer* list = Container();
  if (list != nullptr && list->OnChange && !list->UpdateLocked()) {
    list->OnChange(this);
  }
}

void TFlxListItem::AssignBase(const TFlxListItem& source) {
  // Only header fields are copied. Each item kind's Assign copies its payload after this.
  fCompressed = source.fCompressed;
  fDescription = source.fDescription;
  fIdent = source.fIdent;
}

std::uint8_t TFlxListItem::ReadHeader(TStream& stream) {
  std::uint8_t flags = ReadByte(stream);
  fCompressed = (flags & kFlagCompressed) != 0;
  // Fields absent from the flags are reset, so reading over a used item leaves no old description
  // or identifier.
  fDescription = (flags & kFlagDescription) != 0 ? ReadShortString(stream) : std::string();
  // The identifier is stored as 32 bits and only the low 16 are kept: 0x10005 reads as 5.
  fIdent = (flags & kFlagIdent) != 0 ? static_cast<std::uint16_t>(ReadInt32(stream) & 0xFFFF) : 0;
  return flags;
}

void TFlxListItem::WriteHeader(TStream& stream) {
  // Flags are computed once, so the header and the payload bit a subclass adds agree with what is
  // written.
  std::uint8_t flags = GetFlags();
  WriteByte(stream, flags);
  if ((flags & kFlagDescription) != 0) {
    WriteShortString(stream, fDescription);
  }
  if ((flags & kFlagIdent) != 0) {
    WriteInt32(stream, fIdent);
  }
}

void TFlxListItem::ReadState(TReader& reader) {
  // While form data loads, the reader's parent is the owning list, so the item appends itself
  // there.
  if (auto* list = ClassCast<TFlxCustomContainer>(reader.Parent())) {
    list->Add(this);
  }
  TFlxComponent::ReadState(reader);
}

void TFlxListItem::DefineProperties(TFiler& filer) {
  TFlxComponent::DefineProperties(filer);
  // The item's whole record travels in form data through ReadItem and WriteItem as the binary
  // property "Internal".
  filer.DefineBinaryProperty(
      "Internal", [this](TStream& s) { ReadItem(s); }, [this](TStream& s) { WriteItem(s); }, true);
}

// ---- Item kinds -----------------------------------------------------------------------------------------

namespace {

// Bits 4-6: spfMono, spf4bit, spf8bit (none: spfDefault).
std::uint8_t PixelFormatFlag(TFlxSavePixelFormat format) {
  return format == spfDefault ? 0 : static_cast<std::uint8_t>(0x10 << (format - 1));
}

TFlxSavePixelFormat PixelFormatOfFlags(std::uint8_t flags) {
  // Formats are tested in order, so if several bits 4-6 are set, the lowest wins.
  for (int f = spfMono; f <= spf8bit; ++f) {
    if ((flags & (0x10 << (f - 1))) != 0) {
      return static_cast<TFlxSavePixelFormat>(f);
    }
  }
  return spfDefault;
}

}  // namespace

std::uint8_t FlxPixelFormatFlag(TFlxSavePixelFormat format) {
  return PixelFormatFlag(format);
}

TFlxSavePixelFormat FlxPixelFormatOfFlags(std::uint8_t flags) {
  return PixelFormatOfFlags(flags);
}

TFlxBitmapListItem::TFlxBitmapListItem(TComponent* owner)
    : TFlxListItem(owner), fBitmap(std::make_unique<TBitmap>()) {
  // An item created in an image list starts with that list's DefaultPixelFormat.
  if (auto* list = ClassCast<TFlxCustomImageList>(Owner())) {
    fPixelFormat = list->DefaultPixelFormat();
  }
  // Bitmap changes reach the item through Changed.
  fBitmap->OnChange = [this](TObject* sender) { Changed(sender); };
}

TFlxBitmapListItem::~TFlxBitmapListItem() {
  // The handler is dropped before the bitmap member is destroyed, after this body, so it can't
  // call into a half-destroyed item.
  fBitmap->OnChange = nullptr;
}

void TFlxBitmapListItem::Publish(Publisher<TFlxBitmapListItem>& p) {
  // These are not stored as properties; the "Internal" record carries them.
  p.Property("Bitmap", &TFlxBitmapListItem::Bitmap, &TFlxBitmapListItem::SetBitmap).Stored(false);
  p.Property("Description", &TFlxBitmapListItem::Description, &TFlxBitmapListItem::SetDescription)
      .Stored(false);
  p.Property("Ident", &TFlxBitmapListItem::Ident, &TFlxBitmapListItem::SetIdent).Stored(false);
}

TBitmap* TFlxBitmapListItem::Bitmap() {
  TComponentState state = ComponentState();
  // Fetching happens lazily, only for an empty bitmap in a list, and not while form data is still
  // filling the item or while designing.
  if (fBitmap->Empty() && Container() != nullptr && !state.Contains(csLoading) &&
      !state.Contains(csDesigning)) {
    FetchBitmap();
  }
  return fBitmap.get();
}

void TFlxBitmapListItem::SetBitmap(TBitmap* bitmap) {
  fBitmap->Assign(bitmap);
}

void TFlxBitmapListItem::FetchBitmap() {
  TFlxCustomContainer& list = *Container();
  // The bracket, closed with EndUpdate(false), keeps the load's bitmap changes from notifying; the
  // guard closes it even when loading throws.
  BeginUpdate();
  struct Unlock {
    TFlxBitmapListItem* self;
    ~Unlock() { self->EndUpdate(false); }
  } unlock{this};
  switch (list.StorageKind()) {
    case 1: {
      // With ppFixed, FileName is used as it stands. Other prefixes put their folder in front.
      std::string folder =
          list.PathPrefix() == ppFixed ? std::string() : GetPrefixFolder(list.PathPrefix(), true);
      LoadBitmapFromListFile(folder + list.FileName(), Ident(), *fBitmap);
      break;
    }
    case 2:
      fBitmap->LoadFromResourceID(HInstance, Ident());
      break;
    case 3:
      // LoadBitmapFromLibrary loads nothing, and its result is ignored, so the bitmap stays empty.
      LoadBitmapFromLibrary(list.PathPrefix() == ppWindows || list.PathPrefix() == ppSystem
                                ? list.FileName()
                                : SingleBitmapFileName(list, Ident()));
      break;
    case 4:
      fBitmap->LoadFromFile(SingleBitmapFileName(list, Ident()));
      break;
    // StorageKind 0 or any other value leaves the bitmap empty.
    default:
      break;
  }
}

void TFlxBitmapListItem::Clear() {
  fBitmap->SetImage(plat::Bitmap());
}

void TFlxBitmapListItem::ReadItem(TStream& stream) {
  std::uint8_t flags = ReadHeader(stream);
  // The pixel format comes back from bits 4-6 of the flags.
  fPixelFormat = PixelFormatOfFlags(flags);
  if ((flags & kFlagPayload) != 0) {
    // Without the payload bit, the current bitmap is kept as it is.
    ReadBitmap(stream, *fBitmap, Compressed());
  }
}

void TFlxBitmapListItem::WriteItem(TStream& stream) {
  WriteHeader(stream);
  if (!fBitmap->Empty()) {
    // The pixel format becomes the colour setting used for writing.
    WriteBitmap(stream, *fBitmap, Compressed(), SavePixelFormatColors(fPixelFormat));
  }
}

std::uint8_t TFlxBitmapListItem::GetFlags() {
  // The payload bit is set only for a non-empty bitmap, matching WriteItem's check.
  return TFlxListItem::GetFlags() | PixelFormatFlag(fPixelFormat) | (fBitmap->Empty() ? 0 : kFlagPayload);
}

void TFlxBitmapListItem::Assign(const TPersistent* source) {
  auto* other = ClassCast<TFlxBitmapListItem>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    TFlxListItem::Assign(source);
    return;
  }
  AssignBase(*other);
  fBitmap->Assign(other->fBitmap.get());
  fPixelFormat = other->fPixelFormat;
}

TFlxStringListItem::TFlxStringListItem(TComponent* owner)
    : TFlxListItem(owner), fItems(std::make_unique<TStringList>()) {
  // Any change to the lines notifies through the item's Change.
  fItems->OnChange = [this](TStrings*) { Change(); };
}

void TFlxStringListItem::Publish(Publisher<TFlxStringListItem>& p) {
  p.Property("Items", &TFlxStringListItem::Items, &TFlxStringListItem::SetItems).Stored(false);
}

void TFlxStringListItem::SetItems(TStrings* items) {
  // A null list is ignored, and the lines stay as they were.
  if (items != nullptr) {
    fItems->Assign(*items);
  }
}

void TFlxStringListItem::Clear() {
  fItems->Clear();
}

void TFlxStringListItem::ReadItem(TStream& stream) {
  std::uint8_t flags = ReadHeader(stream);
  if ((flags & kFlagPayload) != 0) {
    ReadStringList(stream, *fItems, Compressed());
  } else {
    // Clearing when there is no payload lets an empty list read back empty.
    fItems->Clear();
  }
}

void TFlxStringListItem::WriteItem(TStream& stream) {
  WriteHeader(stream);
  if (fItems->Count() > 0) {
    WriteStringList(stream, *fItems, Compressed());
  }
}

std::uint8_t TFlxStringListItem::GetFlags() {
  // Without lines, only the header is written, and the payload bit is left clear.
  return TFlxListItem::GetFlags() | (fItems->Count() > 0 ? kFlagPayload : 0);
}

void TFlxStringListItem::AssignLines(const TStrings& lines) {
  fItems->Assign(lines);
}

void TFlxStringListItem::Assign(const TPersistent* source) {
  if (auto* other = ClassCast<TFlxStringListItem>(const_cast<TPersistent*>(source))) {
    AssignBase(*other);
    fItems->Assign(*other->fItems);
    return;
  }
  TFlxListItem::Assign(source);
}

TFlxWaveListItem::TFlxWaveListItem(TComponent* owner)
    : TFlxListItem(owner), fWave(std::make_unique<TFlxWave>()) {
  // Wave changes reach the item through Changed, and the destructor drops the handler before the
  // wave is destroyed.
  fWave->OnChange = [this](TObject* sender) { Changed(sender); };
}

TFlxWaveListItem::~TFlxWaveListItem() {
  fWave->OnChange = nullptr;
}

void TFlxWaveListItem::Publish(Publisher<TFlxWaveListItem>& p) {
  p.Property("Wave", &TFlxWaveListItem::Wave, &TFlxWaveListItem::SetWave).Stored(false);
}

void TFlxWaveListItem::SetWave(TFlxWave* wave) {
  fWave->Assign(wave);
}

void TFlxWaveListItem::Clear() {
  fWave->Clear();
}

void TFlxWaveListItem::ReadItem(TStream& stream) {
  std::uint8_t flags = ReadHeader(stream);
  if ((flags & kFlagPayload) != 0) {
    ReadWave(stream, *fWave, Compressed());
  } else {
    // Clearing when there is no payload lets an empty wave read back empty.
    fWave->Clear();
  }
}

void TFlxWaveListItem::WriteItem(TStream& stream) {
  WriteHeader(stream);
  if (!fWave->IsEmpty()) {
    WriteWave(stream, *fWave, Compressed());
  }
}

std::uint8_t TFlxWaveListItem::GetFlags() {
  return TFlxListItem::GetFlags() | (fWave->IsEmpty() ? 0 : kFlagPayload);
}

void TFlxWaveListItem::Assign(const TPersistent* source) {
  if (auto* other = ClassCast<TFlxWaveListItem>(const_cast<TPersistent*>(source))) {
    AssignBase(*other);
    fWave->Assign(other->fWave.get());
    return;
  }
  TFlxListItem::Assign(source);
}

// ---- The lists ------------------------------------------------------------------------------------------

TFlxCustomImageList::TFlxCustomImageList(TComponent* owner) : TFlxCustomContainer(owner) {}

void TFlxCustomImageList::Publish(Publisher<TFlxCustomImageList>& p) {
  p.Property("DefaultPixelFormat", &TFlxCustomImageList::DefaultPixelFormat,
             &TFlxCustomImageList::SetDefaultPixelFormat)
      .Default(spfDefault);
}

void TFlxCustomImageList::CopyDefaults(const TFlxCustomContainer& source) {
  TFlxCustomContainer::CopyDefaults(source);
  // The static_cast relies on Assign passing only a source of exactly this class.
  fDefaultPixelFormat = static_cast<const TFlxCustomImageList&>(source).fDefaultPixelFormat;
}

TFlxBitmapList::TFlxBitmapList(TComponent* owner) : TFlxCustomImageList(owner) {
  // Form data can make bitmap items by class name once a bitmap list exists.
  RegisterItemClass(TFlxBitmapListItem::StaticClass());
}

TFlxWaveList::TFlxWaveList(TComponent* owner) : TFlxCustomContainer(owner) {
  RegisterItemClass(TFlxWaveListItem::StaticClass());
}

TFlxStringList::TFlxStringList(TComponent* owner) : TFlxCustomContainer(owner) {
  RegisterItemClass(TFlxStringListItem::StaticClass());
}
