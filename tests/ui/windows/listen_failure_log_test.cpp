// The window says in its log when its server cannot listen: on the default
// port held by another server when the window is made, and on a port held
// when 启动服务器 is pressed. Real servers hold the ports.

#include <gtest/gtest.h>

#include <string>

#include "net/message_server.h"
#include "tests/net/loopback.h"
#include "tests/support/scratch_directory.h"
#include "ui/window_commands.h"
#include "ui/windows/main_window.h"

namespace board {
namespace {

using Id = ControlId;

// "端口 " and " ： 无法监听，已被占用 \r\n" in code page 936.
std::string InUseLine(int port) {
  return "\xB6\xCB\xBF\xDA " + std::to_string(port) +
         " \xA3\xBA \xCE\xDE\xB7\xA8\xBC\xE0\xCC\xFD\xA3\xAC"
         "\xD2\xD1\xB1\xBB\xD5\xBC\xD3\xC3 \r\n";
}

class WindowsListenFailureLog : public ::testing::Test {
 protected:
  // The log page shown, so that what was logged is in the box.
  std::string LogText() {
    window_.SetCurrentPage(Id::选择夹1, 1);
    return std::string(window_.ReadText(Id::编辑框8).View());
  }

  testing::ScratchDirectory scratch_;
  MainWindow window_{MessageStore(scratch_.Inside())};
};

TEST_F(WindowsListenFailureLog, AHeldDefaultPortIsLoggedAtStart) {
  MessageServer holder;  // another copy of the program, as far as ports go
  if (!holder.IsListening()) GTEST_SKIP() << "port 19730 is in use";
  ASSERT_TRUE(window_.Build());
  EXPECT_FALSE(window_.LiveServer()->IsListening());
  EXPECT_EQ(LogText(), InUseLine(MessageServer::kDefaultPort));
}

TEST_F(WindowsListenFailureLog, StartServerOnAHeldPortLogsIt) {
  ASSERT_TRUE(window_.Build());
  MessageServer holder;
  const int held = testing::FreePort();
  holder.SetPort(held);
  ASSERT_TRUE(holder.IsListening());
  const std::string before = LogText();
  ::SetWindowTextW(window_.ControlHwnd(Id::编辑框9),
                   std::to_wstring(held).c_str());
  OnStartServerClicked(window_);
  EXPECT_FALSE(window_.LiveServer()->IsListening());
  EXPECT_EQ(LogText(), before + InUseLine(held));
}

}  // namespace
}  // namespace board
