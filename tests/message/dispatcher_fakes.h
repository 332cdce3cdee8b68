#pragma once

// A server and a log that record what the dispatcher does with them, and the
// texts it answers with.

#include <string>
#include <vector>

#include "message/request_server.h"

namespace board::testing::dispatcher_fakes {

inline constexpr char kClient[] = "127.0.0.1:50123";
inline const std::string kPublished =
    "\xB7\xA2\xB2\xBC\xB3\xC9\xB9\xA6";  // 发布成功
inline const std::string kCleared =
    "\xC9\xBE\xB3\xFD\xB3\xC9\xB9\xA6";  // 删除成功
inline const std::string kPublishFailed =
    "\xB7\xA2\xB2\xBC\xCA\xA7\xB0\xDC";  // 发布失败
inline const std::string kClearFailed =
    "\xC9\xBE\xB3\xFD\xCA\xA7\xB0\xDC";          // 删除失败
inline const std::string kColon = " \xA3\xBA ";  // " ： "

// Records what the dispatcher does with the connection, in order.
class FakeServer : public RequestServer {
 public:
  std::string data;
  std::vector<std::string> events;

  Text GetClient() override { return kClient; }
  ByteSeq GetData() override { return ByteSeq(data); }
  bool SendData(const Text& client, const BytePieces& response) override {
    events.push_back("send " + std::string(client.View()) + " " +
                     std::string(response.Join().View()));
    return true;
  }
  void CloseAfterSend(const Text& client) override {
    events.push_back("close " + std::string(client.View()));
  }
};

class FakeLog : public RequestLog {
 public:
  std::vector<std::string> lines;
  void AppendText(const Text& text) override {
    lines.emplace_back(text.View());
  }
};

inline std::string Response(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nConnection: close\r\n"
         "Content-Type: text/plain; charset=GBK\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n";
}

}  // namespace board::testing::dispatcher_fakes
