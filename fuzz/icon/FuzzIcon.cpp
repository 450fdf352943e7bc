// Reads arbitrary bytes as an icon file: either an icon reads or the reader refuses it with
// EInvalidGraphic; never a crash, an overrun or a hang. An icon that reads is written as an icon file
// and read again to the same size and pixels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/controls/Graphics.h"

namespace {

bool Load(TIcon& icon, std::string bytes) {
  TStringStream stream(std::move(bytes));
  try {
    icon.LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return false;
  }
  return true;
}

bool SamePixels(TIcon& a, TIcon& b) {
  const plat::Bitmap& x = a.Bitmap().Image();
  const plat::Bitmap& y = b.Bitmap().Image();
  if (x.Width() != y.Width() || x.Height() != y.Height()) {
    return false;
  }
  for (int row = 0; row < x.Height(); ++row) {
    for (int col = 0; col < x.Width(); ++col) {
      if (x.GetPixel(col, row) != y.GetPixel(col, row)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIcon icon;
  if (!Load(icon, std::string(reinterpret_cast<const char*>(data), size))) {
    return 0;
  }
  TMemoryStream written;
  icon.SaveToStream(written);
  TIcon again;
  if (!Load(again, std::string(written.Memory(), static_cast<std::size_t>(written.Size()))) ||
      !SamePixels(icon, again)) {
    __builtin_trap();
  }
  return 0;
}
