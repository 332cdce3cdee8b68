#include "net/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <span>
#include <utility>

#include "net/peer_address.h"

namespace board {
namespace {

// The kernel takes no more unsent bytes than this from a connection (and
// reports it writable only below it); the rest waits in the server's queue,
// where one message sent to many readers is held once. Left to itself it
// takes up to 4 MiB per connection, in small segments for a reader with a
// small window, and a crowd of slow readers then uses up the TCP memory of
// the whole machine, which stalls every connection.
constexpr int kUnsentInKernel = 64 * 1024;

// The soft limit of open descriptors, at most INT_MAX.
int OpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return INT_MAX;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > INT_MAX) {
    return INT_MAX;
  }
  return static_cast<int>(limit.rlim_cur);
}

UniqueFd OpenSpareDescriptor() {
  return UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
}

void SetOption(int socket, int level, int name, int value) {
  ::setsockopt(socket, level, name, &value, sizeof value);
}

struct OpenedListener {
  UniqueFd socket;
  ListenFailure failure = ListenFailure::kNone;
};

ListenFailure FailureOf(int error) {
  switch (error) {
    case EADDRINUSE:
      return ListenFailure::kPortInUse;
    case EACCES:
    case EPERM:
      return ListenFailure::kNotAllowed;
    case EAFNOSUPPORT:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
      return ListenFailure::kNoSockets;
    default:
      return ListenFailure::kOther;
  }
}

// Errors of an IPv6 socket that only say the system has no IPv6 to give.
bool SaysNoIpv6(int error) {
  return error == EAFNOSUPPORT || error == EADDRNOTAVAIL ||
         error == EPROTONOSUPPORT;
}

UniqueFd NewListeningSocket(int family) {
  UniqueFd listener(
      ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener.IsValid()) return {};
  // On Linux this gives the plain bind of other systems: a restart binds at
  // once over connections still in TIME_WAIT, and a move back to a port whose
  // old connections are still open binds too, while a port that another
  // socket listens on (in either family) is still refused.
  SetOption(listener.Get(), SOL_SOCKET, SO_REUSEADDR, 1);
  // Responses are written whole, so nothing is gained by holding back a
  // short tail until the previous segment is acknowledged. Accepted sockets
  // inherit the options from the listener, which saves calls per connection.
  SetOption(listener.Get(), IPPROTO_TCP, TCP_NODELAY, 1);
  SetOption(listener.Get(), IPPROTO_TCP, TCP_NOTSENT_LOWAT, kUnsentInKernel);
  return listener;
}

// 0 when the socket listens on address, else the errno of the step that
// failed.
template <class Address>
int BindAndListen(int socket, const Address& address) {
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address),
             sizeof address) != 0) {
    return errno;
  }
  // The kernel lowers the backlog to its largest allowed value.
  return ::listen(socket, INT_MAX) == 0 ? 0 : errno;
}

OpenedListener Listening(UniqueFd socket, int error) {
  if (error != 0) return {UniqueFd(), FailureOf(error)};
  return {std::move(socket), ListenFailure::kNone};
}

// One socket on [::] for both families: IPV6_V6ONLY off lets IPv4 clients in
// as ::ffff:a.b.c.d (the system's default, which an administrator may have
// changed, so it is set). Invalid where the system has no IPv6.
UniqueFd DualStackSocket() {
  UniqueFd listener = NewListeningSocket(AF_INET6);
  if (!listener.IsValid()) return {};
  const int off = 0;
  if (::setsockopt(listener.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &off,
                   sizeof off) != 0) {
    return {};
  }
  return listener;
}

