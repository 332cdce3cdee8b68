#include "net/peer_address.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace board {
namespace {

struct AddressCase {
  std::uint32_t address;
  std::uint16_t port;
  const char* text;
};

TEST(PeerAddress, IsDottedDecimalColonPortWithoutLeadingZeros) {
  const AddressCase cases[] = {
      {0x7F000001, 54321, "127.0.0.1:54321"},
      {0x00000000, 0, "0.0.0.0:0"},
      {0xFFFFFFFF, 65535, "255.255.255.255:65535"},
      {0x0A000A01, 80, "10.0.10.1:80"},
      {0xC0A86407, 8, "192.168.100.7:8"},
      {0x01020304, 1000, "1.2.3.4:1000"},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(PeerAddressText(c.address, c.port), Text(c.text)) << c.text;
  }
}

struct Ipv6Case {
  std::array<std::uint8_t, 16> address;
  std::uint16_t port;
  std::uint32_t scope;
  const char* text;
};

TEST(PeerAddress, Ipv6IsBracketedInItsOneCanonicalForm) {
  const Ipv6Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       54321,
       0,
       "[::1]:54321"},
      {{}, 0, 0, "[::]:0"},
      // Lower-case hex without leading zeros, the longest zero run shortened.
      {{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0xBC, 0x00},
       80,
       0,
       "[2001:db8::a:bc00]:80"},
      // Of two equal runs the first goes; a single zero group stays "0".
      {{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},
       1,
       0,
       "[2001:db8::1:0:0:1]:1"},
      {{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
       1,
       0,
       "[2001:db8:0:1:1:1:1:1]:1"},
      // The longer run wins even when it comes second.
      {{0x20, 0x01, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
       2,
       0,
       "[2001:0:0:1::1]:2"},
      {{0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x11, 0x22, 0xFF, 0xFE, 0x33, 0x44,
        0x55},
       65535,
       3,
       "[fe80::211:22ff:fe33:4455%3]:65535"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF},
       65535,
       4294967295u,
       "[ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff%4294967295]:65535"},
      // An IPv4 client of a dual-stack socket keeps its IPv4 name.
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1},
       40000,
       0,
       "127.0.0.1:40000"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0},
       7,
       0,
       "0.0.0.0:7"},
      // Only ::ffff:0:0/96 is IPv4: neighbours of it are IPv6 addresses.
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE, 127, 0, 0, 1},
       9,
       0,
       "[::fffe:7f00:1]:9"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 127, 0, 0, 1},
       9,
       0,
       "[::1:ffff:7f00:1]:9"},
  };
  for (const Ipv6Case& c : cases) {
    EXPECT_EQ(PeerAddressText(std::span<const std::uint8_t, 16>(c.address),
                              c.port, c.scope),
              Text(c.text))
        << c.text;
  }
}

}  // namespace
}  // namespace board
