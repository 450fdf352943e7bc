// The bitmap file writer: the bytes of a BMP file of a bitmap at a chosen colour depth, and the library's
// bitmap, string-list and wave payloads in plain or compressed form.
//
// The colour-count selector: 2 (1 bit per pixel), 16 (4 bits), 256 (8 bits), or 0 for the bitmap's own
// depth (16 and 32 bits are written as 24). Colours are mapped to the nearest entry of the colour table
// by RGB: black and white at 1 bit, the sixteen standard colours at 4 bits, the bitmap's own colour table
// (else the sixteen, a 6 x 6 x 6 cube and a grey ramp) at 8 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/controls/Graphics.h"
#include "platform/gfx/Dib.h"

class TFlxWave;

OSTWICK_ENUM(TFlxSavePixelFormat, spfDefault, spfMono, spf4bit, spf8bit)

// spfDefault -1 (the bitmap writes itself), spfMono 2, spf4bit 16, spf8bit 256.
int SavePixelFormatColors(TFlxSavePixelFormat format);

// The 40-byte information header of a bitmap file.
struct FlxBitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
};

// The bits per pixel a selector gives for the bitmap.
int BitsForSelector(const TBitmap& bitmap, int selector);
void InitBitmapInfoHeader(const TBitmap& bitmap, FlxBitmapInfoHeader& header, int selector);
// The information size (40 at 24 bits, else 40 + 4 × 2^bits) and the size of the pixel rows.
void GetBitmapInfoSizes(const TBitmap& bitmap, int selector, std::uint32_t& infoSize,
                        std::uint32_t& imageSize);
// The colour table and the rows (bottom-up, padded to 4 bytes) at the header's depth; palette, when given,
// is the colour table to use. False when the bitmap cannot be converted.
bool GetBitmapBits(const TBitmap& bitmap, const std::vector<COLORREF>* palette,
                   const FlxBitmapInfoHeader& header, plat::DibRows& rows);
// The whole file image. Raises EInvalidGraphic("Bitmap image is not valid") for an empty bitmap.
std::vector<std::uint8_t> BuildBitmapFile(const TBitmap& bitmap, const std::vector<COLORREF>* palette,
                                          int selector);
// Writes the file image, behind its int32 length when asked.
void WriteBitmapFile(TStream& stream, const TBitmap& bitmap, const std::vector<COLORREF>* palette,
                     int selector, bool withLength);
// Writes the file image without length (a monochrome bitmap always at 1 bit per pixel) into stream and
// rewinds it.
void SaveBitmapToMemory(TMemoryStream& stream, const TBitmap& bitmap, int selector);

// The payloads of list items and form data: plain (int32 length, then the bytes) or a compressed stream.
// Readers refuse a length beyond the end of their stream (FlxEStreamFormatError) before reading it.
void WriteStringList(TStream& stream, const TStrings& list, bool compressed);
void ReadStringList(TStream& stream, TStrings& list, bool compressed);
void WriteBitmap(TStream& stream, const TBitmap& bitmap, bool compressed, int selector);
void ReadBitmap(TStream& stream, TBitmap& bitmap, bool compressed);
void WriteWave(TStream& stream, TFlxWave& wave, bool compressed);
void ReadWave(TStream& stream, TFlxWave& wave, bool compressed);
