#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/loopback.h"

namespace board::testing {
namespace {

SOCKET Raw(const Socket& socket) { return static_cast<SOCKET>(socket.Get()); }

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

Socket NewSocket() { return Socket(::socket(AF_INET, SOCK_STREAM, 0)); }

// Whether the socket can be read now (data, the end, or a reset).
bool Readable(const Socket& socket) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(Raw(socket), &readable);
  timeval none{0, 0};
  // With one socket in the set, 1 means it is readable; Winsock ignores the first argument.
  return ::select(0, &readable, nullptr, nullptr, &none) == 1;
}

// The tests' own sockets need Winsock before the first server starts it.
struct Startup {
  Startup() {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
  }
} startup;

}  // namespace

bool ConnectSocket(const Socket& client, int port) {
  const sockaddr_in address = Loopback(port);
  return ::connect(Raw(client), reinterpret_cast<const sockaddr*>(&address),
                   sizeof address) == 0;
}

int FreePort() {
  Socket probe = NewSocket();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // Binding with port 0 lets the system choose a free port, which getsockname reads back; 0 is
  // returned when the bind fails.
  if (::bind(Raw(probe), reinterpret_cast<sockaddr*>(&address),
             sizeof address) != 0) {
    return 0;
  }
  int length = sizeof address;
  ::getsockname(Raw(probe), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

bool PortTaken(int port) {
  Socket probe = NewSocket();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<u_short>(port));
  // A port counts as taken when a listener on every IPv4 address cannot bind to it or listen on
  // it.
  return ::bind(Raw(probe), reinterpret_cast<sockaddr*>(&address),
                sizeof address) != 0 ||
         ::listen(Raw(probe), 1) != 0;
}

Socket Connect(int port) {
  Socket client = NewSocket();
  if (!ConnectSocket(client, port)) return {};
  return client;
}

Socket ConnectNarrow(int port) {
  Socket client = NewSocket();
  // Asks for the smallest receive buffer before connecting, so the server's sends to this client
  // back up soon; the system may round the size up.
  const int smallest = 1;
  ::setsockopt(Raw(client), SOL_SOCKET, SO_RCVBUF,
               reinterpret_cast<const char*>(&smallest), sizeof smallest);
  if (!ConnectSocket(client, port)) return {};
  return client;
}

Text AddressOf(const Socket& client) {
  sockaddr_in address{};
  int length = sizeof address;
  ::getsockname(Raw(client), reinterpret_cast<sockaddr*>(&address), &length);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "127.0.0.1:%d",
                static_cast<int>(ntohs(address.sin_port)));
  return Text(text.data());
}

Socket ConnectIpv6(int port) {
  Socket client(::socket(AF_INET6, SOCK_STREAM, 0));
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr.s6_addr[15] = 1;  // ::1
  address.sin6_port = htons(static_cast<u_short>(port));
  if (::connect(Raw(client), reinterpret_cast<const sockaddr*>(&address),
                sizeof address) != 0) {
    return {};
  }
  return client;
}

Text Ipv6AddressOf(const Socket& client) {
  sockaddr_in6 address{};
  int length = sizeof address;
  ::getsockname(Raw(client), reinterpret_cast<sockaddr*>(&address), &length);
  return Text(("[::1]:" + std::to_string(ntohs(address.sin6_port))).c_str());
}

namespace {

template <class Address>
Socket ListenOn(int family, const Address& address, bool ipv6Only) {
  Socket listener(::socket(family, SOCK_STREAM, 0));
  const DWORD on = 1;
  // With IPV6_V6ONLY an IPv6 listener takes only IPv6, leaving the IPv4 side of the port free.
  if (ipv6Only) {
    ::setsockopt(Raw(listener), IPPROTO_IPV6, IPV6_V6ONLY,
                 reinterpret_cast<const char*>(&on), sizeof on);
  }
  if (::bind(Raw(listener), reinterpret_cast<const sockaddr*>(&address),
             sizeof address) != 0 ||
      ::listen(Raw(listener), 4) != 0) {
    return {};
  }
  return listener;
}

}  // namespace

Socket ListenIpv4Only(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<u_short>(port));
  return ListenOn(AF_INET, address, false);
}

Socket ListenIpv6Only(int port) {
  sockaddr_in6 address{};  // the address :: is all zeros
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(static_cast<u_short>(port));
  return ListenOn(AF_INET6, address, true);
}

void Write(const Socket& client, std::string_view bytes) {
  while (!bytes.empty()) {
    const int sent =
        ::send(Raw(client), bytes.data(), static_cast<int>(bytes.size()), 0);
    // A failing send ends the test here with the Winsock error; a short send loops on the rest.
    ASSERT_GT(sent, 0) << "error " << ::WSAGetLastError();
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// Windows cannot tell how much the peer has taken, so this gives loopback a
// moment, which it needs far less than.
void WaitUntilTaken(const Socket& /*client*/) {
  std::this_thread::sleep_for(milliseconds(50));
}

void Reset(Socket& client) {
  // Linger on with a zero timeout makes the close abortive, so the peer sees a reset instead of an
  // end of stream.
  const linger abortive{1, 0};
  ::setsockopt(Raw(client), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&abortive), sizeof abortive);
  client.Reset();
}

bool WaitForReadiness(const MessageServer& server, milliseconds timeout) {
  std::vector<HANDLE> handles;
  for (const Waitable waitable : server.Waitables()) {
    handles.push_back(reinterpret_cast<HANDLE>(waitable));
  }
  const DWORD woken = ::WaitForMultipleObjects(
      static_cast<DWORD>(handles.size()), handles.data(), FALSE,
      static_cast<DWORD>(timeout.count()));
  // True only when a handle was signalled; a timeout or failed wait gives a value past the last
  // index.
  return woken < WAIT_OBJECT_0 + handles.size();
}

void ReadAvailable(const Socket& client, Received& into) {
  std::array<char, 64 * 1024> chunk{};
  // Stops once nothing is ready or the stream ended, so it never blocks; recv gives 0 at an
  // orderly end and a negative value on a reset.
  while (!into.ended && Readable(client)) {
    const int got =
        ::recv(Raw(client), chunk.data(), static_cast<int>(chunk.size()), 0);
    if (got > 0) {
      into.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    } else {
      into.reset = got < 0;
      into.ended = true;
    }
  }
}

bool NothingLeftToReport(MessageServer& server) {
  // One turn of HandleReadiness, then asks again whether the server still has work.
  if (!IsAwake(server)) return true;
  server.HandleReadiness();
  return !IsAwake(server);
}

std::size_t ReceiveSome(const Socket& client, std::span<char> into, bool wait) {
  if (!wait && !Readable(client)) return 0;
  const int got =
      ::recv(Raw(client), into.data(), static_cast<int>(into.size()), 0);
  // An end of stream and an error both give 0, like no data.
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// Unlike Write, one send whose result is ignored; part or all of the bytes may not go.
void TryWrite(const Socket& client, std::string_view bytes) {
  ::send(Raw(client), bytes.data(), static_cast<int>(bytes.size()), 0);
}

// Ends only the sending side, so the server reads an end of stream while this client can still
// receive.
void EndSending(const Socket& client) { ::shutdown(Raw(client), SD_SEND); }

}  // namespace board::testing
