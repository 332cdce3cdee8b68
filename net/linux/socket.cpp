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

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

SocketLibrary::SocketLibrary() : ready_(true) {
  // Every connection takes a descriptor; the soft limit (often 1,024) would
  // turn clients away long before the system has to.
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

SocketLibrary::~SocketLibrary() = default;

ReadResult ReadWaiting(NativeSocket socket, std::size_t limit, bool keepGoing,
                       std::span<unsigned char> scratch) {
  ReadResult result;
  // A recv of nothing would look like the end of the stream.
  if (scratch.empty()) {
    result.failed = true;
    return result;
  }
  std::size_t total = 0;
  while (total < limit) {
    const std::size_t want = std::min(scratch.size(), limit - total);
    const ssize_t got = ::recv(socket, scratch.data(), want, 0);
    if (got > 0) {
      const std::size_t taken = static_cast<std::size_t>(got);
      // The first piece gives the arrival its exact size; most arrivals are
      // one piece.
      if (total == 0) {
        result.bytes = ByteSeq(scratch.data(), taken);
      } else {
        result.bytes.Append(std::string_view(
            reinterpret_cast<const char*>(scratch.data()), taken));
      }
      total += taken;
      // A short read emptied the queue; later bytes are reported again.
      if (!keepGoing && taken < want) break;
    } else if (got == 0) {
      result.ended = true;
      break;
    } else if (errno != EINTR) {
      result.failed = !WouldBlock(errno);
      break;
    }
  }
  return result;
}

ReadResult DiscardWaiting(NativeSocket socket, std::size_t limit,
                          std::span<unsigned char> scratch) {
  ReadResult result;
  if (scratch.empty()) {
    result.failed = true;
    return result;
  }
  std::size_t total = 0;
  while (total < limit) {
    const ssize_t got = ::recv(socket, scratch.data(), scratch.size(), 0);
    if (got > 0) {
      total += static_cast<std::size_t>(got);
    } else if (got == 0) {
      result.ended = true;
      break;
    } else if (errno != EINTR) {
      result.failed = !WouldBlock(errno);
      break;
    }
  }
  return result;
}

SendResult SendPieces(NativeSocket socket,
                      std::span<const std::string_view> pieces,
                      bool moreToCome) {
  std::array<iovec, kMaxPiecesPerSend> vectors{};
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
  const int timeout = seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
  int ready = 0;
  do {
    ready = ::poll(&watched, 1, timeout);
  } while (ready < 0 && errno == EINTR);
  return ready == 1 && (watched.revents & POLLOUT) != 0 &&
         (watched.revents & (POLLERR | POLLHUP)) == 0;
}

bool InputWaiting(NativeSocket socket) {
  int waiting = 0;
  return ::ioctl(socket, FIONREAD, &waiting) != 0 || waiting > 0;
}

bool ShutdownSending(NativeSocket socket) {
  return ::shutdown(socket, SHUT_WR) == 0;
}

}  // namespace board
