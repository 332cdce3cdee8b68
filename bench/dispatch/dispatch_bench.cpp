// Time per request of the request dispatcher alone: a query, a publish and a
// clear as the benchmark's client sends them, answered against a store in a
// temporary directory, with the server and the log reduced to counters. The
// sockets and the window are left out, so what remains is the parsing, the
// store and the building of the response.
//
//   dispatch-bench [requests per kind]

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "message/message_store.h"
#include "message/request_dispatcher.h"
#include "text/byte_seq.h"

namespace board {
namespace {

class CountingServer : public RequestServer {
 public:
  ByteSeq request;
  std::size_t sentBytes = 0;

  Text GetClient() override { return Text("127.0.0.1:54321"); }
  ByteSeq GetData() override { return request; }
  bool SendData(const Text&, const BytePieces& data) override {
    sentBytes += data.Size();
    return true;
  }
  void CloseAfterSend(const Text&) override {}
};

class CountingLog : public RequestLog {
 public:
  std::size_t loggedBytes = 0;
  void AppendText(const Text& text) override { loggedBytes += text.Length(); }
};

ByteSeq RequestFor(const std::string& target) {
  const std::string request = "GET " + target +
                              " HTTP/1.1\r\nHost: 127.0.0.1:19730\r\n"
                              "Connection: close\r\n\r\n";
  ByteSeq bytes;
  bytes.Resize(request.size());
  std::copy(request.begin(), request.end(), bytes.MutableData());
  return bytes;
}

double Seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

double NanosPerRequest(RequestDispatcher& dispatcher, CountingServer& server,
                       const std::string& target, int requests) {
  server.request = RequestFor(target);
  const double start = Seconds();
  for (int i = 0; i < requests; ++i) dispatcher.OnServerDataArrival();
  return (Seconds() - start) * 1e9 / requests;
}

}  // namespace
}  // namespace board

int main(int argc, char** argv) {
  const int requests = argc > 1 ? std::atoi(argv[1]) : 200000;
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() /
      ("dispatch-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  {
    board::CountingServer server;
    board::CountingLog log;
    board::MessageStore store(board::Text((directory / "").c_str()));
    board::RequestDispatcher dispatcher(server, log, store);
    const double publish =
        board::NanosPerRequest(dispatcher, server, "/fabu=abcd", requests);
    const double query =
        board::NanosPerRequest(dispatcher, server, "/chaxun", requests);
    const double clear =
        board::NanosPerRequest(dispatcher, server, "/shanchu", requests);
    std::printf(
        "%d requests each: query %.0f ns, publish %.0f ns, clear %.0f "
        "ns per request (%zu bytes sent, %zu logged)\n",
        requests, query, publish, clear, server.sentBytes, log.loggedBytes);
  }
  std::filesystem::remove_all(directory);
  return 0;
}
