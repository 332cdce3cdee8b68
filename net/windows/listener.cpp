#include "net/listener.h"

#include <utility>

#include "net/peer_address.h"
#include "net/windows/winsock.h"

namespace board {
namespace {

void SetOption(SOCKET socket, int level, int name, int value) {
  ::setsockopt(socket, level, name, reinterpret_cast<const char*>(&value),
               sizeof value);
}

bool MakeNonBlocking(SOCKET socket) {
  u_long on = 1;
  return ::ioctlsocket(socket, FIONBIO, &on) == 0;
}

Socket OpenListeningSocket(std::uint16_t port) {
  Socket listener(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener.IsValid()) return {};
  const SOCKET socket = ToSocket(listener.Get());
  // A child process must not keep the port open after the program ends.
  ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT,
                         0);
  // Without it Windows lets another socket bind the same port with
  // SO_REUSEADDR and take some of the connections: a second copy of the
  // program, or any other program, must be refused instead.
  SetOption(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address),
             sizeof address) != 0 ||
      ::listen(socket, SOMAXCONN) != 0 || !MakeNonBlocking(socket)) {
    return {};
  }
  return listener;
}

AcceptStatus ClassifyAcceptError(int error) {
  switch (error) {
    case WSAEWOULDBLOCK:
      return AcceptStatus::kNoneWaiting;
    case WSAEMFILE:
    case WSAENOBUFS:
      return AcceptStatus::kOutOfDescriptors;
    case WSAECONNRESET:
    case WSAEINTR:
      return AcceptStatus::kRefused;
    default:
      return AcceptStatus::kFailed;
  }
}

}  // namespace

// Windows numbers no descriptors, so there is nothing to keep aside.
struct Listener::Reserve {};

Listener::Listener() = default;

Listener::Listener(std::uint16_t port) : socket_(OpenListeningSocket(port)) {}

Listener::~Listener() = default;
Listener::Listener(Listener&& other) noexcept = default;
Listener& Listener::operator=(Listener&& other) noexcept = default;

AcceptResult Listener::Accept() {
  AcceptResult result;
  sockaddr_in peer{};
  int length = sizeof peer;
  result.socket = Socket(::accept(ToSocket(socket_.Get()),
                                  reinterpret_cast<sockaddr*>(&peer), &length));
  if (!result.socket.IsValid()) {
    result.status = ClassifyAcceptError(::WSAGetLastError());
    return result;
  }
  const SOCKET socket = ToSocket(result.socket.Get());
  // It inherits the listener's event selection; most accepted sockets are
  // answered and closed at once, and would each wake the loop once more for
  // nothing. The poller selects events for those it watches.
  ::WSAEventSelect(socket, nullptr, 0);
  if (peer.sin_family != AF_INET || length < static_cast<int>(sizeof peer) ||
      !MakeNonBlocking(socket)) {
    result.socket.Reset();
    result.status = AcceptStatus::kRefused;
    return result;
  }
  // Responses are written whole, so nothing is gained by holding back a
  // short tail until the previous segment is acknowledged.
  SetOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
  SetOption(socket, SOL_SOCKET, SO_SNDBUF, kSendBufferBytes);
  result.address =
      PeerAddressText(ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port));
  result.status = AcceptStatus::kAccepted;
  return result;
}

void Listener::Recover() {}

}  // namespace board
