/*
 * Compresses blocks greedily and frames them as a length-prefixed stream. At each position the
 * encoder takes a run of 16 or more equal bytes, else a hashed match of 3 to 18 bytes at most 4095
 * positions back, else a literal. CompressBlock uses a fast loop with 8-byte comparisons while 24
 * bytes remain and a checked loop for the tail. Both loops feed one Encoder and update one hash
 * table. WriteCompressedStream cuts the source into blocks of at most kFlxBlockInput bytes and
 * patches the total afterwards. ReadCompressedStream checks every length against the total before
 * DecompressBlock decodes the block into a reused area.
 */
#include "components/fills/flxprocsCompress.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint8_t kCompressedFlag = 0x40;
constexpr std::uint8_t kStoredFlag = 0x80;
constexpr int kMaxRun = 4095;
constexpr int kMinRun = 16;
constexpr int kMaxMatch = 18;
constexpr int kMinMatch = 3;
constexpr int kWindow = 4096;
constexpr int kGroupItems = 16;

// Every decoding error raises the same exception type, with its reason appended.
[[noreturn]] void Corrupt(const char* what) {
  throw FlxEStreamFormatError(std::string("Invalid compressed data: ") + what);
}

// Control words, copies and runs are big-endian, unlike the little-endian int32 frames.
void PutWord(std::uint8_t* out, unsigned value) {
  out[0] = static_cast<std::uint8_t>(value >> 8);
  out[1] = static_cast<std::uint8_t>(value);
}

// The hash of three bytes; bytes past the block's end count as 0 (no match can reach them).
inline unsigned Hash(const std::uint8_t* input, int p, int n) {
  std::uint32_t b0 = input[p];
  std::uint32_t b1 = 0;
  std::uint32_t b2 = 0;
  if (p + 2 < n) [[likely]] {
    b1 = input[p + 1];
    b2 = input[p + 2];
  } else if (p + 1 < n) {
    b1 = input[p + 1];
  }
  // Equals HashFast's (b0 << 8) ^ (b1 << 4) ^ b2, so both loops index the same 4096 entries.
  return (((((b0 << 4) ^ b1) << 4) ^ b2) * 40543u >> 4) & 0xFFF;
}

inline int RunLength(const std::uint8_t* input, int p, int n) {
  // Quick exit when neighbours differ; a run is counted only up to kMaxRun and the block's end.
  if (p + 1 >= n || input[p + 1] != input[p]) [[likely]] {
    return 1;
  }
  int r = 1;
  while (p + r < n && r < kMaxRun && input[p + r] == input[p]) {
    ++r;
  }
  return r;
}

// The encoder's state for one block.
struct Encoder {
  std::uint8_t* out;
  // Byte 0 holds the flag, and bytes 1 and 2 are reserved for the first control word.
  int pos = 3;
  int control = 1;
  unsigned bits = 0;
  int items = 0;

  void StartItem() {
    // Once 16 items are done, their word goes into its reserved slot and two bytes are reserved
    // for the next group. Since this happens before an item, every reserved word is followed by at
    // least one item.
    if (items == kGroupItems) {
      PutWord(out + control, bits);
      control = pos;
      pos += 2;
      bits = 0;
      items = 0;
    }
  }
  void EndItem(unsigned bit) {
    // The first item of a group ends up in bit 15 of a full word.
    bits = (bits << 1) + bit;
    ++items;
  }
  void PutRun(int length, std::uint8_t value) {
    out[pos] = 0;
    // The zero byte and the high byte of length - 16 (at most 4079, so below 16) decode as
    // distance 0, which marks a run rather than a copy; this is why runs stop at 4095.
    PutWord(out + pos + 1, static_cast<unsigned>(length - kMinRun));
    out[pos + 3] = value;
    pos += 4;
    EndItem(1);
  }
  void PutCopy(int distance, int length) {
    // Distance 5 and length 7 give 5 × 16 + 4 = 84, bytes 0x00 0x54; the decoder reads distance 5
    // and length 4 + 3 = 7.
    PutWord(out + pos, static_cast<unsigned>(distance * 16 + length - kMinMatch));
    pos += 2;
    EndItem(1);
  }
  void PutLiteral(std::uint8_t value) {
    out[pos++] = value;
    EndItem(0);
  }
  // A short last group is shifted so its first item still sits in bit 15: three items 1, 0, 1 give
  // 0xA000.
  void Finish() { PutWord(out + control, (bits << (kGroupItems - items)) & 0xFFFF); }
};

