// Reads arbitrary bytes as an AVI clip; a clip that reads must draw its frames forwards, backwards and
// again, each of the clip's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/controls/AviClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<plat::AviClip> clip = plat::AviClip::Parse(data, size);
  if (clip == nullptr) {
    return 0;
  }
  if (clip->FrameCount() < 1 || clip->Width() < 1 || clip->Height() < 1 ||
      clip->MicrosecondsPerFrame() == 0) {
    std::abort();
  }
  const int last = clip->FrameCount() - 1;
  const int frames[] = {0, 1, last, last / 2, 0, last};
  for (int index : frames) {
    plat::Bitmap picture;
    if (index > last) {
      continue;
    }
    if (!clip->Frame(index, picture) || picture.Width() != clip->Width() ||
        picture.Height() != clip->Height()) {
      std::abort();
    }
  }
  plat::Bitmap none;
  if (clip->Frame(last + 1, none) || clip->Frame(-1, none)) {
    std::abort();
  }
  return 0;
}
