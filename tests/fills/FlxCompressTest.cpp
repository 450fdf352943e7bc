// The block compressor and its compressed stream: exact blocks for each edge case of the format, round
// trips of text, binaries, random and repetitive data, and corrupt input refused.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "components/fills/flxprocsCompress.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the input into a zero-filled buffer of kFlxBlockArea bytes, so the input must fit in that
// buffer. It passes the input length as 16 bits and trims the output to the length that
// CompressBlock returns.
Bytes Compress(const std::string& input) {
  Bytes in(kFlxBlockArea);
  std::copy(input.begin(), input.end(), in.begin());
  Bytes out(kFlxBlockArea);
  std::uint16_t length = CompressBlock(in.data(), out.data(), static_cast<std::uint16_t>(input.size()));
  out.resize(length);
  return out;
}

// The whole block is decoded into a kFlxBlockArea buffer, and only the first `length` bytes, as
// DecompressBlock reports them, are returned.
std::string Decompress(const Bytes& block) {
  Bytes out(kFlxBlockArea);
  std::uint16_t length = DecompressBlock(block.data(), out.data(), block.size());
  return std::string(out.begin(), out.begin() + length);
}

// Formats bytes as uppercase pairs separated by single spaces, for example {0x40, 0x0F} becomes
// "40 0F", which is the form of the expected blocks.
std::string Hex(const Bytes& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) {
      out += ' ';
    }
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Builds `count` runs of 16 equal letters, starting at 'a'; Runs(2) is sixteen 'a' followed by
// sixteen 'b'.
std::string Runs(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += std::string(16, static_cast<char>('a' + i));
  }
  return s;
}

