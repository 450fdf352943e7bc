// Reading AVI clips. A RIFF file is a tree of chunks (a four-character id, a 32-bit little-endian size,
// the body, a pad byte after an odd body); lists ("RIFF", "LIST") begin their body with a type. The clip
// needs the main header ("avih" in "hdrl"), the first video stream's header and format ("strh", "strf" in
// "strl") and its frames ("NNdb"/"NNdc" in "movi", also inside "rec " lists). A chunk that reaches past
// the list holding it ends the reading with no clip.
#include "platform/controls/AviClip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace plat {
namespace {

constexpr int kMaxDepth = 8;
constexpr std::uint32_t kDefaultMicroseconds = 66667;  // 15 frames a second
constexpr std::uint32_t kMaxMicroseconds = 60'000'000;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool Is(const std::uint8_t* p, const char* fourcc) {
  return std::memcmp(p, fourcc, 4) == 0;
}

Pixel Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (Pixel{r} << 16) | (Pixel{g} << 8) | b;
}

std::size_t RowBytes(int width, int bitCount) {
  return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
}

}  // namespace

class AviClip::Parser {
 public:
  explicit Parser(AviClip& clip) : fClip(clip), fData(clip.fData.data()), fSize(clip.fData.size()) {}

  bool Run() {
    if (fSize < 12 || !Is(fData, "RIFF") || !Is(fData + 8, "AVI ")) {
      return false;
    }
    const std::uint32_t riffSize = U32(fData + 4);
    if (riffSize < 4 || riffSize > fSize - 8) {
      return false;
    }
    if (!Walk(12, 8 + std::size_t{riffSize},
              [this](const std::uint8_t* id, std::size_t body, std::size_t size) {
                return TopChunk(id, body, size);
              })) {
      return false;
    }
    return fVideoStream >= 0 && !fClip.fFrames.empty() && FramesFit();
  }

 private:
  using Visit = std::function<bool(const std::uint8_t* id, std::size_t body, std::size_t size)>;

  // Calls visit for every chunk in [begin, end); false when a chunk does not fit or visit refuses.
  bool Walk(std::size_t begin, std::size_t end, const Visit& visit) const {
    std::size_t pos = begin;
    while (pos < end) {
      if (end - pos < 8) {
        return false;
      }
      const std::size_t size = U32(fData + pos + 4);
      const std::size_t body = pos + 8;
      if (size > end - body) {
        return false;
      }
      if (!visit(fData + pos, body, size)) {
        return false;
      }
      pos = body + size + (size & 1);
      pos = std::min(pos, end);  // a missing pad byte at the very end is forgiven
    }
    return true;
  }

  // The type of a list chunk, or null for another chunk (or a list too short to have one).
  const std::uint8_t* ListType(const std::uint8_t* id, std::size_t size) const {
    return Is(id, "LIST") && size >= 4 ? id + 8 : nullptr;
  }

  bool TopChunk(const std::uint8_t* id, std::size_t body, std::size_t size) {
    const std::uint8_t* type = ListType(id, size);
    if (type != nullptr && Is(type, "hdrl")) {
      return Walk(body + 4, body + size, [this](const std::uint8_t* i, std::size_t b, std::size_t s) {
        return HeaderChunk(i, b, s);
      });
    }
    if (type != nullptr && Is(type, "movi")) {
      return Movie(body + 4, body + size, 0);
    }
    return true;
  }

  bool HeaderChunk(const std::uint8_t* id, std::size_t body, std::size_t size) {
    if (Is(id, "avih") && size >= 4) {
      fMainMicroseconds = U32(fData + body);
      return true;
    }
    const std::uint8_t* type = ListType(id, size);
    if (type != nullptr && Is(type, "strl")) {
      return Stream(body + 4, body + size, fStreams++);
    }
    return true;
  }

  bool Stream(std::size_t begin, std::size_t end, int number) {
    bool video = false;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::size_t formatBody = 0;
    std::size_t formatSize = 0;
    bool hasFormat = false;
    const bool walked = Walk(begin, end, [&](const std::uint8_t* id, std::size_t body, std::size_t size) {
      if (Is(id, "strh") && size >= 28) {
        video = Is(fData + body, "vids");
        scale = U32(fData + body + 20);
        rate = U32(fData + body + 24);
      } else if (Is(id, "strf")) {
        formatBody = body;
        formatSize = size;
        hasFormat = true;
      }
      return true;
    });
    if (!walked) {
      return false;
    }
    if (!video || fVideoStream >= 0) {
      return true;
    }
    fVideoStream = number;
    fClip.fMicrosecondsPerFrame = Rate(scale, rate);
    return hasFormat && Format(formatBody, formatSize);
  }

