// The global container, its markers in form data, and reading list files.
#include <algorithm>

#include "components/fills/flxcont.h"
#include "components/fills/flxcontImage.h"
#include "components/fills/flxprocsCompress.h"
#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"

// The process-wide container; null until CreateFlxContainer makes it, and null again after
// FreeFlxContainer.
TFlxContainer* FlxContainer = nullptr;

TFlxContainer::TFlxContainer(TComponent* owner)
    : TFlxBaseContainer(owner),
      fBitmapList(new TFlxBitmapList(this)),
      fImageList(new TFlxImageList(this)),
      fWaveList(new TFlxWaveList(this)),
      fStringList(new TFlxStringList(this)) {
  for (TFlxCustomContainer* list :
       {static_cast<TFlxCustomContainer*>(fBitmapList), static_cast<TFlxCustomContainer*>(fImageList),
        static_cast<TFlxCustomContainer*>(fWaveList), static_cast<TFlxCustomContainer*>(fStringList)}) {
    // Each owned list forwards its changes to Changed, with the list itself as sender.
    list->OnChange = [this](TObject* sender) { Changed(sender); };
  }
}

TFlxContainer::~TFlxContainer() {
  for (TFlxCustomContainer* list :
       {static_cast<TFlxCustomContainer*>(fBitmapList), static_cast<TFlxCustomContainer*>(fImageList),
        static_cast<TFlxCustomContainer*>(fWaveList), static_cast<TFlxCustomContainer*>(fStringList)}) {
    // The handlers are cleared before DestroyComponents, so changes raised while the owned lists
    // go away no longer reach this container.
    list->OnChange = nullptr;
  }
  DestroyComponents();
}

void TFlxContainer::Changed(TObject* sender) {
  // At design time, a container other than the global one copies the changed list into the global
  // list of the same kind; a change to fImageList, for example, is assigned to FlxContainer's
  // image list. Change is raised in every case.
  if (ComponentState().Contains(csDesigning) && FlxContainer != nullptr && this != FlxContainer) {
    auto copy = [&](TFlxCustomContainer* mine, TFlxCustomContainer* global) {
      if (sender == mine) {
        global->Assign(mine);
      }
    };
    copy(fBitmapList, FlxContainer->fBitmapList);
    copy(fImageList, FlxContainer->fImageList);
    copy(fWaveList, FlxContainer->fWaveList);
    copy(fStringList, FlxContainer->fStringList);
  }
  Change();
}

TFlxContainer* CreateFlxContainer() {
  if (FlxContainer == nullptr) {
    // Created on the first call without an owner; later calls return the same object.
    FlxContainer = new TFlxContainer(nullptr);
  }
  return FlxContainer;
}

void FreeFlxContainer() {
  TFlxContainer* container = FlxContainer;
  // The global is cleared before Free, so code run during destruction sees no container and a
  // second call does nothing.
  FlxContainer = nullptr;
  if (container != nullptr) {
    container->Free();
  }
}

bool IsGlobalList(const TFlxCustomContainer* list) {
  // Only the global bitmap and image lists count; its wave and string lists never do.
  return FlxContainer != nullptr && list != nullptr &&
         (list == FlxContainer->BitmapList() || list == FlxContainer->ImageList());
}

bool WriteGlobalListRef(TWriter& writer, const TFlxCustomContainer* list) {
  if (!IsGlobalList(list)) {
    return false;
  }
  // The marker is the list-file signature without its first character, the form GlobalListOfMarker
  // matches; false leaves writing the list to the caller.
  writer.WriteString(ListFileSignature(list->ListType()).substr(1));
  return true;
}

// Form data that names a global list makes the global container when the program has none yet.
TFlxCustomContainer* GlobalListOfMarker(const std::string& marker) {
  if (marker == ListFileSignature(kFlxBitmapListType).substr(1)) {
    return CreateFlxContainer()->BitmapList();
  }
  if (marker == ListFileSignature(kFlxImageListType).substr(1)) {
    return CreateFlxContainer()->ImageList();
  }
  return nullptr;
}

// ---- List files -----------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kSignatureSize = 9;

int ReadHeader(TStream& file, std::int32_t& count, std::vector<std::int64_t>* offsets) {
  std::string signature(kSignatureSize, '\0');
  file.ReadBuffer(signature.data(), kSignatureSize);
  int type = kFlxUnknownListType;
  // The signature is compared with every type from kFlxImageListType to kFlxRichTextListType;
  // kFlxUnknownListType remains when none matches.
  for (int t = kFlxImageListType; t <= kFlxRichTextListType; ++t) {
    if (signature == ListFileSignature(t)) {
      type = t;
    }
  }
  // The count is read even for an unknown type, but offsets are filled only for a known type and
  // only when asked for.
  count = ReadInt32(file);
  if (type != kFlxUnknownListType && offsets != nullptr) {
    // Checks that the stream holds 4 bytes per offset; a negative count passes -1.
    CheckLength(file, count < 0 ? -1 : std::int64_t{count} * 4);
    offsets->clear();
    offsets->reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      // Each offset goes through uint32, so a stored -1 becomes 4294967295 rather than a negative
      // position.
      offsets->push_back(static_cast<std::uint32_t>(ReadInt32(file)));
    }
  }
  return type;
}

}  // namespace

int ReadListFileHeader(const std::string& path, std::int32_t& count, std::vector<std::int64_t>* offsets) {
  TFileStream file(path, fmOpenRead | fmShareDenyWrite);
  return ReadHeader(file, count, offsets);
}

void LoadListFileItem(const std::string& path, int expectedType, const std::vector<std::int64_t>* offsets,
                      TFlxListItem& item, int n) {
  std::vector<std::int64_t> own;
  if (offsets == nullptr) {
    std::int32_t count = 0;
    // Without given offsets, the header is read here and the file must be of the expected type.
    if (ReadListFileHeader(path, count, &own) != expectedType) {
      throw Exception("Cannot open file " + path);
    }
    offsets = &own;
  }
  if (n < 0 || static_cast<std::size_t>(n) >= offsets->size()) {
    throw EListError(Format("List index out of bounds (%d)", {n}));
  }
  TFileStream file(path, fmOpenRead | fmShareDenyWrite);
  std::int64_t offset = (*offsets)[static_cast<std::size_t>(n)];
  // An offset equal to the size passes; only one beyond the end is rejected.
  if (offset > file.Size()) {
    throw FlxEStreamFormatError("Invalid compressed data: item offset beyond the end of the file");
  }
  file.SetPosition(offset);
  item.ReadItem(file);
}

void LoadBitmapFromListFile(const std::string& path, int n, TBitmap& bitmap) {
  TFlxBitmapListItem item(nullptr);
  LoadListFileItem(path, kFlxBitmapListType, nullptr, item, n);
  bitmap.Assign(item.Bitmap());
}

bool LoadBitmapFromLibrary(const std::string& /*path*/) {
  return false;
}

std::string SingleBitmapFileName(const TFlxCustomContainer& list, int ident) {
  std::string folder = list.PathPrefix() == ppFixed
                           ? IncludeTrailingPathDelimiter(ExtractFileDir(list.FileName()))
                           : GetPrefixFolder(list.PathPrefix(), true);
  // For FileName pics/icons.fil with a fixed prefix and ident 7, this gives the folder pics plus
  // ico7.bmp: the first three characters of the name, then the ident.
  return folder + ExtractFileName(list.FileName()).substr(0, 3) + IntToStr(ident) + ".bmp";
}
