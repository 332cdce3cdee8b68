#pragma once

#include <cstdint>
#include <span>

#include "text/text.h"

namespace board {

// "a.b.c.d:port" for an IPv4 address and port in host byte order: the name
// the server gives a client. Written by hand because inet_ntop and snprintf
// cost more than the rest of accepting a connection.
Text PeerAddressText(std::uint32_t address, std::uint16_t port);

// The name of a client that came over IPv6: its 16 address bytes as they
// travel, port in host byte order, and the scope (interface) of a link-local
// peer, 0 for none. "[address]:port", with the address in the one form that
// RFC 5952 allows (lower-case hex, no leading zeros, the longest run of two
// or more zero groups, the first of equals, as "::"), and "%scope" inside the
// brackets when the scope is not 0, so that two link-local peers on different
// interfaces keep different names. An IPv4 client reaching a dual-stack
// socket comes as ::ffff:a.b.c.d and is named as over IPv4.
Text PeerAddressText(std::span<const std::uint8_t, 16> address,
                     std::uint16_t port, std::uint32_t scope);

}  // namespace board
