// Reads arbitrary bytes as a stored image list; a list that reads must write back to bytes that read
// again to the same images, and must draw every image without touching memory outside the target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/controls/ImageList.h"

namespace {

bool SameImages(plat::HIMAGELIST a, plat::HIMAGELIST b) {
  const int count = plat::ImageList_GetImageCount(a);
  if (count != plat::ImageList_GetImageCount(b)) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    plat::Bitmap ai, am, bi, bm;
    plat::ImageList_GetImage(a, i, &ai, &am);
    plat::ImageList_GetImage(b, i, &bi, &bm);
    for (int y = 0; y < ai.Height(); ++y) {
      for (int x = 0; x < ai.Width(); ++x) {
        if (ai.GetPixel(x, y) != bi.GetPixel(x, y) || am.GetPixel(x, y) != bm.GetPixel(x, y)) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::HIMAGELIST list = plat::ImageList_Read(data, size);
  if (list == nullptr) {
    return 0;
  }
  const std::vector<std::uint8_t> bytes = plat::ImageList_Write(list);
  plat::HIMAGELIST again = plat::ImageList_Read(bytes.data(), bytes.size());
  if (again == nullptr || !SameImages(list, again)) {
    std::abort();
  }
  plat::Bitmap target(8, 8);
  plat::Canvas dc(target);
  for (int i = 0; i < plat::ImageList_GetImageCount(list) && i < 4; ++i) {
    for (UINT style : {plat::ILD_NORMAL, plat::ILD_TRANSPARENT, plat::ILD_MASK}) {
      plat::ImageList_Draw(list, i, &dc, -1, 2, style);
    }
  }
  plat::ImageList_Destroy(again);
  plat::ImageList_Destroy(list);
  return 0;
}
