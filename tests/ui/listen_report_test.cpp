// The log line that says the server cannot listen: at creation on a port that
// another socket holds, and after 启动服务器, with real sockets holding the
// ports.

#include "ui/listen_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "net/message_server.h"
#include "tests/net/loopback.h"
#include "ui/window.h"
#include "ui/window_commands.h"

namespace board {
namespace {

using testing::FreePort;
using testing::ListenIpv4Only;

// "端口 " and " ： 无法监听，已被占用 \r\n" in code page 936.
constexpr char kPortWord[] = "\xB6\xCB\xBF\xDA ";
constexpr char kInUseEnd[] =
    " \xA3\xBA \xCE\xDE\xB7\xA8\xBC\xE0\xCC\xFD\xA3\xAC"
    "\xD2\xD1\xB1\xBB\xD5\xBC\xD3\xC3 \r\n";

std::string InUseLine(int port) {
  return kPortWord + std::to_string(port) + kInUseEnd;
}

// The window as the commands see it: a real server, a port box that reads
// what the test typed, and a log that keeps what was added.
class LogOnlyWindow final : public Window {
 public:
  Text ReadText(ControlId box) const override {
    return box == ControlId::编辑框9 ? typed : Text();
  }
  void AppendText(ControlId box, const Text& text) override {
    if (box == ControlId::编辑框8) log += text.View();
  }
  void SetNormalPicture(ControlId, const ByteSeq&) override {}
  void SetCurrentPage(ControlId, int) override {}
  bool CloseWindow() override { return false; }
  [[noreturn]] void EndProgram(int) override { std::abort(); }
  MessageServer& Server() override { return server; }

  MessageServer server;
  Text typed;
  std::string log;
};

TEST(ListenReport, NamesThePortAndEachReasonInAFewWords) {
  EXPECT_EQ(ListenFailureLine(19730, ListenFailure::kPortInUse).View(),
            InUseLine(19730));
  // 不允许使用, 网络不可用, 原因未知: each reason its own words.
  const struct {
    ListenFailure failure;
    const char* reason;
  } cases[] = {
      {ListenFailure::kNotAllowed, "\xB2\xBB\xD4\xCA\xD0\xED\xCA\xB9\xD3\xC3"},
      {ListenFailure::kNoSockets, "\xCD\xF8\xC2\xE7\xB2\xBB\xBF\xC9\xD3\xC3"},
      {ListenFailure::kOther, "\xD4\xAD\xD2\xF2\xCE\xB4\xD6\xAA"},
  };
  for (const auto& c : cases) {
    const Text line = ListenFailureLine(80, c.failure);
    EXPECT_TRUE(line.View().starts_with(std::string(kPortWord) + "80 "));
    EXPECT_TRUE(line.View().ends_with(std::string(c.reason) + " \r\n"));
  }
}

TEST(ListenReport, ADefaultPortHeldAtCreationIsLogged) {
  const Socket holder = ListenIpv4Only(MessageServer::kDefaultPort);
  if (!holder.IsValid()) GTEST_SKIP() << "port 19730 is in use already";
  LogOnlyWindow window;
  ReportListenFailure(window);
  EXPECT_EQ(window.log, InUseLine(MessageServer::kDefaultPort));
}

TEST(ListenReport, StartServerLogsATakenPortOncePerAttempt) {
  LogOnlyWindow window;
  window.typed = Text(std::to_string(FreePort()).c_str());
  OnStartServerClicked(window);
  ASSERT_TRUE(window.server.IsListening());
  EXPECT_EQ(window.log, "") << "a port that listens is not logged";

  const int taken = FreePort();
  const Socket holder = ListenIpv4Only(taken);
  ASSERT_TRUE(holder.IsValid());
  // Only the low 16 bits reach the socket, and the line names that port.
  window.typed = Text(std::to_string(taken + 65536).c_str());
  OnStartServerClicked(window);
  EXPECT_FALSE(window.server.IsListening());
  EXPECT_EQ(window.log, InUseLine(taken));

  // The same number tries nothing, so it says nothing again.
  OnStartServerClicked(window);
  EXPECT_EQ(window.log, InUseLine(taken));
}

}  // namespace
}  // namespace board