OpenedListener OpenListeningSocket(std::uint16_t port) {
  if (UniqueFd both = DualStackSocket(); both.IsValid()) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    address.sin6_port = htons(port);
    const int error = BindAndListen(both.Get(), address);
    if (!SaysNoIpv6(error)) return Listening(std::move(both), error);
  }
  UniqueFd ipv4 = NewListeningSocket(AF_INET);
  if (!ipv4.IsValid()) return {UniqueFd(), FailureOf(errno)};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  const int error = BindAndListen(ipv4.Get(), address);
  return Listening(std::move(ipv4), error);
}

AcceptStatus ClassifyAcceptError(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return AcceptStatus::kNoneWaiting;
    case EMFILE:
    case ENFILE:
      return AcceptStatus::kOutOfDescriptors;
    case ECONNABORTED:
    case EINTR:
    case EPROTO:
    case EPERM:
      return AcceptStatus::kRefused;
    default:
      return AcceptStatus::kFailed;
  }
}

// The name of the peer the kernel reported; empty for a family that no
// listener of ours accepts.
Text PeerName(const sockaddr_storage& peer, socklen_t length) {
  if (peer.ss_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(peer);
    return PeerAddressText(
        std::span<const std::uint8_t, 16>(ipv6.sin6_addr.s6_addr),
        ntohs(ipv6.sin6_port), ipv6.sin6_scope_id);
  }
  if (peer.ss_family == AF_INET && length >= sizeof(sockaddr_in)) {
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(peer);
    return PeerAddressText(ntohl(ipv4.sin_addr.s_addr), ntohs(ipv4.sin_port));
  }
  return Text();
}

AcceptResult AcceptOne(int listener) {
  AcceptResult result;
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  result.socket =
      UniqueFd(::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length,
                         SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!result.socket.IsValid()) {
    result.status = ClassifyAcceptError(errno);
    return result;
  }
  result.address = PeerName(peer, length);
  if (result.address.IsEmpty()) {
    result.status = AcceptStatus::kRefused;
    result.socket.Reset();
    return result;
  }
  result.status = AcceptStatus::kAccepted;
  return result;
}

}  // namespace

// A descriptor held in reserve: with the table full, closing it makes room to
// accept and drop one waiting connection, which otherwise keeps the listener
// readable and the loop spinning.
struct Listener::Reserve {
  UniqueFd spare = OpenSpareDescriptor();
  int descriptorLimit = OpenFileLimit();

  // The kernel hands out the lowest free number, so a number this high means
  // that fewer than the reserve are left.
  bool Reached(int socket) {
    if (socket < descriptorLimit - Listener::kReservedDescriptors) return false;
    descriptorLimit = OpenFileLimit();  // it may have been raised since
    return socket >= descriptorLimit - Listener::kReservedDescriptors;
  }

  void DropOneWaiting(int listener) {
    spare.Reset();
    UniqueFd waiting(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    waiting.Reset();
    spare = OpenSpareDescriptor();
  }
};

Listener::Listener() = default;

Listener::Listener(std::uint16_t port) : reserve_(std::make_unique<Reserve>()) {
  OpenedListener opened = OpenListeningSocket(port);
  socket_ = std::move(opened.socket);
  failure_ = opened.failure;
}

Listener::~Listener() = default;
Listener::Listener(Listener&& other) noexcept = default;
Listener& Listener::operator=(Listener&& other) noexcept = default;

AcceptResult Listener::Accept() {
  AcceptResult accepted = AcceptOne(socket_.Get());
  if (accepted.status == AcceptStatus::kAccepted &&
      reserve_->Reached(accepted.socket.Get())) {
    accepted.socket.Reset();
    accepted.status = AcceptStatus::kRefused;
  } else if (accepted.status == AcceptStatus::kOutOfDescriptors &&
             reserve_->spare.IsValid()) {
    reserve_->DropOneWaiting(socket_.Get());
    accepted.status = AcceptStatus::kRefused;
  }
  return accepted;
}

void Listener::Recover() {
  if (reserve_ && !reserve_->spare.IsValid()) {
    reserve_->spare = OpenSpareDescriptor();
  }
}

}  // namespace board
