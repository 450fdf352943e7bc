/*
 * Turns a bitmap into an in-memory PNG stream and, optionally, a file. WritePng builds one
 * unfiltered 8-bit RGB row per scan line, deflates all rows with zlib, and wraps the result in the
 * IHDR, IDAT and IEND chunks that PutChunk frames with their CRC. WritePngFile calls WritePng and
 * then writes the bytes, so both share the same error reporting through the `error` string.
 */
#include "platform/gfx/Png.h"

#include <zlib.h>

#include <fstream>

namespace plat {

namespace {

// PNG stores every multi-byte number most significant byte first, so lengths and sizes go out as
// four bytes from bit 24 down.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>((v >> 16) & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Appends a chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and data but not the length, so the start of the type is remembered
  // before they are appended.
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
  PutBig32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WritePng(const Bitmap& bitmap, std::vector<std::uint8_t>& out, std::string& error) {
  if (bitmap.Empty()) {
    error = "the bitmap is empty";
    return false;
  }
  const auto w = static_cast<std::size_t>(bitmap.Width());
  const auto h = static_cast<std::size_t>(bitmap.Height());
  // Each row: filter type 0 (none), then red, green, blue.
  std::vector<std::uint8_t> raw;
  // Each row takes one filter byte plus three bytes per pixel; a 2×1 bitmap gives 1 + 6 = 7 bytes.
  raw.reserve(h * (1 + w * 3));
  for (std::size_t y = 0; y < h; ++y) {
    raw.push_back(0);
    const Pixel* row = bitmap.ScanLine(static_cast<int>(y));
    for (std::size_t x = 0; x < w; ++x) {
      // Bits 16..23 of a pixel are written as red, bits 8..15 as green and bits 0..7 as blue.
      raw.push_back(static_cast<std::uint8_t>((row[x] >> 16) & 0xFF));
      raw.push_back(static_cast<std::uint8_t>((row[x] >> 8) & 0xFF));
      raw.push_back(static_cast<std::uint8_t>(row[x] & 0xFF));
    }
  }
  // compressBound gives the worst-case deflate size, so compress2 cannot run out of room; the
  // buffer is trimmed to the real size afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) !=
      Z_OK) {
    error = "PNG compression failed";
    return false;
  }
  packed.resize(packedSize);
  // The eight-byte PNG signature comes first, ahead of the chunks.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> ihdr;
  PutBig32(ihdr, static_cast<std::uint32_t>(w));
  PutBig32(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  // `out` is replaced only on success; on failure it keeps whatever the caller passed in.
  out = std::move(png);
  return true;
}

bool WritePngFile(const std::string& path, const Bitmap& bitmap, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!WritePng(bitmap, bytes, error)) {
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that failed to open also lands here, because writing to a failed stream leaves its fail
  // state set.
  if (!file) {
    error = "cannot write the PNG file";
    return false;
  }
  return true;
}

}  // namespace plat
