// epoll-floor PORT ANSWER_FILE: the least a server on this machine can do for
// a query, as the floor the program's CPU per query is held against. One
// thread, one epoll set; every connection is read until its request's blank
// line, answered with the file's bytes in one send and closed, as the
// program answers a query, but with nothing else: no window, no log, no
// parsing, no store. The listener's TCP_NODELAY is inherited by the accepted
// connections, and a request is read right after accept, so most
// connections never enter the epoll set, as with the program.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

int Fail(const char* what) {
  std::perror(what);
  return 1;
}

int Listen(int port) {
  const int fd =
      ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 4096) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class Floor {
 public:
  Floor(int listener, std::string answer)
      : listener_(listener), answer_(std::move(answer)) {}

  int Run() {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return Fail("epoll_create1");
    Watch(listener_);
    epoll_event events[64];
    for (;;) {
      const int ready = ::epoll_wait(epoll_, events, 64, -1);
      if (ready < 0 && errno != EINTR) return Fail("epoll_wait");
      for (int i = 0; i < ready; ++i) {
        const int fd = events[i].data.fd;
        if (fd == listener_) {
          AcceptAll();
        } else {
          Read(fd);
        }
      }
    }
  }

 private:
  void Watch(int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
  }

  void AcceptAll() {
    for (;;) {
      const int fd =
          ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      // Most requests are there already: answered without epoll.
      if (!Read(fd)) Watch(fd);
    }
  }

  // True when the connection is done with (answered or gone). A request
  // that comes whole in its first read is answered without a copy.
  bool Read(int fd) {
    char buffer[4096];
    auto held = requests_.find(fd);
    for (;;) {
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
      if (got <= 0) {  // closed or failed before its request was whole
        Close(fd);
        return true;
      }
      const std::string_view part(buffer, static_cast<std::size_t>(got));
      if (held == requests_.end()) {
        if (part.find("\r\n\r\n") != std::string_view::npos) break;
        held = requests_.emplace(fd, std::string()).first;
      }
      held->second.append(part);
      if (held->second.find("\r\n\r\n") != std::string::npos) break;
    }
    ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    Close(fd);
    return true;
  }

  void Close(int fd) {
    requests_.erase(fd);
    ::close(fd);  // leaves the epoll set with it
  }

  int listener_;
  int epoll_ = -1;
  std::string answer_;
  std::unordered_map<int, std::string> requests_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: epoll-floor PORT ANSWER_FILE\n");
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  std::string answer{std::istreambuf_iterator<char>(file), {}};
  if (!file.good() && !file.eof()) return Fail(argv[2]);
  const int listener = Listen(std::atoi(argv[1]));
  if (listener < 0) return Fail("listen");
  return Floor(listener, std::move(answer)).Run();
}
