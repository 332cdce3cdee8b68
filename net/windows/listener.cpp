#include "net/listener.h"

#include <cstdint>
#include <span>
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

struct OpenedListener {
  Socket socket;
  ListenFailure failure = ListenFailure::kNone;
};

ListenFailure FailureOf(int error) {
  switch (error) {
    case WSAEADDRINUSE:
      return ListenFailure::kPortInUse;
    // A wildcard bind without options meets no other socket with it (see
    // below): the port lies in a range the system keeps for itself, or a
    // policy forbids it.
    case WSAEACCES:
      return ListenFailure::kNotAllowed;
    case WSAEAFNOSUPPORT:
    case WSAEMFILE:
    case WSAENOBUFS:
    case WSAENETDOWN:
    case WSANOTINITIALISED:
      return ListenFailure::kNoSockets;
    default:
      return ListenFailure::kOther;
  }
}

// Errors of an IPv6 socket that only say the system has no IPv6 to give.
bool SaysNoIpv6(int error) {
  return error == WSAEAFNOSUPPORT || error == WSAEADDRNOTAVAIL ||
         error == WSAEPROTONOSUPPORT || error == WSAEINVAL ||
         error == WSAENOPROTOOPT;
}

// The port is bound with no sharing option at all, neither SO_REUSEADDR nor
// SO_EXCLUSIVEADDRUSE. Microsoft's "Using SO_REUSEADDR and
// SO_EXCLUSIVEADDRUSE" (Winsock) and the table in "Sharing Transport
// Addresses" (Winsock Kernel) say what that gives on every Windows since
// Server 2003, so on all this program runs on ("enhanced socket security"):
// - another socket that binds the wildcard address on the port fails, with
//   WSAEADDRINUSE without options (a second copy of this program) and with
//   WSAEACCES when it asks for SO_REUSEADDR: nothing takes the port over;
// - only a socket of the same user that binds one specific address passes
//   the check, an exception kept for old programs.
// SO_EXCLUSIVEADDRUSE would refuse that exception too, but the same document
// warns that a port bound with it cannot be bound again while connections
// accepted on it are still active, even after the sockets are closed, for as
// long as the transport keeps them; a server that closes first leaves every
// answered connection with the transport in TIME_WAIT for minutes. A restart
// right after serving, or a move back to a port whose clients are still
// connected, would find the port refused. Without the option that rule does
// not apply, and both listen at once. Wine's sockets are Linux sockets,
// whose bind follows Linux's rules, so Wine shows neither rule.
Socket NewListeningSocket(int family) {
  Socket listener(::socket(family, SOCK_STREAM, IPPROTO_TCP));
  if (!listener.IsValid()) return {};
  // A child process must not keep the port open after the program ends.
  ::SetHandleInformation(reinterpret_cast<HANDLE>(ToSocket(listener.Get())),
                         HANDLE_FLAG_INHERIT, 0);
  return listener;
}

// 0 when the socket listens on address, without blocking, else the Winsock
// error of the step that failed.
template <class Address>
int BindAndListen(SOCKET socket, const Address& address) {
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address),
             sizeof address) != 0 ||
      ::listen(socket, SOMAXCONN) != 0 || !MakeNonBlocking(socket)) {
    return ::WSAGetLastError();
  }
  return 0;
}

OpenedListener Listening(Socket socket, int error) {
  if (error != 0) return {Socket(), FailureOf(error)};
  return {std::move(socket), ListenFailure::kNone};
}

// One socket on [::] for both families. Windows makes IPv6 sockets IPv6-only
// unless IPV6_V6ONLY is turned off before the bind ("Dual-Stack Sockets for
// IPv6 Winsock Applications", Windows Vista and later); IPv4 clients then come
// as ::ffff:a.b.c.d, and the bind opens the port in both stacks, failing when
// either has it in use. Invalid where the system has no IPv6.
Socket DualStackSocket() {
  Socket listener = NewListeningSocket(AF_INET6);
  if (!listener.IsValid()) return {};
  const DWORD off = 0;
  if (::setsockopt(ToSocket(listener.Get()), IPPROTO_IPV6, IPV6_V6ONLY,
                   reinterpret_cast<const char*>(&off), sizeof off) != 0) {
    return {};
  }
  return listener;
}

OpenedListener OpenListeningSocket(std::uint16_t port) {
  if (Socket both = DualStackSocket(); both.IsValid()) {
    sockaddr_in6 address{};  // the address :: is all zeros
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    const int error = BindAndListen(ToSocket(both.Get()), address);
    if (!SaysNoIpv6(error)) return Listening(std::move(both), error);
  }
  Socket ipv4 = NewListeningSocket(AF_INET);
  if (!ipv4.IsValid()) return {Socket(), FailureOf(::WSAGetLastError())};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  const int error = BindAndListen(ToSocket(ipv4.Get()), address);
  return Listening(std::move(ipv4), error);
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

// The name of the peer Winsock reported; empty for a family that no
// listener of ours accepts.
Text PeerName(const sockaddr_storage& peer, int length) {
  if (peer.ss_family == AF_INET6 &&
      length >= static_cast<int>(sizeof(sockaddr_in6))) {
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(peer);
    return PeerAddressText(
        std::span<const std::uint8_t, 16>(
            reinterpret_cast<const std::uint8_t*>(ipv6.sin6_addr.s6_addr), 16),
        ntohs(ipv6.sin6_port), ipv6.sin6_scope_id);
  }
  if (peer.ss_family == AF_INET &&
      length >= static_cast<int>(sizeof(sockaddr_in))) {
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(peer);
    return PeerAddressText(ntohl(ipv4.sin_addr.s_addr), ntohs(ipv4.sin_port));
  }
  return Text();
}

}  // namespace

// Windows numbers no descriptors, so there is nothing to keep aside.
struct Listener::Reserve {};

Listener::Listener() = default;

Listener::Listener(std::uint16_t port) {
  OpenedListener opened = OpenListeningSocket(port);
  socket_ = std::move(opened.socket);
  failure_ = opened.failure;
}

Listener::~Listener() = default;
Listener::Listener(Listener&& other) noexcept = default;
Listener& Listener::operator=(Listener&& other) noexcept = default;

AcceptResult Listener::Accept() {
  AcceptResult result;
  sockaddr_storage peer{};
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
  result.address = PeerName(peer, length);
  if (result.address.IsEmpty() || !MakeNonBlocking(socket)) {
    result.socket.Reset();
    result.status = AcceptStatus::kRefused;
    return result;
  }
  // Responses are written whole, so nothing is gained by holding back a
  // short tail until the previous segment is acknowledged.
  SetOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
  result.status = AcceptStatus::kAccepted;
  return result;
}

void Listener::Recover() {}

}  // namespace board
