#pragma once

// The one place in net/ that takes in the Winsock headers, and with them
// <windows.h>, whose macros (FindText, ReplaceText …) must stay out of the
// neutral headers.

#include <winsock2.h>
#include <ws2tcpip.h>

#include "net/socket_handle.h"

namespace board {

inline SOCKET ToSocket(NativeSocket socket) {
  return static_cast<SOCKET>(socket);
}

}  // namespace board
