/*
 * Loopback socket helpers for tests that drive the program's server over real TCP on 127.0.0.1.
 * ProbePort and FreePort each open a short-lived socket and report what the kernel allowed.
 * Exchange sends one request and then reads without blocking. Between reads it turns the Qt event
 * loop through PumpUntil, so a server on the same thread can answer, until ResponseLength says a
 * whole response is there. OpenConnection keeps a socket open past the call, so a test can later
 * ask whether the server closed it. Each socket is closed by the destructor of the object that
 * owns it.
 */
#include "tests/ui/qt/loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <optional>

namespace board::testing {
namespace {

// Closes the descriptor when the test is done with it.
class Socket {
 public:
  // Opens an IPv4 stream socket that is not inherited across exec. If socket() fails, fd_ is
  // negative and every later call on it fails with an error.
  Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  // Closes only a descriptor that was actually opened.
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  // Copying is deleted so the descriptor is closed exactly once.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// Puts host and port in network byte order. Port is cast to 16 bits, so 65536 would become port 0.
sockaddr_in Address(in_addr_t host, int port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(host);
  return address;
}

bool Connect(const Socket& socket, int port) {
  const sockaddr_in address = Address(INADDR_LOOPBACK, port);
  return connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address),
                 sizeof address) == 0;
}

// The length of a whole response in received, if it is all there.
std::optional<qsizetype> ResponseLength(const QByteArray& received) {
  // Nothing can be known before the blank line that ends the head.
  const qsizetype headEnd = received.indexOf("\r\n\r\n");
  if (headEnd < 0) return std::nullopt;
  const QByteArray marker = "Content-Length: ";
  const qsizetype at = received.indexOf(marker);
  // A Content-Length that appears only in the body does not count.
  if (at < 0 || at > headEnd) return std::nullopt;
  const qsizetype lineEnd = received.indexOf("\r\n", at);
  bool ok = false;
  // Reads the digits between the marker and the end of its line. A value that is not a number
  // gives nullopt, and Exchange then keeps reading until the peer closes or time runs out.
  const qsizetype length =
      received.mid(at + marker.size(), lineEnd - at - marker.size())
          .toLongLong(&ok);
  if (!ok) return std::nullopt;
  // Head, its four-byte blank line, the body, and two more bytes for the closing CRLF. For a head
  // whose blank line starts at 40 with Content-Length 6, that is 40 + 4 + 6 + 2 = 52 bytes.
  return headEnd + 4 + length + 2;
}

}  // namespace

PortState ProbePort(int port) {
  Socket probe;
  const int yes = 1;
  // Binds the way the server does, so a port that only lingers after a closed connection counts as
  // free here too.
  setsockopt(probe.Fd(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const sockaddr_in address = Address(INADDR_ANY, port);
  if (bind(probe.Fd(), reinterpret_cast<const sockaddr*>(&address),
           sizeof address) == 0 &&
      listen(probe.Fd(), 1) == 0) {
    return PortState::Free;
  }
  // errno comes from the bind or listen that failed. EACCES means this user may not listen there;
  // every other failure is reported as Taken.
  return errno == EACCES ? PortState::NotAllowed : PortState::Taken;
}

int FreePort() {
  Socket probe;
  // Port 0 lets the kernel pick an unused port, which getsockname reads back. The socket closes on
  // return, so the port is only known to have been free a moment ago.
  const sockaddr_in address = Address(INADDR_LOOPBACK, 0);
  if (bind(probe.Fd(), reinterpret_cast<const sockaddr*>(&address),
           sizeof address) != 0) {
    // -1 when even binding to port 0 fails.
    return -1;
  }
  sockaddr_in bound = {};
  socklen_t size = sizeof bound;
  getsockname(probe.Fd(), reinterpret_cast<sockaddr*>(&bound), &size);
  return ntohs(bound.sin_port);
}

bool AcceptsConnections(int port) {
  Socket client;
  return Connect(client, port);
}

// Checks done before each turn, so a condition that already holds returns at once. Each turn
// processes events for up to 10 ms and then sleeps 1 ms. The limit is checked only between turns.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    usleep(1000);
  }
  return true;
}

QByteArray Exchange(int port, const QByteArray& request,
                    std::chrono::milliseconds limit) {
  Socket client;
  if (!Connect(client, port)) return {};
  // Non-blocking from here on, so recv inside the pump returns at once when nothing has arrived
  // and the event loop keeps running the server.
  fcntl(client.Fd(), F_SETFL, O_NONBLOCK);
  // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. A short send counts as failure and
  // gives an empty result.
  if (send(client.Fd(), request.constData(),
           static_cast<std::size_t>(request.size()),
           MSG_NOSIGNAL) != request.size()) {
    return {};
  }
  QByteArray received;
  bool ended = false;
  // The pump's result is ignored: on timeout the bytes received so far are returned.
  PumpUntil(
      [&] {
        char buffer[4096];
        const ssize_t got = recv(client.Fd(), buffer, sizeof buffer, 0);
        if (got > 0) received.append(buffer, got);
        // recv returns 0 when the server has closed the connection.
        if (got == 0) ended = true;
        const std::optional<qsizetype> whole = ResponseLength(received);
        return ended || (whole && received.size() >= *whole);
      },
      limit);
  return received;
}

// Connects at construction; the connection stays up for as long as the object lives.
OpenConnection::OpenConnection(int port)
    : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const sockaddr_in address = Address(INADDR_LOOPBACK, port);
  connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address),
                       sizeof address) == 0;
}

OpenConnection::~OpenConnection() {
  if (fd_ >= 0) close(fd_);
}

bool OpenConnection::WasClosedByPeer(std::chrono::milliseconds limit) {
  pollfd watched = {fd_, POLLIN, 0};
  // Waits up to limit for the socket to become readable. A timeout or a poll error counts as still
  // open.
  if (poll(&watched, 1, static_cast<int>(limit.count())) <= 0) return false;
  char byte;
  // Reads one byte without blocking. End of stream or a reset means the peer closed; data that
  // arrives counts as not closed.
  const ssize_t got = recv(fd_, &byte, 1, MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno == ECONNRESET);
}

}  // namespace board::testing
