#include "net/peer_address.h"

#include <array>
#include <charconv>
#include <string_view>

namespace board {

Text PeerAddressText(std::uint32_t address, std::uint16_t port) {
  // "255.255.255.255:65535" is the longest; to_chars never fails here, and
  // the checks only keep every write inside the buffer for the compiler too.
  std::array<char, 24> formatted{};
  char* at = formatted.data();
  char* const end = formatted.data() + formatted.size();
  for (int shift = 24; shift >= 0; shift -= 8) {
    at = std::to_chars(at, end, (address >> shift) & 0xFFu).ptr;
    if (at != end) *at++ = shift > 0 ? '.' : ':';
  }
  at = std::to_chars(at, end, port).ptr;
  return Text(std::string_view(
      formatted.data(), static_cast<std::size_t>(at - formatted.data())));
}

}  // namespace board
