/*
 * Implements the socket layer on Linux descriptors: a one-shot receive, a gathered non-blocking
 * send, a bounded wait for writability, a check for pending input and a write shutdown. The calls
 * that loop retry on EINTR. SocketLibrary's constructor only raises the open-file soft limit to
 * the hard limit. EAGAIN and EWOULDBLOCK map to "nothing yet" or "partial", and other errors map
 * to "failed".
 */
#include "net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

namespace board {
namespace {

// Both values are checked because POSIX lets them differ.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

SocketLibrary::SocketLibrary() : ready_(true) {
  // Every connection takes a descriptor; the soft limit (often 1,024) would
  // turn clients away long before the system has to.
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // Already at the hard limit there is nothing to raise; a failing getrlimit or setrlimit is
  // ignored and ready_ stays true.
  if (limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

SocketLibrary::~SocketLibrary() = default;

ReceiveResult ReceiveOnce(NativeSocket socket, std::span<unsigned char> into) {
  for (;;) {
    const ssize_t got = ::recv(socket, into.data(), into.size(), 0);
    if (got > 0) return {ReceiveStatus::kBytes, static_cast<std::size_t>(got)};
    // recv returns 0 for an orderly shutdown, and also for an empty into, so callers pass a
    // non-empty span.
    if (got == 0) return {ReceiveStatus::kEnded, 0};
    if (errno == EINTR) continue;
    return {
        WouldBlock(errno) ? ReceiveStatus::kNothing : ReceiveStatus::kFailed,
        0};
  }
}

SendResult SendPieces(NativeSocket socket,
                      std::span<const std::string_view> pieces,
                      bool moreToCome) {
  std::array<iovec, kMaxPiecesPerSend> vectors{};
  // At most kMaxPiecesPerSend pieces go in one call; any pieces beyond that make the result
  // kPartial even when every byte offered was sent.
  const std::size_t count = std::min(pieces.size(), vectors.size());
  std::size_t wanted = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // sendmsg only reads through iov_base.
    vectors[i].iov_base = const_cast<char*>(pieces[i].data());
    vectors[i].iov_len = pieces[i].size();
    wanted += pieces[i].size();
  }
  msghdr message{};
  message.msg_iov = vectors.data();
  message.msg_iovlen = count;
  SendResult result;
  ssize_t sent = -1;
  do {
    sent = ::sendmsg(socket, &message,
                     MSG_NOSIGNAL | MSG_DONTWAIT | (moreToCome ? MSG_MORE : 0));
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    result.status =
        WouldBlock(errno) ? SendStatus::kPartial : SendStatus::kFailed;
    return result;
  }
  result.sent = static_cast<std::size_t>(sent);
  // With pieces of 10, 20 and 30 bytes, a send of 60 gives kAll, and a send of 45 gives kPartial
  // with sent 45.
  result.status = result.sent == wanted && count == pieces.size()
                      ? SendStatus::kAll
                      : SendStatus::kPartial;
  return result;
}

void PushHeldBytes(NativeSocket socket) {
  // Setting TCP_NODELAY (on already, inherited from the listener) pushes out
  // what the kernel holds.
  const int on = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool WaitWritable(NativeSocket socket, int seconds) {
  pollfd watched{socket, POLLOUT, 0};
  // For example, 3 seconds becomes 3000 ms, and any value that would overflow an int is clamped to
  // INT_MAX. A negative seconds gives a negative timeout, which poll takes as no limit.
  const int timeout = seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
  int ready = 0;
  do {
    ready = ::poll(&watched, 1, timeout);
  } while (ready < 0 && errno == EINTR);
  // A timeout returns 0, and a socket with an error or a hang-up counts as not writable.
  return ready == 1 && (watched.revents & POLLOUT) != 0 &&
         (watched.revents & (POLLERR | POLLHUP)) == 0;
}

bool InputWaiting(NativeSocket socket) {
  int waiting = 0;
  // A failing ioctl counts as input waiting, just as a positive byte count does.
  return ::ioctl(socket, FIONREAD, &waiting) != 0 || waiting > 0;
}

bool ShutdownSending(NativeSocket socket) {
  // SHUT_WR sends the end of the stream to the peer while this side can still read.
  return ::shutdown(socket, SHUT_WR) == 0;
}

}  // namespace board
