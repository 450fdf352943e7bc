// The block decompressor and the compressed-stream reader on arbitrary bytes (refused or decoded, never
// touching memory outside their areas), and every input compressed and read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "components/fills/flxprocsCompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 1 && size <= kFlxMaxBlock) {
    std::vector<std::uint8_t> block(data, data + size);
    std::vector<std::uint8_t> out(kFlxBlockArea);
    try {
      DecompressBlock(block.data(), out.data(), block.size());
    } catch (const FlxEStreamFormatError&) {
      // malformed blocks are refused this way
    }
  }
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    TStringStream in(bytes);
    TStringStream out;
    ReadCompressedStream(in, out);
  } catch (const EStreamError&) {
    // malformed streams are refused this way
  }
  TStringStream source(bytes);
  TStringStream packed;
  WriteCompressedStream(source, packed, static_cast<std::int64_t>(size));
  packed.SetPosition(0);
  TStringStream unpacked;
  ReadCompressedStream(packed, unpacked);
  if (unpacked.DataString() != bytes) {
    std::abort();
  }
  return 0;
}
