// Byte-order conversions, kept apart from the system headers that define the same names as macros.
#include <bit>

#include "platform/net/WinSock.h"

namespace plat {

namespace {

constexpr std::uint16_t Swap16(std::uint16_t v) {
  return static_cast<std::uint16_t>((v << 8) | (v >> 8));
}

constexpr std::uint32_t Swap32(std::uint32_t v) {
  return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

}  // namespace

std::uint16_t htons(std::uint16_t v) {
  return kLittleEndian ? Swap16(v) : v;
}
std::uint16_t ntohs(std::uint16_t v) {
  return kLittleEndian ? Swap16(v) : v;
}
std::uint32_t htonl(std::uint32_t v) {
  return kLittleEndian ? Swap32(v) : v;
}
std::uint32_t ntohl(std::uint32_t v) {
  return kLittleEndian ? Swap32(v) : v;
}

}  // namespace plat