TEST(FlxCompress, BlocksOfTheEdgeCases) {
  struct Case {
    const char* what;
    std::string input;
    std::string block;  // the expected block, in hexadecimal
  };
  // With 4092 'q' bytes the second "xyz" starts at 3 + 4092 = 4095, the largest distance a copy
  // can reach. One more 'q' moves it to 4096, so it must be written out literally.
  const std::string q4092(4092, 'q');
  const Case cases[] = {
      {"a run of 16", std::string(16, 'A'), "40 80 00 00 00 00 41"},
      {"15 equal bytes: a literal and a copy at distance 1", std::string(15, 'A'), "40 40 00 41 00 1B"},
      {"a run of 4095", std::string(4095, 'B'), "40 80 00 00 0F EF 42"},
      {"4096 equal bytes: the longest run and a literal", std::string(4096, 'B'), "40 80 00 00 0F EF 42 42"},
      {"a copy at distance 4095", "xyz" + q4092 + "xyz", "40 18 00 78 79 7A 00 0F EC 71 FF F0"},
      {"no copy at distance 4096", "xyz" + q4092 + "q" + "xyz", "40 10 00 78 79 7A 00 0F ED 71 78 79 7A"},
      {"compressed to exactly n bytes: kept", "aaaaaa", "40 40 00 61 00 12"},
      {"compressed to n + 1: stored", "aaaaa", "80 61 61 61 61 61"},
      {"no gain: stored", "abc", "80 61 62 63"},
      {"empty: stored", "", "80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each block is checked byte for byte and then decoded back to its input.
    Bytes block = Compress(c.input);
    EXPECT_EQ(Hex(block), c.block);
    EXPECT_EQ(Decompress(block), c.input);
  }
}

TEST(FlxCompress, SixteenItemsShareOneControlWordASeventeenthStartsAnother) {
  std::string expected16 = "40 FF FF";
  for (int i = 0; i < 16; ++i) {
    expected16 += " 00 00 00 " + Hex(Bytes{static_cast<std::uint8_t>('a' + i)});
  }
  EXPECT_EQ(Hex(Compress(Runs(16))), expected16) << "no trailing control word";
  // The seventeenth run needs a new control word, which comes before its item.
  std::string expected17 = expected16 + " 80 00 00 00 00 " + Hex(Bytes{'a' + 16});
  EXPECT_EQ(Hex(Compress(Runs(17))), expected17);
  EXPECT_EQ(Decompress(Compress(Runs(17))), Runs(17));
}

// ---- Streams ----

std::string WriteStream(const std::string& data) {
  // Compresses the whole string and returns the stream: a 32-bit total, then a 32-bit length
  // before each block.
  TStringStream source(data);
  TStringStream out;
  WriteCompressedStream(source, out, static_cast<std::int64_t>(data.size()));
  return out.DataString();
}

std::string ReadStream(const std::string& stream) {
  TStringStream in(stream);
  TStringStream out;
  ReadCompressedStream(in, out);
  // The reader must stop exactly at the end of the compressed data and not read beyond it.
  EXPECT_EQ(in.Position(), in.Size()) << "the whole stream is read";
  return out.DataString();
}

std::int32_t Int32At(const std::string& s, std::size_t at) {
  // Each char is cast to uint8_t first, so a byte of 0x80 or more is not sign-extended before the
  // shifts.
  return static_cast<std::int32_t>(static_cast<std::uint8_t>(s[at]) |
                                   static_cast<std::uint8_t>(s[at + 1]) << 8 |
                                   static_cast<std::uint8_t>(s[at + 2]) << 16 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24);
}

TEST(FlxCompress, StreamsOfBlocks) {
  EXPECT_EQ(WriteStream(""), std::string(4, '\0')) << "an empty source is the total 0";
  // The total of 0 alone decodes to nothing.
  EXPECT_EQ(ReadStream(std::string(4, '\0')), "");

  std::string text;
  for (int i = 0; text.size() < 65000; ++i) {
    text += "line " + std::to_string(i) + " of a text that repeats itself\r\n";
  }
  // 65000 bytes do not fit in one block, so they split into 32782 input bytes in the first block
  // and 32218 in the second.
  text.resize(65000);
  std::string stream = WriteStream(text);
  std::int32_t first = Int32At(stream, 4);
  // The second block's length field follows the first length field (at 4) and the first block's
  // bytes.
  std::int32_t second = Int32At(stream, 8 + static_cast<std::size_t>(first));
  // The total counts everything after itself: two length fields (8 bytes) and the two blocks. The
  // stream is therefore 4 bytes longer than the total, as the next line checks.
  EXPECT_EQ(Int32At(stream, 0), 8 + first + second) << "two blocks";
  EXPECT_EQ(stream.size(), 12u + first + second);
  Bytes block1(stream.begin() + 8, stream.begin() + 8 + first);
  Bytes block2(stream.begin() + 12 + first, stream.end());
  EXPECT_EQ(Decompress(block1).size(), 32782u);
  EXPECT_EQ(Decompress(block2).size(), 32218u);
  EXPECT_EQ(ReadStream(stream), text);

  // The stream is appended where the destination stands, and the destination's end is kept.
  TStringStream source("abcabcabcabc");
  TStringStream out("prefix");
  // Writing starts at the current position after "prefix", and reading must start at offset 6.
  out.Seek(0, soFromEnd);
  WriteCompressedStream(source, out, 12);
  EXPECT_EQ(out.DataString().substr(0, 6), "prefix");
  EXPECT_EQ(out.Position(), out.Size());
  TStringStream back(out.DataString());
  back.SetPosition(6);
  TStringStream decoded;
  ReadCompressedStream(back, decoded);
  EXPECT_EQ(decoded.DataString(), "abcabcabcabc");

  TStringStream shortSource("abc");
  TStringStream sink;
  // The source holds 3 bytes while 10 are requested, so the writer's read fails.
  EXPECT_THROW(WriteCompressedStream(shortSource, sink, 10), EReadError) << "a source that ends early";
}

TEST(FlxCompress, RoundTrips) {
  // A fixed seed makes the noise the same on every run.
  std::mt19937 random(17);
  std::string noise(300000, '\0');
  for (char& c : noise) {
    c = static_cast<char>(random());
  }
  std::string repetitive;
  for (int i = 0; i < 5000; ++i) {
    // Runs of 1 to 37 copies of one of five letters, each followed by "xyzxyz", give both long
    // runs and short copies.
    repetitive +=
        std::string(static_cast<std::size_t>(i % 37 + 1), static_cast<char>('A' + i % 5)) + "xyzxyz";
  }
  struct Case {
    const char* what;
    std::string data;
  };
  const Case cases[] = {
      {"licence text", testsupport::ReadFile("/usr/share/common-licenses/GPL-3")},
      {"a built program", testsupport::ReadFile("/proc/self/exe").substr(0, 1 << 20)},
      {"random bytes", noise},
      {"repetitive", repetitive},
      {"one byte", "z"},
      {"exactly one block", std::string(kFlxBlockInput, 'k')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.data.empty());
    std::string stream = WriteStream(c.data);
    EXPECT_EQ(ReadStream(stream), c.data);
    if (std::string(c.what) == "random bytes") {
      // Random data cannot shrink, so each block is stored. The bound allows 5 extra bytes per
      // block (the flag and the 4-byte length) for one more block than whole blocks fit, plus the
      // 4-byte total.
      EXPECT_LE(stream.size(), c.data.size() + (c.data.size() / kFlxBlockInput + 1) * 5 + 4)
          << "random data is stored: one flag and one length per block";
    }
  }
}

TEST(FlxCompress, CorruptInputIsRefused) {
  struct Case {
    const char* what;
    std::string stream;
  };
  // Encodes a value as 4 little-endian bytes, the inverse of Int32At, so the corrupt streams can
  // be built by hand.
  auto i32 = [](std::int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
      s[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    }
    return s;
  };
  // Nine runs of 4095 make 36855 bytes, which is more than one block may decode to.
  std::string tooManyRuns = "\x40\xFF\x80";  // nine runs of 4095
  for (int i = 0; i < 9; ++i) {
    tooManyRuns += std::string("\x00\x0F\xEF\x41", 4);
  }
  // A flag byte followed by 32782 'x' bytes forms the longest stored block the reader accepts; it
  // is used at the end of this test.
  std::string stored(32783, 'x');
  stored[0] = '\x80';
  const Case cases[] = {
      {"a stored length above 32783", i32(32788) + i32(32784) + std::string(32784, 'x')},
      {"a block length of 0", i32(4) + i32(0)},
      {"a negative block length", i32(8) + i32(-4) + "abcd"},
      {"a copy before the start of the output", i32(9) + i32(5) + std::string("\x40\x80\x00\x00\x50", 5)},
      {"more than 32782 bytes from a block", i32(4 + static_cast<std::int32_t>(tooManyRuns.size())) +
                                                 i32(static_cast<std::int32_t>(tooManyRuns.size())) +
                                                 tooManyRuns},
      {"a copy cut by the block's end", i32(9) + i32(5) + std::string("\x40\x40\x00\x41\x00", 5)},
      {"a run cut by the block's end", i32(10) + i32(6) + std::string("\x40\x80\x00\x00\x00\x00", 6)},
      {"a control word cut",
       i32(24) + i32(20) + std::string("\x40\x00\x00", 3) + std::string(16, 'a') + "\x80"},
      {"a total that ends inside a block", i32(10) + i32(8) +
                                               std::string("\x80"
                                                           "abcdefg",
                                                           8)},
      {"a total beyond the data", i32(1000) + i32(4) +
                                      "\x80"
                                      "abc"},
      {"a negative total", i32(-8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStringStream in(c.stream);
    TStringStream out;
    // Every case must fail with the library's own format error instead of reading or writing out
    // of bounds.
    EXPECT_THROW(ReadCompressedStream(in, out), FlxEStreamFormatError);
  }
  // The total promises a block of 8 bytes, but only 3 bytes follow its length field.
  TStringStream truncated(i32(12) + i32(8) +
                          "\x80"
                          "ab");
  TStringStream out;
  EXPECT_THROW(ReadCompressedStream(truncated, out), EStreamError) << "a block cut by the end of the stream";
  // The total is 4 for the length field plus the 32783-byte block.
  std::string full = i32(4 + 32783) + i32(32783) + stored;
  EXPECT_EQ(ReadStream(full), std::string(32782, 'x')) << "the longest stored block is taken";
}

TEST(FlxCompress, PlainValues) {
  TStringStream s;
  // -2 is written as FE FF FF FF.
  WriteInt32(s, -2);
  WriteByte(s, 0xAB);
  // A short string is one length byte followed by its characters, so "hello" becomes 05 followed
  // by the five letters.
  WriteShortString(s, "hello");
  WriteShortString(s, std::string(300, 'L'));
  EXPECT_EQ(s.DataString().substr(0, 11), std::string("\xFE\xFF\xFF\xFF\xAB\x05hello", 11));
  s.SetPosition(0);
  EXPECT_EQ(ReadInt32(s), -2);
  EXPECT_EQ(ReadByte(s), 0xAB);
  EXPECT_EQ(ReadShortString(s), "hello");
  EXPECT_EQ(ReadShortString(s), std::string(255, 'L')) << "short strings hold 255 characters";
  // Only 255 of the 300 characters were written, so the stream ends there and one more byte cannot
  // be read.
  EXPECT_THROW(ReadByte(s), EReadError);
}

}  // namespace
