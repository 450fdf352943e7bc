/*
 * Writes BMP file images of a bitmap at a depth picked by a colour-count selector, and the
 * library's bitmap, string-list and wave payloads. BuildBitmapFile fills an information header
 * from the selector through BitsForSelector. It then sizes the colour table and pixel rows,
 * fetches both through plat::GetDIBits, and lays out the 14-byte file header, the 40-byte
 * information header, the table and the rows in one buffer. Payloads pass through WritePayload and
 * ReadPayload, which choose between an int32 length prefix and a compressed stream. A reader must
 * therefore be given the same compressed flag the writer used.
 */
#include "components/fills/flxprocsBitmapFile.h"

#include <cstring>

#include "components/fills/flxprocsCompress.h"
#include "components/fills/flxsysinf.h"
#include "components/fills/flxwave.h"

namespace {

// The file header: "BM", the int32 file size, four reserved bytes and the int32 offset of the
// pixel rows.
constexpr std::uint32_t kFileHeaderSize = 14;

// Little-endian, the byte order of every field of a BMP file.
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// The colour table a depth is written with: the standard tables at 1 and 4 bits; at 8 bits the bitmap's
// own (null: GetDIBits picks it, or the standard table when it has none that fits).
std::vector<COLORREF> TableFor(int bits) {
  // Empty from 8 bits on; GetBitmapBits turns an empty table into a null pointer.
  return bits <= 4 ? plat::DefaultColorTable(bits) : std::vector<COLORREF>{};
}

// Reads a whole payload (plain: its length and bytes; compressed: a compressed stream) into memory.
void ReadPayload(TStream& stream, TMemoryStream& data, bool compressed) {
  if (compressed) {
    ReadCompressedStream(stream, data);
  } else {
    // CheckLength refuses a negative length or one beyond the stream before anything is copied; a
    // length of 0 leaves data empty.
    std::int32_t length = ReadInt32(stream);
    CheckLength(stream, length);
    if (length > 0) {
      data.CopyFrom(stream, length);
    }
  }
  // Rewound so the caller's LoadFromStream starts at the first byte.
  data.SetPosition(0);
}

// Writes what `write` puts into a stream behind its int32 length, or as a compressed stream.
template <class Write>
void WritePayload(TStream& stream, bool compressed, Write write) {
  // Built whole in memory first, since the compressor needs the full byte count before it can
  // write its frame.
  if (compressed) {
    TMemoryStream data;
    write(data);
    data.SetPosition(0);
    WriteCompressedStream(data, stream, data.Size());
    return;
  }
  // A zero placeholder, the payload, then a seek back to patch it: start 100 and end 160 give 160
  // - 100 - 4 = 56 payload bytes. The position is then restored so that later writes follow the
  // payload.
  std::int64_t start = stream.Position();
  WriteInt32(stream, 0);
  write(stream);
  std::int64_t end = stream.Position();
  stream.SetPosition(start);
  WriteInt32(stream, static_cast<std::int32_t>(end - start - 4));
  stream.SetPosition(end);
}

}  // namespace

int SavePixelFormatColors(TFlxSavePixelFormat format) {
  // Indexed in the enum's order: spfDefault, spfMono, spf4bit, spf8bit.
  static constexpr int kColors[] = {-1, 2, 16, 256};
  return kColors[format];
}

// An explicit 2, 16 or 256 wins; any other selector falls back to the bitmap's pixel format.
int BitsForSelector(const TBitmap& bitmap, int selector) {
  switch (selector) {
    case 2:
      return 1;
    case 16:
      return 4;
    case 256:
      return 8;
    default:
      break;
  }
  switch (bitmap.PixelFormat()) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pfDevice:
      // A device bitmap takes the display's depth, with 16 and 32 written as 24 and other depths
      // kept.
      return GetDisplayColorDepth() == 16 || GetDisplayColorDepth() == 32 ? 24 : GetDisplayColorDepth();
    default:
      return 24;  // 15, 16, 24 and 32 bits
  }
}

void InitBitmapInfoHeader(const TBitmap& bitmap, FlxBitmapInfoHeader& header, int selector) {
  header = FlxBitmapInfoHeader{};
  header.width = bitmap.Width();
  header.height = bitmap.Height();
  header.bitCount = static_cast<std::uint16_t>(BitsForSelector(bitmap, selector));
  // Rows are padded to whole 32-bit words: width 10 at 4 bits gives (40 + 31) / 32 = 2 words, 8
  // bytes per row. A positive height means bottom-up rows.
  std::uint32_t rowBytes = ((static_cast<std::uint32_t>(header.width) * header.bitCount + 31) / 32) * 4;
  header.sizeImage = rowBytes * static_cast<std::uint32_t>(header.height);
}

void GetBitmapInfoSizes(const TBitmap& bitmap, int selector, std::uint32_t& infoSize,
                        std::uint32_t& imageSize) {
  FlxBitmapInfoHeader header;
  InitBitmapInfoHeader(bitmap, header, selector);
  // 4 bytes for each of the 2^bits entries, so 8 bits gives 40 + 1024 = 1064; there is no table at
  // 24 bits.
  infoSize = header.bitCount >= 24 ? 40u : 40u + 4u * (1u << header.bitCount);
  imageSize = header.sizeImage;
}

