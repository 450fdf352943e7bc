// List files (every item of every list type read by number), container streams (with and without
// offsets) and wave data on arbitrary bytes: read or refused with the library's exceptions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "components/fills/flxcont.h"
#include "components/fills/flxcontImage.h"
#include "components/fills/flxwave.h"

namespace {

std::unique_ptr<TFlxListItem> ItemOf(int type) {
  switch (type) {
    case kFlxImageListType:
      return std::make_unique<TFlxImageListItem>(nullptr);
    case kFlxBitmapListType:
      return std::make_unique<TFlxBitmapListItem>(nullptr);
    case kFlxWaveListType:
      return std::make_unique<TFlxWaveListItem>(nullptr);
    case kFlxStringListType:
      return std::make_unique<TFlxStringListItem>(nullptr);
    default:
      return nullptr;
  }
}

std::unique_ptr<TFlxCustomContainer> ListOf(int type) {
  switch (type) {
    case kFlxImageListType:
      return std::make_unique<TFlxImageList>(nullptr);
    case kFlxBitmapListType:
      return std::make_unique<TFlxBitmapList>(nullptr);
    case kFlxWaveListType:
      return std::make_unique<TFlxWaveList>(nullptr);
    default:
      return std::make_unique<TFlxStringList>(nullptr);
  }
}

void ListFile(const std::string& bytes) {
  static const std::string path = "/tmp/fuzz-fills-list-" + std::to_string(getpid()) + ".lst";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::int32_t count = 0;
  std::vector<std::int64_t> offsets;
  int type = ReadListFileHeader(path, count, &offsets);
  for (std::size_t n = 0; n < offsets.size() && n < 64; ++n) {
    std::unique_ptr<TFlxListItem> item = ItemOf(type);
    if (!item) {
      break;
    }
    try {
      LoadListFileItem(path, type, &offsets, *item, static_cast<int>(n));
    } catch (const Exception&) {
      // malformed list files are refused this way
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    ListFile(bytes);
  } catch (const Exception&) {
    // malformed list files are refused this way
  }
  if (size > 0) {
    // The first byte picks the list type and whether the stream has offsets.
    std::unique_ptr<TFlxCustomContainer> list = ListOf(data[0] & 3);
    TStringStream stream(bytes.substr(1));
    try {
      list->LoadFromStream(stream, (data[0] & 4) != 0);
    } catch (const Exception&) {
      // malformed list streams are refused this way
    }
  }
  TFlxWave wave;
  for (int form = 0; form < 3; ++form) {
    TStringStream stream(bytes);
    try {
      if (form == 0) {
        wave.LoadFromStream(stream);
      } else if (form == 1) {
        wave.ReadData(stream);
      } else {
        wave.LoadFromCompressedStream(stream);
      }
    } catch (const Exception&) {
      // malformed wave data is refused this way
    }
  }
  return 0;
}
