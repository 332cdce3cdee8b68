/*
 * Exercises MessageServer over loopback through its whole lifetime. The tests cover destruction
 * with responses still pending, descriptor counts after hundreds of short connections, thousands
 * of idle clients, a descriptor table filled to the soft limit, a limit left with only a few free
 * slots, and a handler that moves the listening port. Helpers count and fill entries of
 * /proc/self/fd, and DescriptorLimit lowers RLIMIT_NOFILE for the span of one scope, restoring it
 * afterwards.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "net/listener.h"
#include "net/message_server.h"
#include "tests/net/loopback.h"

namespace board::testing {
namespace {

// The count includes "." and "..", and the descriptor opendir holds, so only the difference
// between two calls means anything.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  while (dir != nullptr && ::readdir(dir) != nullptr) ++count;
  if (dir != nullptr) ::closedir(dir);
  return count;
}

int ListeningPort() {
  // Up to five tries for a kernel-picked port that is still free; 0 if none was.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = FreePort();
    if (!PortTaken(port)) return port;
  }
  return 0;
}

TEST(Lifecycle, DestructionClosesEveryConnectionWithoutLeaveEvents) {
  int leaves = 0;
  const int port = ListeningPort();
  std::vector<UniqueFd> clients;
  {
    MessageServer server;
    server.SetPort(port);
    ASSERT_TRUE(server.IsListening());
    server.Bind(MessageServer::ClientLeave, [&] { ++leaves; });
    // Three clients connect before the server runs; they wait in the listen queue until RunUntil
    // accepts them.
    for (int i = 0; i < 3; ++i) clients.push_back(Connect(port));
    ASSERT_TRUE(
        RunUntil(server, [&] { return server.Clients().Count() == 3; }));
    // One of them has a response still kept when the server goes.
    server.SendData(server.Clients().Entries()[0].address,
                    ByteSeq(std::string(8 * 1024 * 1024, 'x')));
  }
  // Destroying the server closes its connections but must not raise ClientLeave.
  EXPECT_EQ(leaves, 0);
  for (const UniqueFd& client : clients) {
    Received received;
    // The kernel still delivers what it had taken; then the stream ends.
    for (int i = 0; i < 1000 && !received.ended; ++i) {
      ReadAvailable(client, received);
      if (!received.ended) ::usleep(1000);
    }
    EXPECT_TRUE(received.ended);
  }
  // A refused connect shows the listening socket went away with the server.
  EXPECT_FALSE(Connect(port).IsValid());
}

TEST(Lifecycle, DescriptorsComeBackAfterManyConnections) {
  const int port = ListeningPort();
  MessageServer server;
  server.SetPort(port);
  ASSERT_TRUE(server.IsListening());
  server.Bind(MessageServer::DataArrival, [&] {
    server.SendData(server.GetClient(), Text("HTTP/1.1 200 OK\r\n\r\nok"));
    server.CloseAfterSend(server.GetClient());
  });
  // Taken after the listener is open, so only per-connection descriptors can make a difference.
  const int before = OpenDescriptors();
  for (int i = 0; i < 300; ++i) {
    UniqueFd client = Connect(port);
    Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(ReadToEnd(server, client).ended);
  }
  // The last connection may still be listed after its client saw the end; the count is compared
  // only once every connection is gone.
  ASSERT_TRUE(RunUntil(server, [&] { return server.Clients().Count() == 0; }));
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(Lifecycle, ThousandsOfIdleConnectionsDoNotStopService) {
  constexpr int kIdle = 2000;
  const int port = ListeningPort();
  MessageServer server;
  server.SetPort(port);
  ASSERT_TRUE(server.IsListening());
  int leaves = 0;
  server.Bind(MessageServer::ClientLeave, [&] { ++leaves; });
  server.Bind(MessageServer::DataArrival,
              [&] { server.SendData(server.GetClient(), Text("ok")); });
  std::vector<UniqueFd> idle;
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(Connect(port));
    ASSERT_TRUE(idle.back().IsValid()) << i;
    // Letting the server accept every hundred connections keeps the listen queue from filling
    // while 2000 connect.
    if (i % 100 == 0) RunFor(server, milliseconds(0));
  }
  ASSERT_TRUE(
      RunUntil(server, [&] { return server.Clients().Count() == kIdle; }));
  UniqueFd active = Connect(port);
  Write(active, "GET /chaxun HTTP/1.1\r\n\r\n");
  Received received;
  ASSERT_TRUE(RunUntil(server, [&] {
    ReadAvailable(active, received);
    return received.bytes == "ok";
  }));
  // Closing every idle client must produce exactly one ClientLeave each, leaving only the active
  // connection.
  idle.clear();
  ASSERT_TRUE(RunUntil(server, [&] { return leaves == kIdle; }));
  EXPECT_EQ(server.Clients().Count(), 1);
}

// Lowers the soft limit of open descriptors for one test.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  // Not copyable, so the saved limit is restored exactly once.
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit saved_{};
};

int HighestOpenDescriptor() {
  int highest = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  while (dir != nullptr) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    // atoi gives 0 for "." and "..", which cannot lower the maximum.
    highest = std::max(highest, std::atoi(entry->d_name));
  }
  if (dir != nullptr) ::closedir(dir);
  return highest;
}

// Opens descriptors until the limit refuses one (at most 1000).
std::vector<UniqueFd> TakeFreeDescriptors() {
  std::vector<UniqueFd> taken;
  for (int i = 0; i < 1000; ++i) {
    // open always returns the lowest free number, so the fillers are taken in ascending order.
    UniqueFd filler(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!filler.IsValid()) break;
    taken.push_back(std::move(filler));
  }
  return taken;
}

TEST(Lifecycle, AFullDescriptorTableNeitherSpinsNorStopsService) {
  const int port = ListeningPort();
  MessageServer server;
  server.SetPort(port);
  ASSERT_TRUE(server.IsListening());
  server.Bind(MessageServer::DataArrival,
              [&] { server.SendData(server.GetClient(), Text("ok")); });
  // Client sockets are made first: connecting needs no new descriptor.
  std::vector<UniqueFd> refused;
  for (int i = 0; i < 3; ++i) {
    refused.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  }
  {
    // With the soft limit one above the highest open descriptor, any accept the server tries now
    // fails for lack of a descriptor.
    DescriptorLimit limit(static_cast<rlim_t>(HighestOpenDescriptor() + 1));
    // Whatever gaps are left below the limit are filled too.
    const std::vector<UniqueFd> fillers = TakeFreeDescriptors();
    for (const UniqueFd& client : refused) {
      ASSERT_TRUE(ConnectSocket(client, port));
    }
    // Each waiting connection is taken off the queue and closed.
    for (const UniqueFd& client : refused) {
      EXPECT_TRUE(ReadToEnd(server, client).ended);
    }
    // Afterwards the readiness descriptor must not stay readable; one that did would wake the loop
    // over and over.
    RunFor(server, milliseconds(50));
    EXPECT_FALSE(IsAwake(server));
    EXPECT_EQ(server.Clients().Count(), 0);
  }
  // The limit is back once limit goes out of scope, and service has to resume.
  UniqueFd client = Connect(port);
  Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
  Received received;
  EXPECT_TRUE(RunUntil(server, [&] {
    ReadAvailable(client, received);
    return received.bytes == "ok";
  }));
}

TEST(Lifecycle, ConnectionsLeaveDescriptorsForFilesNearTheLimit) {
  MessageServer server;
  bool opened = true;
  server.Bind(MessageServer::DataArrival, [&] {
    // What a handler that reads a file needs.
    opened = UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)).IsValid();
    server.SendData(server.GetClient(), Text("ok"));
    server.CloseAfterSend(server.GetClient());
  });
  std::vector<UniqueFd> clients;
  for (int i = 0; i < 8; ++i) {
    clients.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  }
  const int port = ListeningPort();
  // Set before SetPort, so the server sees this lower limit when it starts listening.
  DescriptorLimit limit(static_cast<rlim_t>(HighestOpenDescriptor() + 64));
  server.SetPort(port);  // the server learns the limit as it listens
  ASSERT_TRUE(server.IsListening());
  // Every descriptor is taken but the top six.
  std::vector<UniqueFd> fillers = TakeFreeDescriptors();
  ASSERT_GT(fillers.size(), 6u);
  // Dropping the last six frees the six highest numbers, because the fillers were opened in
  // ascending order.
  fillers.resize(fillers.size() - 6);
  for (const UniqueFd& client : clients) {
    ASSERT_TRUE(ConnectSocket(client, port));
    RunFor(server, milliseconds(5));
  }
  const int kept = server.Clients().Count();
  // Of the six free descriptors, the server keeps Listener::kReservedDescriptors back and holds
  // connections only in the rest.
  EXPECT_EQ(kept, 6 - Listener::kReservedDescriptors);
  for (const UniqueFd& client : clients) {
    Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
  }
  int answered = 0;
  for (const UniqueFd& client : clients) {
    const Received received = ReadToEnd(server, client, milliseconds(300));
    answered += received.bytes == "ok" ? 1 : 0;
  }
  // Only connections the server kept get an answer; the others wait out the 300 ms read.
  EXPECT_EQ(answered, kept);
  // The reserve leaves the handler room to open a file.
  EXPECT_TRUE(opened);
}

TEST(Lifecycle, AHandlerMayMoveThePort) {
  const int port = ListeningPort();
  MessageServer server;
  server.SetPort(port);
  ASSERT_TRUE(server.IsListening());
  const int next = ListeningPort();
  server.Bind(MessageServer::DataArrival, [&] {
    // The port is moved from inside a handler, while the server is still dispatching.
    server.SetPort(next);
    server.SendData(server.GetClient(), Text("moved"));
  });
  UniqueFd first = Connect(port);
  UniqueFd second = Connect(port);
  Write(first, "GET / HTTP/1.1\r\n\r\n");
  Received received;
  ASSERT_TRUE(RunUntil(server, [&] {
    ReadAvailable(first, received);
    return received.bytes == "moved";
  }));
  EXPECT_TRUE(server.IsListening());
  EXPECT_TRUE(Connect(next).IsValid());
  // The second was accepted before the move and is still served.
  Write(second, "GET / HTTP/1.1\r\n\r\n");
  Received other;
  EXPECT_TRUE(RunUntil(server, [&] {
    ReadAvailable(second, other);
    return other.bytes == "moved";
  }));
}

}  // namespace
}  // namespace board::testing
