#pragma once

#include <cstdint>

#include "text/text.h"

namespace board {

// "a.b.c.d:port" for an IPv4 address and port in host byte order: the name
// the server gives a client. Written by hand because inet_ntop and snprintf
// cost more than the rest of accepting a connection.
Text PeerAddressText(std::uint32_t address, std::uint16_t port);

}  // namespace board
