// The line ends of text-mode transfers on arbitrary bytes: the first byte chooses where the data is cut
// into chunks, the rest is the data. Whatever the bytes and the cuts, each converter stays within its
// output bound and gives the same bytes as on the whole data; the local text goes out and comes back as it
// was whenever it holds no CR LF of its own (which goes out as it is and comes back as LF).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "network/tcp/TextLineEnds.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

template <typename Converter>
std::string Converted(const std::string& data, std::size_t chunk, std::size_t bound) {
  Converter converter;
  std::string out;
  std::vector<char> buffer(bound * (chunk > 0 ? chunk : 1) + 1);
  for (std::size_t at = 0; at < data.size(); at += chunk) {
    const std::size_t length = std::min(chunk, data.size() - at);
    const std::size_t n = converter.Convert(data.data() + at, length, buffer.data());
    Check(n <= bound * length + 1);
    out.append(buffer.data(), n);
  }
  if constexpr (requires { converter.Finish(buffer.data()); }) {
    out.append(buffer.data(), converter.Finish(buffer.data()));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t chunk = data[0] % 16 + 1;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string wire = Converted<TextToWire>(text, text.size() + 1, 2);
  Check(Converted<TextToWire>(text, chunk, 2) == wire);
  const std::string local = Converted<TextFromWire>(text, text.size() + 1, 1);
  Check(Converted<TextFromWire>(text, chunk, 1) == local);
  Check(local.size() <= text.size());
  if (text.find("\r\n") == std::string::npos) {
    Check(Converted<TextFromWire>(wire, chunk, 1) == text);
  }
  return 0;
}
