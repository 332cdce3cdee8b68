// What the share modes of Windows mean for the store: another opener keeps a
// write from replacing it, and keeps writers' spares to themselves.

#include "text/whole_file_writer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "tests/text/windows/child_program.h"
#include "text/files.h"
#include "text/windows/unique_file_handle.h"

namespace board {
namespace {

namespace fs = std::filesystem;
using testing::OnDisk;
using testing::Plant;
using testing::ScratchDirectory;

UniqueFileHandle OpenedBy(const fs::path& file, DWORD access, DWORD share) {
  return UniqueFileHandle(::CreateFileW(file.c_str(), access, share, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
}

// One writer for a file named "store", kept across writes as the message
// store keeps it.
class WindowsWriterTest : public ::testing::Test {
 protected:
  bool Write(std::string_view content) {
    const ByteSeq bytes(content);
    return writer_.Write({&bytes, 1});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDirectory dir_;
  fs::path store_ = dir_ / "store";
  fs::path spare_ = dir_ / ".store.spare";
  WholeFileWriter writer_{dir_.TextOf("store")};
};

TEST_F(WindowsWriterTest, EachWriteLeavesTheStoreAlone) {
  Plant(store_, "the message before");
  for (const std::string& message :
       {std::string("first"), std::string(), std::string(100000, 'L'),
        std::string("x")}) {
    ASSERT_TRUE(Write(message));
    EXPECT_EQ(OnDisk(store_), message);
    EXPECT_EQ(Names(), std::vector<std::string>{"store"});
  }
}

// Whatever another opener lets others do, the store it holds open is not
// replaced; once it lets go, the next write goes through.
TEST_F(WindowsWriterTest, StoreHeldOpenByAnotherOpenerStaysAsItWas) {
  ASSERT_TRUE(Write("old"));
  for (const DWORD share :
       {DWORD{0}, DWORD{FILE_SHARE_READ},
        DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    SCOPED_TRACE(share);
    UniqueFileHandle other = OpenedBy(store_, GENERIC_READ, share);
    ASSERT_TRUE(other.IsValid());
    EXPECT_FALSE(Write("new"));
    other.Close();
    EXPECT_EQ(OnDisk(store_), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"store"});
  }
  EXPECT_TRUE(Write("new"));
  EXPECT_EQ(OnDisk(store_), "new");
}

// A spare that another opener holds is not written through; the write fails
// and the store keeps its message.
TEST_F(WindowsWriterTest, SpareHeldByAnotherOpenerIsNotWrittenThrough) {
  ASSERT_TRUE(Write("old"));
  Plant(spare_, "someone else's");
  UniqueFileHandle other = OpenedBy(spare_, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(other.IsValid());
  EXPECT_FALSE(Write("new"));
  other.Close();
  EXPECT_EQ(OnDisk(store_), "old");
  EXPECT_EQ(OnDisk(spare_), "someone else's");
  // Left behind with nobody holding it, a spare is simply taken.
  EXPECT_TRUE(Write("new"));
  EXPECT_EQ(OnDisk(store_), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"store"});
}

TEST_F(WindowsWriterTest, ReadOnlyStoreIsNotReplaced) {
  ASSERT_TRUE(Write("old"));
  ASSERT_TRUE(::SetFileAttributesW(store_.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(Write("new"));
  EXPECT_EQ(OnDisk(store_), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"store"});
  ::SetFileAttributesW(store_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Reading shares reading only: it fails while another opener writes, and
// goes through while another one reads.
TEST_F(WindowsWriterTest, ReadingSharesOnlyReading) {
  ASSERT_TRUE(Write("held"));
  const Text path = dir_.TextOf("store");
  {
    const UniqueFileHandle reader =
        OpenedBy(store_, GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(ReadWholeFile(path), ByteSeq(std::string_view("held")));
  }
  {
    const UniqueFileHandle writer =
        OpenedBy(store_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.IsValid());
    EXPECT_TRUE(ReadWholeFile(path).IsEmpty());
  }
  EXPECT_EQ(ReadWholeFile(path), ByteSeq(std::string_view("held")));
}

// A writer killed at any moment leaves the old or the new message, never a
// part of one; what it left of a spare is no obstacle to the next writer.
TEST_F(WindowsWriterTest, KilledWriterLeavesAWholeMessage) {
  const std::string first(1 << 16, 'a');
  const std::string second((1 << 16) + 123, 'b');
  ASSERT_TRUE(Write(first));
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    testing::RunningChild writer(
        testing::BesideThisProgram(L"whole_file_writer_loop.exe"),
        store_.native());
    ASSERT_TRUE(writer.Started());
    ::Sleep(std::uniform_int_distribution<DWORD>(20, 200)(random));
    writer.Kill();
    const std::string stored = OnDisk(store_);
    ASSERT_TRUE(stored == first || stored == second) << "round " << round;
  }
  EXPECT_TRUE(Write("after"));
  EXPECT_EQ(OnDisk(store_), "after");
  EXPECT_EQ(Names(), std::vector<std::string>{"store"});
}

}  // namespace
}  // namespace board
