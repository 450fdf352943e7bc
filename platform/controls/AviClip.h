// Video clips from AVI (RIFF) files, the kinds an animation control plays: one video stream of
// uncompressed frames at 8 (with a colour table), 24 or 32 bits per pixel, or of RLE8 frames (each drawn
// over the one before it). Every chunk, header and frame is checked against the bytes that hold it; a
// file of another kind, or one that does not add up, gives no clip. Palette-change chunks and every
// stream but the first video stream are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace plat {

class AviClip {
 public:
  // The largest file read, frame side and number of frames.
  static constexpr std::size_t kMaxFileSize = std::size_t{64} << 20;
  static constexpr int kMaxSide = 4096;
  static constexpr int kMaxFrames = 0xFFFF;

  // A clip of the bytes (copied), or null.
  static std::unique_ptr<AviClip> Parse(const std::uint8_t* data, std::size_t size);
  // A clip of the file, or null when it cannot be read or is not a clip of the kinds above.
  static std::unique_ptr<AviClip> Load(const std::string& path);

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  int FrameCount() const { return static_cast<int>(fFrames.size()); }
  // How long each frame shows.
  std::uint32_t MicrosecondsPerFrame() const { return fMicrosecondsPerFrame; }

  // The picture of frame `index` (from 0), Width by Height; false for a bad index. RLE8 frames are drawn
  // in order from the first, so stepping forward costs one frame and stepping back starts again.
  bool Frame(int index, Bitmap& out);

 private:
  struct Span {
    std::size_t offset = 0;
    std::size_t size = 0;
  };
  class Parser;

  AviClip() = default;
  void DecodeUncompressed(const Span& frame, Bitmap& out) const;
  void DecodeRle(const Span& frame);
  void IndicesToBitmap(Bitmap& out) const;

  std::vector<std::uint8_t> fData;
  std::vector<Span> fFrames;
  std::vector<Pixel> fPalette;  // 256 entries for 8-bit clips
  int fWidth = 0;
  int fHeight = 0;
  int fBitCount = 0;
  bool fRle = false;
  bool fTopDown = false;
  std::uint32_t fMicrosecondsPerFrame = 0;
  // RLE8: the colour indices of frame fDecoded (bottom row first); -1 before the first frame.
  std::vector<std::uint8_t> fIndices;
  int fDecoded = -1;
};

}  // namespace plat
