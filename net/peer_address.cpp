#include "net/peer_address.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace board {
namespace {

constexpr int kGroups = 8;

// "::ffff:0:0/96" holds the IPv4 addresses of IPv4 peers of an IPv6 socket.
bool IsMappedIpv4(std::span<const std::uint8_t, 16> address) {
  return std::all_of(address.begin(), address.begin() + 10,
                     [](std::uint8_t byte) { return byte == 0; }) &&
         address[10] == 0xFF && address[11] == 0xFF;
}

// The first of the longest runs of zero groups: [begin, end), empty when no
// run of two or more exists (a single zero group stays "0").
std::pair<int, int> LongestZeroRun(
    const std::array<unsigned, kGroups>& groups) {
  std::pair<int, int> best{0, 0};
  for (int begin = 0; begin < kGroups;) {
    int end = begin;
    while (end < kGroups && groups[end] == 0) ++end;
    if (end - begin > best.second - best.first) best = {begin, end};
    begin = end == begin ? begin + 1 : end;
  }
  if (best.second - best.first < 2) best = {0, 0};
  return best;
}

// Writes a name into a buffer long enough for the longest; to_chars never
// fails here, and the checks only keep every write inside the buffer for the
// compiler too.
class NameWriter {
 public:
  void Put(char c) {
    if (at_ != End()) *at_++ = c;
  }
  void Number(std::uint32_t value, int base = 10) {
    at_ = std::to_chars(at_, End(), value, base).ptr;
  }
  Text Written() const {
    return Text(std::string_view(
        buffer_.data(), static_cast<std::size_t>(at_ - buffer_.data())));
  }

 private:
  char* End() { return buffer_.data() + buffer_.size(); }

  // "[ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff%4294967295]:65535", 58.
  std::array<char, 64> buffer_{};
  char* at_ = buffer_.data();
};

}  // namespace

Text PeerAddressText(std::uint32_t address, std::uint16_t port) {
  NameWriter name;
  for (int shift = 24; shift >= 0; shift -= 8) {
    name.Number((address >> shift) & 0xFFu);
    name.Put(shift > 0 ? '.' : ':');
  }
  name.Number(port);
  return name.Written();
}

Text PeerAddressText(std::span<const std::uint8_t, 16> address,
                     std::uint16_t port, std::uint32_t scope) {
  if (IsMappedIpv4(address)) {
    return PeerAddressText(static_cast<std::uint32_t>(address[12]) << 24 |
                               static_cast<std::uint32_t>(address[13]) << 16 |
                               static_cast<std::uint32_t>(address[14]) << 8 |
                               address[15],
                           port);
  }
  std::array<unsigned, kGroups> groups{};
  for (int i = 0; i < kGroups; ++i) {
    groups[i] = static_cast<unsigned>(address[2 * i]) << 8 | address[2 * i + 1];
  }
  const auto [runBegin, runEnd] = LongestZeroRun(groups);
  NameWriter name;
  name.Put('[');
  for (int i = 0; i < kGroups; ++i) {
    if (i == runBegin && runEnd > runBegin) {
      name.Put(':');
      name.Put(':');
      i = runEnd - 1;
    } else {
      if (i > 0 && i != runEnd) name.Put(':');
      name.Number(groups[i], 16);
    }
  }
  if (scope != 0) {
    name.Put('%');
    name.Number(scope);
  }
  name.Put(']');
  name.Put(':');
  name.Number(port);
  return name.Written();
}

}  // namespace board
