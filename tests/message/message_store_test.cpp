/*
 * Tests MessageStore, which keeps one message as raw bytes in a file named kFileName joined onto a
 * folder prefix. Each test gets its own scratch directory with a store inside it. The tests cover
 * how the path is built, the state before any publish, exact round trips, truncation, clearing,
 * failure reporting, following changes made by other writers, two stores on one file, and moving a
 * store.
 */
#include "message/message_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/rename_over.h"
#include "tests/support/scratch_directory.h"
#include "text/path_encoding.h"
#include "text/run_directory.h"

namespace board {
namespace {

using namespace std::string_literals;

constexpr char kFileName[] =
    "\xB4\xE6\xB4\xA2\xCE\xC4\xB1\xBE.txt";  // 存储文本.txt

class MessageStoreTest : public ::testing::Test {
 protected:
  // Turns the store's Text path into a filesystem path for std::filesystem and ofstream.
  std::filesystem::path NativeStoreFile() const {
    return PathToNative(store_.StorePath());
  }
  std::uintmax_t StoreFileSize() const {
    return std::filesystem::file_size(NativeStoreFile());
  }

  testing::ScratchDirectory directory_;
  // Members are built in declaration order, so the directory exists before the store is made
  // inside it.
  MessageStore store_{directory_.Inside()};
};

TEST_F(MessageStoreTest, PathJoinsTheFileNameWithoutSeparator) {
  // No separator is added: "/opt/board" becomes "/opt/board" followed directly by the file name,
  // so the folder prefix must end in its own separator.
  EXPECT_EQ(MessageStore("/opt/board").StorePath().View(),
            "/opt/board"s + kFileName);
  EXPECT_EQ(MessageStore().StorePath().View(),
            std::string(RunDirectory().View()) + kFileName);
  EXPECT_EQ(store_.StorePath(), ConcatTexts({directory_.Inside(), kFileName}));
}

TEST_F(MessageStoreTest, NothingIsStoredBeforeTheFirstPublish) {
  EXPECT_TRUE(store_.ReadMessage().IsEmpty());
  // Reading an absent store gives an empty message and does not create the file.
  EXPECT_FALSE(std::filesystem::exists(NativeStoreFile()));
}

TEST_F(MessageStoreTest, PublishedBytesAreReadBackExactly) {
  ASSERT_TRUE(store_.PublishMessage(ByteSeq("\xC4\xE3\xBA\xC3"s)));
  EXPECT_EQ(store_.ReadMessage().View(), "\xC4\xE3\xBA\xC3"s);
  // Four bytes on disk show the message is written raw, with no line end or conversion added.
  EXPECT_EQ(StoreFileSize(), 4u);

  // A shorter message replaces a longer one entirely.
  ASSERT_TRUE(store_.PublishMessage(ByteSeq("abc"s)));
  EXPECT_EQ(store_.ReadMessage().View(), "abc"s);
  // The file is truncated to 3 bytes, so no tail of the older 4-byte message is left.
  EXPECT_EQ(StoreFileSize(), 3u);
}

TEST_F(MessageStoreTest, ClearAndEmptyPublishLeaveAnEmptyFile) {
  ASSERT_TRUE(store_.PublishMessage(ByteSeq("abc"s)));
  ASSERT_TRUE(store_.ClearMessage());
  EXPECT_TRUE(store_.ReadMessage().IsEmpty());
  // Clearing leaves a zero-length file rather than removing it, and an empty publish does the
  // same.
  EXPECT_EQ(StoreFileSize(), 0u);

  ASSERT_TRUE(store_.PublishMessage(ByteSeq("abc"s)));
  ASSERT_TRUE(store_.PublishMessage(ByteSeq()));
  EXPECT_TRUE(store_.ReadMessage().IsEmpty());
  EXPECT_EQ(StoreFileSize(), 0u);
}

TEST_F(MessageStoreTest, ReadsAFileWrittenByAnotherProgram) {
  // NUL, 0xFF and CR LF bytes show that reading is binary, with no text translation.
  const std::string bytes = "A\0B\xFF\x80\x81\r\n"s;
  {
    std::ofstream file(NativeStoreFile(), std::ios::binary);
    file << bytes;
  }
  EXPECT_EQ(store_.ReadMessage().View(), bytes);
}

TEST_F(MessageStoreTest, AWriteThatCannotBeMadeReportsFailure) {
  // The folder "no-such-dir/" does not exist: publish and clear report false, and reading gives an
  // empty message.
  MessageStore missing(directory_.TextOf("no-such-dir/"));
  EXPECT_FALSE(missing.PublishMessage(ByteSeq("abc"s)));
  EXPECT_FALSE(missing.ClearMessage());
  EXPECT_TRUE(missing.ReadMessage().IsEmpty());
}

// The message is served from memory between changes; whatever changes the
// file, this store or another program, is served from the next query on.
TEST_F(MessageStoreTest, QueriesFollowEveryChangeOfTheFile) {
  const std::filesystem::path file = NativeStoreFile();
  ASSERT_TRUE(store_.PublishMessage(ByteSeq("one"s)));
  ASSERT_EQ(store_.ReadMessage().View(), "one"s);
  ASSERT_EQ(store_.ReadMessage().View(), "one"s);

  // An edit from outside the store, of a different length, is served on the next read.
  std::ofstream(file, std::ios::binary) << "edited";
  EXPECT_EQ(store_.ReadMessage().View(), "edited"s);

  // Removing the file makes the next read empty.
  std::filesystem::remove(file);
  EXPECT_TRUE(store_.ReadMessage().IsEmpty());

  ASSERT_TRUE(store_.PublishMessage(ByteSeq("two"s)));
  EXPECT_EQ(store_.ReadMessage().View(), "two"s);
  ASSERT_TRUE(store_.ClearMessage());
  EXPECT_TRUE(store_.ReadMessage().IsEmpty());

  std::ofstream(directory_ / "new", std::ios::binary) << "renamed";
  // A rename over the file replaces it with a different file, which the store also has to notice.
  ASSERT_TRUE(testing::RenameOver(directory_ / "new", file));
  EXPECT_EQ(store_.ReadMessage().View(), "renamed"s);
}

// Two stores on one file, as two copies of the program in one place: each
// serves what the other wrote, though only one of them can hold the spare.
TEST_F(MessageStoreTest, TwoStoresOnOneFileServeEachOthersMessages) {
  MessageStore other(directory_.Inside());
  // The empty message in the middle checks that an empty publish is also seen by the other store.
  const std::string messages[] = {"first", "second", "", "fourth", "fifth"};
  for (std::size_t i = 0; i < std::size(messages); ++i) {
    const std::string& message = messages[i];
    // Even indexes are written by other and odd ones by store_, so each store reads what the other
    // wrote.
    MessageStore& writer = i % 2 ? store_ : other;
    MessageStore& reader = i % 2 ? other : store_;
    ASSERT_TRUE(writer.PublishMessage(ByteSeq(message)));
    EXPECT_EQ(reader.ReadMessage().View(), message);
    EXPECT_EQ(writer.ReadMessage().View(), message);
  }
}

// The store moves into the window that serves it.
TEST_F(MessageStoreTest, AMovedStoreKeepsServing) {
  ASSERT_TRUE(store_.PublishMessage(ByteSeq("kept"s)));
  ASSERT_EQ(store_.ReadMessage().View(), "kept"s);
  // The moved-to store serves the message that was read before the move, publishes, and still
  // follows an outside edit.
  MessageStore moved(std::move(store_));
  EXPECT_EQ(moved.ReadMessage().View(), "kept"s);
  ASSERT_TRUE(moved.PublishMessage(ByteSeq("moved"s)));
  std::ofstream(std::filesystem::path(PathToNative(moved.StorePath())),
                std::ios::binary)
      << "edited";
  EXPECT_EQ(moved.ReadMessage().View(), "edited"s);
}

}  // namespace
}  // namespace board