bool GetBitmapBits(const TBitmap& bitmap, const std::vector<COLORREF>* palette,
                   const FlxBitmapInfoHeader& header, plat::DibRows& rows) {
  std::vector<COLORREF> table = TableFor(header.bitCount);
  // A caller's palette wins; otherwise the standard table is used at 1 and 4 bits, and null at 8
  // lets GetDIBits choose.
  const std::vector<COLORREF>* use = palette != nullptr ? palette : (table.empty() ? nullptr : &table);
  // The size check means the memcpy in BuildBitmapFile never reads past rows.bits.
  return plat::GetDIBits(bitmap.Image(), header.bitCount, use, rows) &&
         rows.bits.size() == static_cast<std::size_t>(header.sizeImage);
}

std::vector<std::uint8_t> BuildBitmapFile(const TBitmap& bitmap, const std::vector<COLORREF>* palette,
                                          int selector) {
  if (bitmap.Empty()) {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
  FlxBitmapInfoHeader header;
  InitBitmapInfoHeader(bitmap, header, selector);
  std::uint32_t infoSize = 0;
  std::uint32_t imageSize = 0;
  // Same bitmap and selector as the header above, so imageSize equals header.sizeImage.
  GetBitmapInfoSizes(bitmap, selector, infoSize, imageSize);
  plat::DibRows rows;
  if (!GetBitmapBits(bitmap, palette, header, rows)) {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
  // Zero-filled, so the reserved fields and each entry's fourth byte stay 0.
  std::vector<std::uint8_t> file(kFileHeaderSize + infoSize + imageSize, 0);
  std::uint8_t* p = file.data();
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, static_cast<std::uint32_t>(file.size()));
  // The rows follow the table: at 8 bits, 14 + 1064 = 1078.
  Put32(p + 10, kFileHeaderSize + infoSize);
  std::uint8_t* info = p + kFileHeaderSize;
  Put32(info, header.size);
  Put32(info + 4, static_cast<std::uint32_t>(header.width));
  Put32(info + 8, static_cast<std::uint32_t>(header.height));
  Put16(info + 12, header.planes);
  Put16(info + 14, header.bitCount);
  Put32(info + 16, header.compression);
  Put32(info + 20, header.sizeImage);
  std::uint8_t* entry = info + 40;
  // Exactly 2^bits entries below 24 bits; colours the table lacks are written as black.
  for (std::size_t i = 0; header.bitCount < 24 && i < (std::size_t{1} << header.bitCount); ++i, entry += 4) {
    COLORREF c = i < rows.colorTable.size() ? rows.colorTable[i] : 0;
    // COLORREF keeps red in its low byte, while BMP entries run blue, green, red.
    entry[0] = static_cast<std::uint8_t>(c >> 16);
    entry[1] = static_cast<std::uint8_t>(c >> 8);
    entry[2] = static_cast<std::uint8_t>(c);
  }
  std::memcpy(p + kFileHeaderSize + infoSize, rows.bits.data(), imageSize);
  return file;
}

void WriteBitmapFile(TStream& stream, const TBitmap& bitmap, const std::vector<COLORREF>* palette,
                     int selector, bool withLength) {
  std::vector<std::uint8_t> file = BuildBitmapFile(bitmap, palette, selector);
  if (withLength) {
    // The prefix counts only the file image.
    WriteInt32(stream, static_cast<std::int32_t>(file.size()));
  }
  stream.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
}

void SaveBitmapToMemory(TMemoryStream& stream, const TBitmap& bitmap, int selector) {
  // A monochrome bitmap is written at 1 bit whatever selector is asked for.
  WriteBitmapFile(stream, bitmap, nullptr, bitmap.Monochrome() ? 2 : selector, false);
  stream.SetPosition(0);
}

// ---- Payloads -------------------------------------------------------------------------------------------

void WriteStringList(TStream& stream, const TStrings& list, bool compressed) {
  WritePayload(stream, compressed, [&](TStream& out) { list.SaveToStream(out); });
}

void ReadStringList(TStream& stream, TStrings& list, bool compressed) {
  TMemoryStream data;
  ReadPayload(stream, data, compressed);
  list.LoadFromStream(data);
}

void WriteBitmap(TStream& stream, const TBitmap& bitmap, bool compressed, int selector) {
  // Selector -1 lets the bitmap write itself; any other selector writes the BMP image built here.
  if (selector == -1) {
    WritePayload(stream, compressed, [&](TStream& out) { bitmap.SaveToStream(out); });
  } else if (compressed) {
    TMemoryStream data;
    SaveBitmapToMemory(data, bitmap, selector);
    // Gives the same layout as WritePayload's compressed branch: the image is built in memory,
    // then compressed whole.
    WriteCompressedStream(data, stream, data.Size());
  } else {
    // WriteBitmapFile's own length prefix gives the same plain layout as WritePayload.
    WriteBitmapFile(stream, bitmap, nullptr, selector, true);
  }
}

void ReadBitmap(TStream& stream, TBitmap& bitmap, bool compressed) {
  TMemoryStream data;
  ReadPayload(stream, data, compressed);
  bitmap.LoadFromStream(data);
}

void WriteWave(TStream& stream, TFlxWave& wave, bool compressed) {
  // Waves write their compressed form themselves; the plain form goes through ReadPayload, so its
  // length is checked.
  if (compressed) {
    wave.SaveToCompressedStream(stream);
  } else {
    wave.WriteDataWithLength(stream);
  }
}

void ReadWave(TStream& stream, TFlxWave& wave, bool compressed) {
  if (compressed) {
    wave.LoadFromCompressedStream(stream);
    return;
  }
  TMemoryStream data;
  ReadPayload(stream, data, false);
  wave.LoadFromStream(data);
}
