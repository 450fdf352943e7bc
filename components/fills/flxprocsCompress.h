// The library's block compressor and its compressed stream.
//
// A block (up to 32782 input bytes) is compressed on its own: a flag byte (0x40 compressed, 0x80 stored),
// then groups of up to 16 items, each group behind a big-endian control word whose bits, most significant
// first, tell literals (0) from copies and runs (1):
//   literal  1 byte
//   copy     2 bytes, big-endian distance × 16 + (length - 3): distance 1..4095 back, length 3..18
//   run      4 bytes: 0, big-endian (length - 16), the byte: length 16..4095
// A block whose compressed form would be longer than its input is stored (flag and the input bytes).
//
// A compressed stream is the int32 total of what follows, then per block the int32 length of the block
// and the block; integers outside blocks are little-endian.
//
// The encoder's output is fixed byte for byte. The decoders check what they read: a stored length beyond
// the areas, a copy before the start of the output, a block that decodes to more than 32782 bytes, an item
// cut by the end of its block or a total that ends inside a block raise FlxEStreamFormatError, and nothing
// is written outside the areas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/rtl/Classes.h"

OSTWICK_EXCEPTION_CLASS(FlxEStreamFormatError, EStreamError);

// The largest input of one block, and the size of the block areas (room for the few bytes the encoder
// writes past the input before it notices that storing is shorter).
inline constexpr std::size_t kFlxBlockInput = 32782;
inline constexpr std::size_t kFlxBlockArea = kFlxBlockInput + 8;
// The largest block (the stored form of a full block).
inline constexpr std::size_t kFlxMaxBlock = kFlxBlockInput + 1;

// The hash table of one block: 4096 signed 16-bit positions, -1 for none (positions from 32768 read as
// negative numbers and are never matched).
struct FlxHashTable {
  std::int16_t entries[4096];
};

// Looks for an earlier occurrence of the (at least three) bytes at position p of a block of n bytes, as
// the table remembers it; stores p in the table either way. True with the match's position and length.
bool FindMatch(const std::uint8_t* input, int p, int n, int& matchPos, int& matchLength, FlxHashTable& table);
// Compresses n (at most kFlxBlockInput) bytes into output (kFlxBlockArea bytes); returns the block's length.
std::uint16_t CompressBlock(const std::uint8_t* input, std::uint8_t* output, std::uint16_t n);
// Decodes a block of length c into output (kFlxBlockArea bytes); returns the number of bytes decoded.
std::uint16_t DecompressBlock(const std::uint8_t* block, std::uint8_t* output, std::size_t c);

// Appends a compressed stream of count bytes of source (read from its position) to destination. Raises
// EReadError when the source ends before count bytes.
void WriteCompressedStream(TStream& source, TStream& destination, std::int64_t count);
// Reads one compressed stream from source's position and appends the decoded bytes to destination.
void ReadCompressedStream(TStream& source, TStream& destination);

// The plain values of the library's streams.
void WriteInt32(TStream& stream, std::int32_t value);
void WriteByte(TStream& stream, std::uint8_t value);
// A length byte, then the characters; longer texts are cut at 255 characters.
void WriteShortString(TStream& stream, const std::string& value);
std::int32_t ReadInt32(TStream& stream);
std::uint8_t ReadByte(TStream& stream);
std::string ReadShortString(TStream& stream);

// Bytes left in a stream from its position.
std::int64_t RemainingBytes(TStream& stream);
// Raises FlxEStreamFormatError unless 0 <= length <= what the stream holds from its position.
void CheckLength(TStream& stream, std::int64_t length);
