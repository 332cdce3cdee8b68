// The store on Windows: other programs that hold or replace its file, and a
// file name that does not depend on the system's ANSI code page (the suite
// runs under code page 936 and under 1252).

#include "message/message_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "message/request_dispatcher.h"
#include "tests/message/dispatcher_fakes.h"
#include "tests/support/rename_over.h"
#include "tests/support/scratch_directory.h"

namespace board {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace testing::dispatcher_fakes;
using testing::Plant;

class WindowsStoreTest : public ::testing::Test {
 protected:
  fs::path StoreFile() const {
    return directory_.Path() / L"\u5B58\u50A8\u6587\u672C.txt";  // 存储文本.txt
  }
  std::string Query() { return std::string(store_.ReadMessage().View()); }

  testing::ScratchDirectory directory_;
  MessageStore store_{directory_.Inside()};
};

TEST_F(WindowsStoreTest, FileIsNamedInUnicodeWhateverTheCodePage) {
  ASSERT_TRUE(store_.PublishMessage(ByteSeq("\xC4\xE3\xBA\xC3"s)));
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(directory_.Path())) {
    names.push_back(entry.path().filename().native());
  }
  EXPECT_EQ(names, std::vector<std::wstring>{L"\u5B58\u50A8\u6587\u672C.txt"});
  EXPECT_EQ(Query(), "\xC4\xE3\xBA\xC3");
}

// Another program holds the store open, sharing nothing: the publish is
// answered as failed, and the old message is still served afterwards.
TEST_F(WindowsStoreTest, PublishWhileAnotherProgramHoldsTheStoreFails) {
  ASSERT_TRUE(store_.PublishMessage(ByteSeq("old"s)));
  FakeServer server;
  FakeLog log;
  RequestDispatcher dispatcher(server, log, store_);
  HANDLE other = ::CreateFileW(StoreFile().c_str(), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  server.data = "GET /fabu=new HTTP/1.1\r\n\r\n";
  dispatcher.OnServerDataArrival();
  ::CloseHandle(other);

  ASSERT_FALSE(server.events.empty());
  EXPECT_EQ(server.events[0],
            "send "s + kClient + " " + Response(kPublishFailed));
  EXPECT_EQ(log.lines, std::vector<std::string>{kClient + kColon +
                                                kPublishFailed + " \r\n"});
  EXPECT_EQ(Query(), "old");
}

TEST_F(WindowsStoreTest, QueriesServeWhatAnotherProgramPutInPlace) {
  ASSERT_TRUE(store_.PublishMessage(ByteSeq("one"s)));
  ASSERT_EQ(Query(), "one");
  ASSERT_EQ(Query(), "one");

  Plant(directory_ / "fresh", "two");
  ASSERT_TRUE(testing::RenameOver(directory_ / "fresh", StoreFile()));
  EXPECT_EQ(Query(), "two");

  Plant(StoreFile(), "six");  // the same length, at once
  EXPECT_EQ(Query(), "six");

  fs::remove(StoreFile());
  EXPECT_EQ(Query(), "");
}

}  // namespace
}  // namespace board
