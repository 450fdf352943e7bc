// The library's block compressor beside zlib in the same run: 64 MiB each of text (licence texts),
// binaries (built programs), random bytes and repetitive data, compressed into a compressed stream and
// decompressed again, against zlib's level 1 and inflate. Prints sizes, speeds and the ratios the
// library aims at (compression at least twice as fast as zlib level 1, decompression on par with inflate).
// Each side is timed three times and its fastest run counts.
//
//   bench_fills_compress [MIB]      (default 64)
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "components/fills/flxprocsCompress.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files of a folder, concatenated (and repeated) up to size bytes.
std::string FromFolder(const std::string& folder, std::size_t size, std::size_t maxFile) {
  std::string out;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.file_size() <= maxFile) {
      files.push_back(ReadFile(entry.path()));
    }
  }
  while (out.size() < size && !files.empty()) {
    for (const std::string& f : files) {
      out += f;
      if (out.size() >= size) {
        break;
      }
    }
  }
  out.resize(size);
  return out;
}

std::string Random(std::size_t size) {
  std::mt19937_64 random(1);
  std::string out(size, '\0');
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint64_t v = random();
    std::memcpy(&out[i], &v, 8);
  }
  return out;
}

std::string Repetitive(std::size_t size) {
  std::string out;
  out.reserve(size);
  for (int i = 0; out.size() < size; ++i) {
    out += std::string(static_cast<std::size_t>(i % 61 + 1), static_cast<char>('a' + i % 7));
    out += "record " + std::to_string(i % 100) + ";";
  }
  out.resize(size);
  return out;
}

struct Result {
  std::size_t size = 0;
  double compress = 0;
  double decompress = 0;
};

Result Ours(const std::string& data) {
  Result r;
  TStringStream source(data);
  TMemoryStream packed;
  packed.SetSize(static_cast<std::int64_t>(data.size() + data.size() / 1000 + 64));
  packed.SetPosition(0);
  auto start = Clock::now();
  WriteCompressedStream(source, packed, static_cast<std::int64_t>(data.size()));
  r.compress = Seconds(start);
  r.size = static_cast<std::size_t>(packed.Position());
  packed.SetSize(static_cast<std::int64_t>(r.size));
  packed.SetPosition(0);
  TMemoryStream unpacked;
  unpacked.SetSize(static_cast<std::int64_t>(data.size()));
  unpacked.SetPosition(0);
  start = Clock::now();
  ReadCompressedStream(packed, unpacked);
  r.decompress = Seconds(start);
  if (unpacked.Size() != static_cast<std::int64_t>(data.size()) ||
      std::memcmp(unpacked.Memory(), data.data(), data.size()) != 0) {
    std::fprintf(stderr, "round trip failed\n");
    std::exit(1);
  }
  return r;
}

Result Zlib(const std::string& data) {
  Result r;
  uLongf bound = compressBound(data.size());
  std::vector<Bytef> packed(bound);
  auto start = Clock::now();
  if (compress2(packed.data(), &bound, reinterpret_cast<const Bytef*>(data.data()), data.size(), 1) != Z_OK) {
    std::exit(1);
  }
  r.compress = Seconds(start);
  r.size = bound;
  std::vector<Bytef> unpacked(data.size());
  uLongf length = data.size();
  start = Clock::now();
  if (uncompress(unpacked.data(), &length, packed.data(), bound) != Z_OK || length != data.size()) {
    std::exit(1);
  }
  r.decompress = Seconds(start);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t mib = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 64;
  std::size_t size = mib << 20;
  struct Kind {
    const char* name;
    std::string data;
  };
  std::vector<Kind> kinds = {{"text", FromFolder("/usr/share/common-licenses", size, 1 << 20)},
                             {"binary", FromFolder("/usr/bin", size, 8 << 20)},
                             {"random", Random(size)},
                             {"repetitive", Repetitive(size)}};
  std::printf("%-11s %12s %12s %9s %9s %9s %9s %8s %8s\n", "data", "ours bytes", "zlib1 bytes", "ours c/s",
              "zlib1 c/s", "ours d/s", "inflate", "c ratio", "d ratio");
  // Each side runs three times and keeps its fastest times: on a machine shared with other work a single
  // run of either side may be slowed and would tell about the machine rather than the compressors.
  auto best = [](const std::function<Result()>& run) {
    Result r = run();
    for (int i = 1; i < 3; ++i) {
      const Result again = run();
      r.compress = std::min(r.compress, again.compress);
      r.decompress = std::min(r.decompress, again.decompress);
    }
    return r;
  };
  for (const Kind& k : kinds) {
    Result ours = best([&] { return Ours(k.data); });
    Result zlib = best([&] { return Zlib(k.data); });
    double mb = static_cast<double>(k.data.size()) / (1 << 20);
    std::printf("%-11s %12zu %12zu %7.0f M %7.0f M %7.0f M %7.0f M %7.2fx %7.2fx\n", k.name, ours.size,
                zlib.size, mb / ours.compress, mb / zlib.compress, mb / ours.decompress, mb / zlib.decompress,
                zlib.compress / ours.compress, zlib.decompress / ours.decompress);
  }
  std::printf(
      "(speeds in MiB/s; c ratio = zlib level 1 time / ours, target >= 2; d ratio = inflate time / ours,"
      " target >= 1)\n");
  return 0;
}
