// AVI clips written by hand as RIFF chunks, with the fields a clip reader looks at, so that each test
// states the frames, the rate and any damage it wants; the build also draws the editor's clips with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace avitest {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutU32(Bytes& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

inline void PutId(Bytes& out, const char* id) {
  out.insert(out.end(), id, id + 4);
}

inline Bytes Chunk(const char* id, const Bytes& body) {
  Bytes out;
  PutId(out, id);
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) {
    out.push_back(0);
  }
  return out;
}

inline Bytes List(const char* listId, const char* type, const std::vector<Bytes>& children) {
  Bytes body;
  PutId(body, type);
  for (const Bytes& c : children) {
    body.insert(body.end(), c.begin(), c.end());
  }
  return Chunk(listId, body);
}

struct Clip {
  int width = 8;
  int height = 6;  // negative: rows stored top first
  int bitCount = 8;
  std::uint32_t compression = 0;  // 0 uncompressed, 1 RLE8, or a four-character code
  std::uint32_t microsecondsPerFrame = 100000;
  std::uint32_t scale = 1;
  std::uint32_t rate = 10;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<Bytes> frames;
  bool audioStreamFirst = false;  // a stream before the video, whose chunks are "00wb"
};

inline Bytes StreamHeader(const char* type, const Clip& clip, std::size_t frames) {
  Bytes h;
  PutId(h, type);
  PutId(h, "    ");
  PutU32(h, 0);  // flags
  PutU32(h, 0);  // priority, language
  PutU32(h, 0);  // initial frames
  PutU32(h, clip.scale);
  PutU32(h, clip.rate);
  PutU32(h, 0);  // start
  PutU32(h, static_cast<std::uint32_t>(frames));
  PutU32(h, 0);  // suggested buffer
  PutU32(h, 0);  // quality
  PutU32(h, 0);  // sample size
  for (int i = 0; i < 4; ++i) {
    PutU16(h, 0);  // frame rectangle
  }
  return h;
}

inline Bytes Format(const Clip& clip) {
  Bytes f;
  PutU32(f, 40);
  PutU32(f, static_cast<std::uint32_t>(clip.width));
  PutU32(f, static_cast<std::uint32_t>(clip.height));
  PutU16(f, 1);
  PutU16(f, static_cast<unsigned>(clip.bitCount));
  PutU32(f, clip.compression);
  PutU32(f, 0);
  PutU32(f, 0);
  PutU32(f, 0);
  PutU32(f, static_cast<std::uint32_t>(clip.palette.size()));
  PutU32(f, 0);
  for (std::uint32_t c : clip.palette) {
    f.push_back(static_cast<std::uint8_t>(c));
    f.push_back(static_cast<std::uint8_t>(c >> 8));
    f.push_back(static_cast<std::uint8_t>(c >> 16));
    f.push_back(0);
  }
  return f;
}

inline Bytes Build(const Clip& clip) {
  Bytes main;
  PutU32(main, clip.microsecondsPerFrame);
  for (int i = 0; i < 3; ++i) {
    PutU32(main, 0);
  }
  PutU32(main, static_cast<std::uint32_t>(clip.frames.size()));
  PutU32(main, 0);
  PutU32(main, clip.audioStreamFirst ? 2 : 1);
  PutU32(main, 0);
  PutU32(main, static_cast<std::uint32_t>(clip.width));
  PutU32(main, static_cast<std::uint32_t>(clip.height < 0 ? -clip.height : clip.height));
  for (int i = 0; i < 4; ++i) {
    PutU32(main, 0);
  }
  std::vector<Bytes> headers{Chunk("avih", main)};
  if (clip.audioStreamFirst) {
    headers.push_back(
        List("LIST", "strl", {Chunk("strh", StreamHeader("auds", clip, 1)), Chunk("strf", Bytes(16))}));
  }
  headers.push_back(
      List("LIST", "strl",
           {Chunk("strh", StreamHeader("vids", clip, clip.frames.size())), Chunk("strf", Format(clip))}));
  const char* frameId = clip.audioStreamFirst ? "01dc" : "00dc";
  std::vector<Bytes> movie;
  if (clip.audioStreamFirst) {
    movie.push_back(Chunk("00wb", Bytes(7, 0x55)));
  }
  for (const Bytes& frame : clip.frames) {
    movie.push_back(Chunk(frameId, frame));
  }
  return List("RIFF", "AVI ",
              {List("LIST", "hdrl", headers), Chunk("JUNK", Bytes(5)), List("LIST", "movi", movie)});
}

// Rows of an uncompressed 8-bit frame, bottom row first, each padded to 4 bytes: every pixel
// `index`, and the top row `topIndex`.
inline Bytes Plain8(int width, int height, std::uint8_t index, std::uint8_t topIndex) {
  const int stride = (width + 3) / 4 * 4;
  Bytes out;
  for (int row = 0; row < height; ++row) {
    const std::uint8_t value = row == height - 1 ? topIndex : index;
    for (int x = 0; x < stride; ++x) {
      out.push_back(x < width ? value : 0);
    }
  }
  return out;
}

// Rows of a 24- or 32-bit frame of one colour (0x00RRGGBB) with the first stored row `firstRow`.
inline Bytes PlainRgb(int width, int height, int bitCount, std::uint32_t colour, std::uint32_t firstRow) {
  const int bytesPerPixel = bitCount / 8;
  const int stride = (width * bytesPerPixel + 3) / 4 * 4;
  Bytes out;
  for (int row = 0; row < height; ++row) {
    const std::uint32_t c = row == 0 ? firstRow : colour;
    Bytes line;
    for (int x = 0; x < width; ++x) {
      line.push_back(static_cast<std::uint8_t>(c));
      line.push_back(static_cast<std::uint8_t>(c >> 8));
      line.push_back(static_cast<std::uint8_t>(c >> 16));
      if (bytesPerPixel == 4) {
        line.push_back(0);
      }
    }
    line.resize(static_cast<std::size_t>(stride), 0);
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

}  // namespace avitest
