#pragma once

// The one place in net/ that takes in the Winsock headers, and with them
// <windows.h>, whose macros (FindText, ReplaceText …) must stay out of the
// neutral headers.

#include <winsock2.h>
#include <ws2tcpip.h>

#include "net/socket_handle.h"

namespace board {

// What Windows may hold of a connection's output that the peer has not yet
// acknowledged: each accepted socket's SO_SNDBUF, and the most one send is
// offered, since a send may be taken whole while less than SO_SNDBUF is
// buffered. The rest waits in the server's queue, where one message sent to
// many readers is held once. Setting SO_SNDBUF turns off Windows' dynamic
// send buffering for the socket (setsockopt, Microsoft's Winsock reference),
// which would otherwise let the buffer grow to the ideal send backlog of a
// fast link; a loopback or LAN reader is served at full speed all the same.
inline constexpr int kSendBufferBytes = 64 * 1024;

inline SOCKET ToSocket(NativeSocket socket) {
  return static_cast<SOCKET>(socket);
}

}  // namespace board