  std::uint32_t Rate(std::uint32_t scale, std::uint32_t rate) const {
    std::uint64_t us = fMainMicroseconds;
    if (us == 0 && scale != 0 && rate != 0) {
      us = std::uint64_t{scale} * 1'000'000 / rate;
    }
    if (us == 0) {
      us = kDefaultMicroseconds;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(us, kMaxMicroseconds));
  }

  // A bitmap information header and, for 8 bits per pixel, its colour table.
  bool Format(std::size_t body, std::size_t size) {
    if (size < 40) {
      return false;
    }
    const std::uint8_t* f = fData + body;
    const std::uint32_t headerSize = U32(f);
    const auto width = static_cast<std::int32_t>(U32(f + 4));
    const auto height = static_cast<std::int32_t>(U32(f + 8));
    const int bitCount = U16(f + 14);
    const std::uint32_t compression = U32(f + 16);
    const std::uint32_t colorsUsed = U32(f + 32);
    const bool rle = compression == kBiRle8 && bitCount == 8;
    const bool plain = compression == kBiRgb && (bitCount == 8 || bitCount == 24 || bitCount == 32);
    if (headerSize < 40 || headerSize > size || (!rle && !plain) || width < 1 || width > kMaxSide ||
        height == 0 || height < -kMaxSide || height > kMaxSide || (rle && height < 0)) {
      return false;
    }
    fClip.fWidth = width;
    fClip.fHeight = height < 0 ? -height : height;
    if (std::int64_t{fClip.fWidth} * fClip.fHeight > kMaxPixels) {
      return false;
    }
    fClip.fTopDown = height < 0;
    fClip.fBitCount = bitCount;
    fClip.fRle = rle;
    if (bitCount == 8) {
      fClip.fPalette.assign(256, 0);
      const std::size_t wanted = colorsUsed == 0 ? 256 : std::min<std::uint32_t>(colorsUsed, 256);
      const std::size_t present = std::min(wanted, (size - headerSize) / 4);
      for (std::size_t i = 0; i < present; ++i) {
        const std::uint8_t* q = f + headerSize + 4 * i;
        fClip.fPalette[i] = Rgb(q[2], q[1], q[0]);
      }
    }
    return true;
  }

  bool Movie(std::size_t begin, std::size_t end, int depth) {
    if (depth > kMaxDepth) {
      return false;
    }
    return Walk(begin, end, [this, depth](const std::uint8_t* id, std::size_t body, std::size_t size) {
      const std::uint8_t* type = ListType(id, size);
      if (type != nullptr) {
        return !Is(type, "rec ") || Movie(body + 4, body + size, depth + 1);
      }
      if (IsVideoFrame(id) && fClip.fFrames.size() < static_cast<std::size_t>(kMaxFrames)) {
        fClip.fFrames.push_back(Span{body, size});
      }
      return true;
    });
  }

  bool IsVideoFrame(const std::uint8_t* id) const {
    if (fVideoStream < 0 || id[0] < '0' || id[0] > '9' || id[1] < '0' || id[1] > '9') {
      return false;
    }
    const int stream = (id[0] - '0') * 10 + (id[1] - '0');
    return stream == fVideoStream && id[2] == 'd' && (id[3] == 'b' || id[3] == 'c');
  }

  // Uncompressed frames hold every row (or nothing: the frame before it shows again).
  bool FramesFit() const {
    if (fClip.fRle) {
      return true;
    }
    const std::size_t need =
        RowBytes(fClip.fWidth, fClip.fBitCount) * static_cast<std::size_t>(fClip.fHeight);
    return std::all_of(fClip.fFrames.begin(), fClip.fFrames.end(),
                       [need](const Span& s) { return s.size == 0 || s.size >= need; });
  }

  AviClip& fClip;
  const std::uint8_t* fData;
  std::size_t fSize;
  std::uint32_t fMainMicroseconds = 0;
  int fStreams = 0;
  int fVideoStream = -1;
};

