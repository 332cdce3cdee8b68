#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/net/loopback.h"

namespace board::testing {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

}  // namespace

bool ConnectSocket(const Socket& client, int port) {
  const sockaddr_in address = Loopback(port);
  return ::connect(client.Get(), reinterpret_cast<const sockaddr*>(&address),
                   sizeof address) == 0;
}

int FreePort() {
  // The zeroed port asks the kernel to choose one. getsockname then reads back the chosen port. A
  // failed bind yields 0.
  Socket probe(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(probe.Get(), reinterpret_cast<sockaddr*>(&address),
             sizeof address) != 0) {
    return 0;
  }
  socklen_t length = sizeof address;
  ::getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

bool PortTaken(int port) {
  Socket probe(::socket(AF_INET, SOCK_STREAM, 0));
  // SO_REUSEADDR keeps a port left in TIME_WAIT from counting as taken. The port counts as taken
  // only if bind or listen fails.
  const int on = 1;
  ::setsockopt(probe.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return ::bind(probe.Get(), reinterpret_cast<sockaddr*>(&address),
                sizeof address) != 0 ||
         ::listen(probe.Get(), 1) != 0;
}

Socket Connect(int port) {
  Socket client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in address = Loopback(port);
  if (::connect(client.Get(), reinterpret_cast<const sockaddr*>(&address),
                sizeof address) != 0) {
    return {};
  }
  return client;
}

Socket ConnectNarrow(int port) {
  Socket client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // A receive buffer of 1 is raised by the kernel to its own minimum. The small window makes the
  // server's sends back up behind this reader.
  const int smallest = 1;
  ::setsockopt(client.Get(), SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
  if (!ConnectSocket(client, port)) return {};
  return client;
}

Text AddressOf(const Socket& client) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(client.Get(), reinterpret_cast<sockaddr*>(&address), &length);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "127.0.0.1:%d",
                static_cast<int>(ntohs(address.sin_port)));
  return Text(text.data());
}

Socket ConnectIpv6(int port) {
  Socket client(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  address.sin6_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(client.Get(), reinterpret_cast<const sockaddr*>(&address),
                sizeof address) != 0) {
    return {};
  }
  return client;
}

Text Ipv6AddressOf(const Socket& client) {
  sockaddr_in6 address{};
  socklen_t length = sizeof address;
  ::getsockname(client.Get(), reinterpret_cast<sockaddr*>(&address), &length);
  return Text(("[::1]:" + std::to_string(ntohs(address.sin6_port))).c_str());
}

namespace {

template <class Address>
Socket ListenOn(int family, const Address& address, bool ipv6Only) {
  Socket listener(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int on = 1;
  // IPV6_V6ONLY keeps the IPv6 listener from also taking IPv4 connections on the same port.
  if (ipv6Only) {
    ::setsockopt(listener.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  }
  if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address),
             sizeof address) != 0 ||
      ::listen(listener.Get(), 4) != 0) {
    return {};
  }
  return listener;
}

}  // namespace

Socket ListenIpv4Only(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return ListenOn(AF_INET, address, false);
}

Socket ListenIpv6Only(int port) {
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_any;
  address.sin6_port = htons(static_cast<std::uint16_t>(port));
  return ListenOn(AF_INET6, address, true);
}

void Write(const Socket& client, std::string_view bytes) {
  while (!bytes.empty()) {
    // send can take fewer bytes than asked, so the loop keeps going until the view is empty.
    // MSG_NOSIGNAL turns a closed peer into an error rather than SIGPIPE. On failure the ASSERT
    // returns from this function.
    const ssize_t sent =
        ::send(client.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ASSERT_GT(sent, 0) << "errno " << errno;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void WaitUntilTaken(const Socket& client) {
  // The loop polls SIOCOUTQ, the count of sent bytes the peer has not acknowledged, every 1 ms for
  // about 1 s. It gives up silently if the ioctl fails or time runs out.
  for (int i = 0; i < 1000; ++i) {
    int unacknowledged = 0;
    if (::ioctl(client.Get(), SIOCOUTQ, &unacknowledged) != 0) return;
    if (unacknowledged == 0) return;
    ::usleep(1000);
  }
}

void Reset(Socket& client) {
  // Lingering on with a zero timeout makes the close send a reset rather than an orderly end.
  const linger abortive{1, 0};
  ::setsockopt(client.Get(), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  client.Reset();
}

bool WaitForReadiness(const MessageServer& server, milliseconds timeout) {
  pollfd watched{static_cast<int>(server.Waitables()[0]), POLLIN, 0};
  // Both a timeout (0) and a poll error (-1) give false.
  return ::poll(&watched, 1, static_cast<int>(timeout.count())) > 0;
}

void ReadAvailable(const Socket& client, Received& into) {
  std::array<char, 64 * 1024> chunk{};
  while (!into.ended) {
    const ssize_t got =
        ::recv(client.Get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got > 0) {
      into.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      into.reset = got < 0;
      into.ended = true;
    } else {
      return;
    }
  }
}

bool NothingLeftToReport(MessageServer& server) { return !IsAwake(server); }

std::size_t ReceiveSome(const Socket& client, std::span<char> into, bool wait) {
  const ssize_t got =
      ::recv(client.Get(), into.data(), into.size(), wait ? 0 : MSG_DONTWAIT);
  // An error and an orderly end both give 0, so the caller cannot tell them apart from no data.
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void TryWrite(const Socket& client, std::string_view bytes) {
  ::send(client.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Half-closes: the server sees the end of input while this socket can still read.
void EndSending(const Socket& client) { ::shutdown(client.Get(), SHUT_WR); }

}  // namespace board::testing