inline bool Match(const std::uint8_t* input, int p, int n, int& matchPos, int& matchLength,
                  FlxHashTable& table) {
  unsigned h = Hash(input, p, n);
  int e = table.entries[h];
  // The current position replaces the entry whatever the outcome. Positions from 32768 on are
  // stored as negative numbers, and p - e then exceeds the window.
  table.entries[h] = static_cast<std::int16_t>(p);
  if (e == -1 || p - e >= kWindow) {
    return false;
  }
  int length = 0;
  // The bytes are compared because a different triple can share the hash. The match may overlap p
  // itself, which the decoder handles byte by byte.
  while (length < kMaxMatch && p + length < n && input[p + length] == input[e + length]) {
    ++length;
  }
  if (length < kMinMatch) {
    return false;
  }
  matchPos = e;
  matchLength = length;
  return true;
}

// The unchecked steps of the block's body, where every byte a step reads lies inside the block: at least
// kFastTail bytes from p on. They decide exactly as the checked steps above.
constexpr int kFastTail = 24;

inline std::uint64_t Load64(const std::uint8_t* at) {
  std::uint64_t v;
  std::memcpy(&v, at, 8);
  return v;
}

// The number of equal leading bytes of two 8-byte words read from memory (8 when all are equal).
inline int EqualBytes(std::uint64_t a, std::uint64_t b) {
  std::uint64_t x = a ^ b;
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(x) / 8;
  } else {
    return std::countl_zero(x) / 8;
  }
}

inline unsigned HashFast(const std::uint8_t* at) {
  std::uint32_t b0 = at[0];
  std::uint32_t b1 = at[1];
  std::uint32_t b2 = at[2];
  return (((b0 << 8) ^ (b1 << 4) ^ b2) * 40543u >> 4) & 0xFFF;
}

// Match with p + kFastTail <= n: the same decisions, comparing eight bytes at a time.
inline bool MatchFast(const std::uint8_t* input, int p, int& matchPos, int& matchLength,
                      FlxHashTable& table) {
  const std::uint8_t* at = input + p;
  unsigned h = HashFast(at);
  int e = table.entries[h];
  table.entries[h] = static_cast<std::int16_t>(p);
  // As in Match: no earlier position (-1), one from 32768 on (negative) or one outside the window never
  // matches; as the table holds only positions before p, that is a position below the window's first.
  // The first bytes are compared either way (with the block's start when there is no candidate), so that
  // one branch decides, the one on the length.
  bool candidate = e >= std::max(p - kWindow + 1, 0);
  const std::uint8_t* from = input + (candidate ? e : 0);
  int length = candidate ? EqualBytes(Load64(at), Load64(from)) : 0;
  // Later words are compared only while all earlier bytes matched. With p + 24 <= n, all 24 bytes
  // lie inside the block.
  if (length == 8) {
    length += EqualBytes(Load64(at + 8), Load64(from + 8));
    if (length == 16) {
      length = std::min(16 + EqualBytes(Load64(at + 16), Load64(from + 16)), kMaxMatch);
    }
  }
  if (length < kMinMatch) {
    return false;
  }
  matchPos = e;
  matchLength = length;
  return true;
}

}  // namespace

bool FindMatch(const std::uint8_t* input, int p, int n, int& matchPos, int& matchLength,
               FlxHashTable& table) {
  return Match(input, p, n, matchPos, matchLength, table);
}