std::unique_ptr<AviClip> AviClip::Parse(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size > kMaxFileSize) {
    return nullptr;
  }
  std::unique_ptr<AviClip> clip(new AviClip);
  clip->fData.assign(data, data + size);
  Parser parser(*clip);
  return parser.Run() ? std::move(clip) : nullptr;
}

std::unique_ptr<AviClip> AviClip::Load(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= kMaxFileSize) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || bytes.size() > kMaxFileSize) {
    return nullptr;
  }
  std::unique_ptr<AviClip> clip(new AviClip);
  clip->fData = std::move(bytes);
  Parser parser(*clip);
  return parser.Run() ? std::move(clip) : nullptr;
}

bool AviClip::Frame(int index, Bitmap& out) {
  if (index < 0 || index >= FrameCount()) {
    return false;
  }
  out = Bitmap(fWidth, fHeight);
  if (fRle) {
    if (fDecoded < 0 || fDecoded > index) {
      fIndices.assign(static_cast<std::size_t>(fWidth) * static_cast<std::size_t>(fHeight), 0);
      fDecoded = -1;
    }
    while (fDecoded < index) {
      DecodeRle(fFrames[static_cast<std::size_t>(++fDecoded)]);
    }
    IndicesToBitmap(out);
    return true;
  }
  // An empty frame repeats the last frame that has a picture.
  int shown = index;
  while (shown >= 0 && fFrames[static_cast<std::size_t>(shown)].size == 0) {
    --shown;
  }
  if (shown < 0) {
    out.Fill(RGB(0, 0, 0));
    return true;
  }
  DecodeUncompressed(fFrames[static_cast<std::size_t>(shown)], out);
  return true;
}

void AviClip::DecodeUncompressed(const Span& frame, Bitmap& out) const {
  const std::size_t stride = RowBytes(fWidth, fBitCount);
  for (int row = 0; row < fHeight; ++row) {
    const std::uint8_t* from = fData.data() + frame.offset + stride * static_cast<std::size_t>(row);
    Pixel* to = out.ScanLine(fTopDown ? row : fHeight - 1 - row);
    for (int x = 0; x < fWidth; ++x) {
      switch (fBitCount) {
        case 8:
          to[x] = fPalette[from[x]];
          break;
        case 24:
          to[x] = Rgb(from[3 * x + 2], from[3 * x + 1], from[3 * x]);
          break;
        default:
          to[x] = Rgb(from[4 * x + 2], from[4 * x + 1], from[4 * x]);
          break;
      }
    }
  }
}

// RLE8 over the indices of the frame before: runs (count, index), and after a 0 byte an end of line
// (0), the end of the picture (1), a move right and up (2, dx, dy), or a stretch of literal indices
// (3..255, padded to an even length). Reading stops at the end of the chunk; writes outside the picture
// are dropped.
void AviClip::DecodeRle(const Span& frame) {
  const std::uint8_t* p = fData.data() + frame.offset;
  const std::uint8_t* const end = p + frame.size;
  int x = 0;
  int y = 0;
  auto put = [&](std::uint8_t index) {
    if (x < fWidth) {
      fIndices[static_cast<std::size_t>(y) * static_cast<std::size_t>(fWidth) + static_cast<std::size_t>(x)] =
          index;
      ++x;
    }
  };
  while (end - p >= 2 && y < fHeight) {
    const std::uint8_t count = p[0];
    const std::uint8_t value = p[1];
    p += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        put(value);
      }
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (end - p < 2) {
        return;
      }
      x = std::min(x + p[0], fWidth);
      y = std::min(y + p[1], fHeight);
      p += 2;
    } else {
      const std::size_t literal = std::min<std::size_t>(value, static_cast<std::size_t>(end - p));
      for (std::size_t i = 0; i < literal; ++i) {
        put(p[i]);
      }
      p += std::min<std::size_t>(value + (value & 1), static_cast<std::size_t>(end - p));
    }
  }
}

void AviClip::IndicesToBitmap(Bitmap& out) const {
  for (int y = 0; y < fHeight; ++y) {
    const std::uint8_t* from =
        fIndices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fWidth);
    Pixel* to = out.ScanLine(fHeight - 1 - y);
    for (int x = 0; x < fWidth; ++x) {
      to[x] = fPalette[from[x]];
    }
  }
}

}  // namespace plat
