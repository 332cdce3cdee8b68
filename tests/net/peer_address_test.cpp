#include "net/peer_address.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace board