std::uint16_t CompressBlock(const std::uint8_t* input, std::uint8_t* output, std::uint16_t n) {
  // A fresh table for every block, on the stack: it cannot fail to be allocated.
  FlxHashTable table;
  // All 0xFF bytes make every entry -1.
  std::memset(table.entries, 0xFF, sizeof table.entries);
  Encoder e{output};
  output[0] = kCompressedFlag;
  int p = 0;
  const int fastEnd = n - kFastTail;
  // The loops stop once the output exceeds the input, since storing is then shorter. At most 6
  // bytes (a control word and a run) land past n, inside the area's 8 spare bytes.
  while (p <= fastEnd && e.pos <= n) {
    e.StartItem();
    // input[p + 1] exists because p <= n - 24.
    int run = input[p + 1] == input[p] ? RunLength(input, p, n) : 1;
    // A run always wins over a match, and positions inside a run are never entered in the table.
    if (run >= kMinRun) [[unlikely]] {
      e.PutRun(run, input[p]);
      p += run;
      continue;
    }
    int matchPos = 0;
    int matchLength = 0;
    if (MatchFast(input, p, matchPos, matchLength, table)) {
      e.PutCopy(p - matchPos, matchLength);
      p += matchLength;
    } else {
      e.PutLiteral(input[p++]);
    }
  }
  // The last bytes, with every read checked against the block's end.
  while (p < n && e.pos <= n) {
    e.StartItem();
    int run = RunLength(input, p, n);
    int matchPos = 0;
    int matchLength = 0;
    if (run >= kMinRun) {
      e.PutRun(run, input[p]);
      p += run;
    } else if (Match(input, p, n, matchPos, matchLength, table)) {
      e.PutCopy(p - matchPos, matchLength);
      p += matchLength;
    } else {
      e.PutLiteral(input[p++]);
    }
  }
  e.Finish();
  // An empty input also ends up here: pos is 3 and n is 0, so the block is the flag alone.
  if (e.pos > n) {
    output[0] = kStoredFlag;
    std::memcpy(output + 1, input, n);
    return static_cast<std::uint16_t>(n + 1);
  }
  return static_cast<std::uint16_t>(e.pos);
}

std::uint16_t DecompressBlock(const std::uint8_t* block, std::uint8_t* output, std::size_t c) {
  // Checked first so the stored copy below moves at most kFlxBlockInput bytes.
  if (c == 0 || c > kFlxMaxBlock) {
    Corrupt("block length");
  }
  if (block[0] == kStoredFlag) {
    std::memcpy(output, block + 1, c - 1);
    return static_cast<std::uint16_t>(c - 1);
  }
  // A compressed block needs its flag and its first control word.
  if (c < 3) {
    Corrupt("item cut by the end of its block");
  }
  unsigned control = (unsigned{block[1]} << 8) | block[2];
  int bits = kGroupItems;
  std::size_t in = 3;
  std::size_t out = 0;
  auto need = [&](std::size_t bytes) {
    if (in + bytes > c) {
      Corrupt("item cut by the end of its block");
    }
  };
  auto room = [&](std::size_t bytes) {
    if (out + bytes > kFlxBlockInput) {
      Corrupt("block too long");
    }
  };
  while (in < c) {
    if (bits == 0) {
      need(2);
      control = (unsigned{block[in]} << 8) | block[in + 1];
      in += 2;
      bits = kGroupItems;
      // A control word with nothing after it ends the block.
      if (in == c) {
        break;
      }
    }
    if ((control & 0x8000) == 0) {
      room(1);
      output[out++] = block[in++];
    } else {
      need(2);
      std::size_t distance = (std::size_t{block[in]} << 4) | (block[in + 1] >> 4);
      if (distance != 0) {
        std::size_t length = (block[in + 1] & 15u) + kMinMatch;
        // The copy's source must lie inside what has already been decoded.
        if (distance > out) {
          Corrupt("copy before the start of the output");
        }
        room(length);
        // Distances below 8 are copied byte by byte, so each read byte is already written:
        // distance 1 with length 5 repeats the last byte five times.
        if (distance >= 8) {
          // Eight bytes at a time: each chunk reads only bytes already written, and the last one ends at
          // most 7 bytes past the copy, inside the area (its 8 spare bytes).
          for (std::size_t i = 0; i < length; i += 8) {
            std::memcpy(output + out + i, output + out + i - distance, 8);
          }
          out += length;
        } else {
          for (std::size_t i = 0; i < length; ++i, ++out) {
            output[out] = output[out - distance];
          }
        }
        in += 2;
      } else {
        need(4);
        // Adds back the 16 the encoder subtracted, giving 16 to 4111 bytes before the room check.
        std::size_t length = ((std::size_t{block[in + 1]} << 8) | block[in + 2]) + kMinRun;
        room(length);
        std::memset(output + out, block[in + 3], length);
        out += length;
        in += 4;
      }
    }
    // Moves the next item's bit into bit 15.
    control = (control << 1) & 0xFFFF;
    --bits;
  }
  return static_cast<std::uint16_t>(out);
}

