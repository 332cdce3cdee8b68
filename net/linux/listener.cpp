#include "net/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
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

UniqueFd OpenListeningSocket(std::uint16_t port) {
  UniqueFd listener(
      ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener.IsValid()) return {};
  // On Linux this gives the plain bind of other systems: a restart binds at
  // once over connections still in TIME_WAIT, while a port that another
  // socket listens on is still refused.
  SetOption(listener.Get(), SOL_SOCKET, SO_REUSEADDR, 1);
  // Responses are written whole, so nothing is gained by holding back a
  // short tail until the previous segment is acknowledged. Accepted sockets
  // inherit the options from the listener, which saves calls per connection.
  SetOption(listener.Get(), IPPROTO_TCP, TCP_NODELAY, 1);
  SetOption(listener.Get(), IPPROTO_TCP, TCP_NOTSENT_LOWAT, kUnsentInKernel);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address),
             sizeof address) != 0) {
    return {};
  }
  // The kernel lowers the backlog to its largest allowed value.
  if (::listen(listener.Get(), INT_MAX) != 0) return {};
  return listener;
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

AcceptResult AcceptOne(int listener) {
  AcceptResult result;
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  result.socket =
      UniqueFd(::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length,
                         SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!result.socket.IsValid()) {
    result.status = ClassifyAcceptError(errno);
    return result;
  }
  if (peer.sin_family != AF_INET || length < sizeof peer) {
    result.status = AcceptStatus::kRefused;
    result.socket.Reset();
    return result;
  }
  result.address =
      PeerAddressText(ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port));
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

Listener::Listener(std::uint16_t port)
    : socket_(OpenListeningSocket(port)),
      reserve_(std::make_unique<Reserve>()) {}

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