// ---- Compressed streams ---------------------------------------------------------------------------------

void WriteCompressedStream(TStream& source, TStream& destination, std::int64_t count) {
  // A placeholder, patched with the total once every block is written.
  std::int64_t start = destination.Position();
  WriteInt32(destination, 0);
  std::vector<std::uint8_t> input(kFlxBlockArea);
  std::vector<std::uint8_t> output(kFlxBlockArea);
  std::int64_t total = 0;
  while (count > 0) {
    // A short read makes a shorter block, and a read of nothing raises.
    auto want = static_cast<std::int64_t>(std::min<std::int64_t>(count, kFlxBlockInput));
    std::int64_t got = source.Read(input.data(), want);
    if (got <= 0) {
      throw EReadError("Stream read error");
    }
    std::uint16_t length = CompressBlock(input.data(), output.data(), static_cast<std::uint16_t>(got));
    WriteInt32(destination, length);
    destination.WriteBuffer(output.data(), length);
    // The total counts each block's 4-byte length and its bytes: blocks of 100 and 40 give 148.
    total += 4 + length;
    count -= got;
  }
  std::int64_t end = destination.Position();
  destination.SetPosition(start);
  WriteInt32(destination, static_cast<std::int32_t>(total));
  destination.SetPosition(end);
}

void ReadCompressedStream(TStream& source, TStream& destination) {
  std::int64_t total = ReadInt32(source);
  // The total must fit in what the source holds before any block is read.
  CheckLength(source, total);
  std::vector<std::uint8_t> block(kFlxBlockArea);
  std::vector<std::uint8_t> output(kFlxBlockArea);
  while (total > 0) {
    if (total < 4) {
      Corrupt("total ends inside a block");
    }
    std::int64_t length = ReadInt32(source);
    // Refused before the read, so the read never overruns the block area.
    if (length < 1 || length > static_cast<std::int64_t>(kFlxMaxBlock)) {
      Corrupt("block length");
    }
    if (length + 4 > total) {
      Corrupt("total ends inside a block");
    }
    source.ReadBuffer(block.data(), length);
    std::uint16_t decoded = DecompressBlock(block.data(), output.data(), static_cast<std::size_t>(length));
    destination.WriteBuffer(output.data(), decoded);
    // Each step subtracts at most what remains, so the loop ends at exactly 0.
    total -= length + 4;
  }
}

// ---- Plain values ---------------------------------------------------------------------------------------

void WriteInt32(TStream& stream, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  // Least significant byte first.
  std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                           static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  stream.WriteBuffer(bytes, 4);
}

void WriteByte(TStream& stream, std::uint8_t value) {
  stream.WriteBuffer(&value, 1);
}

void WriteShortString(TStream& stream, const std::string& value) {
  // Cut at 255, so the length byte always matches the bytes written.
  auto length = static_cast<std::uint8_t>(std::min<std::size_t>(value.size(), 255));
  WriteByte(stream, length);
  stream.WriteBuffer(value.data(), length);
}

std::int32_t ReadInt32(TStream& stream) {
  std::uint8_t b[4];
  stream.ReadBuffer(b, 4);
  return static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                                   (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24));
}

std::uint8_t ReadByte(TStream& stream) {
  std::uint8_t value = 0;
  stream.ReadBuffer(&value, 1);
  return value;
}

std::string ReadShortString(TStream& stream) {
  std::uint8_t length = ReadByte(stream);
  std::string value(length, '\0');
  stream.ReadBuffer(value.data(), length);
  return value;
}

std::int64_t RemainingBytes(TStream& stream) {
  // 0 when the position lies beyond the end.
  return std::max<std::int64_t>(stream.Size() - stream.Position(), 0);
}

void CheckLength(TStream& stream, std::int64_t length) {
  if (length < 0 || length > RemainingBytes(stream)) {
    Corrupt("length beyond the end of the data");
  }
}
