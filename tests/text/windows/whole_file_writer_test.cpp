// What the share modes of Windows mean for the store: another opener that
// stays keeps a write from replacing it, one that lets go soon is waited for,
// and writers keep their spares to themselves.

#include "text/whole_file_writer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <string_view>
#include <thread>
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

// Another program's handle on a file, opened on a thread of its own with
// the given sharing, as a virus scanner or an indexer opens a file just
// written, and closed after holdMs or when let go.
class Holder {
 public:
  Holder(const fs::path& file, DWORD share, DWORD holdMs)
      : thread_([this, file, share, holdMs] {
          UniqueFileHandle held = OpenedBy(file, GENERIC_READ, share);
          opened_.set_value(held.IsValid());
          letGo_.wait_for(std::chrono::milliseconds(holdMs));
        }) {}
  ~Holder() {
    letGoPromise_.set_value();
    thread_.join();
  }
  // Waits until the file is open; false when it could not be opened.
  bool Opened() { return opened_.get_future().get(); }

 private:
  std::promise<bool> opened_;
  std::promise<void> letGoPromise_;
  std::shared_future<void> letGo_ = letGoPromise_.get_future().share();
  std::thread thread_;
};

struct Sharing {
  const char* name;
  DWORD share;
};

constexpr Sharing kSharings[] = {
    {"nothing", 0},
    {"read", FILE_SHARE_READ},
    {"read, write and delete",
     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
};

// A holder that lets go within a few hundred milliseconds is waited for,
// whatever it shares: the write goes through, and leaves no spare.
TEST_F(WindowsWriterTest, StoreHeldBrieflyByAnotherOpenerIsRiddenOut) {
  ASSERT_TRUE(Write("old"));
  for (const Sharing& sharing : kSharings) {
    SCOPED_TRACE(sharing.name);
    Holder holder(store_, sharing.share, 150);
    ASSERT_TRUE(holder.Opened());
    EXPECT_TRUE(Write(sharing.name));
    EXPECT_EQ(OnDisk(store_), sharing.name);
    EXPECT_EQ(Names(), std::vector<std::string>{"store"});
  }
}

// A holder that stays is given up on within about half a second. One that
// shares no delete access keeps the store as it was; one that does may see
// it replaced under it (where a rename with POSIX semantics is offered), but
// never half-written, and the result says which. No spare is left behind.
TEST_F(WindowsWriterTest, StoreHeldOpenByAnotherOpenerIsGivenUpOnInTime) {
  ASSERT_TRUE(Write("old"));
  for (const Sharing& sharing : kSharings) {
    SCOPED_TRACE(sharing.name);
    bool written = false;
    {
      Holder holder(store_, sharing.share, 8000);
      ASSERT_TRUE(holder.Opened());
      const ULONGLONG start = ::GetTickCount64();
      written = Write("new");
      EXPECT_LT(::GetTickCount64() - start, 1500u);
    }  // let go
    if ((sharing.share & FILE_SHARE_DELETE) == 0) {
      EXPECT_FALSE(written);
    }
    EXPECT_EQ(OnDisk(store_), written ? "new" : "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"store"});
    ASSERT_TRUE(Write("old"));
  }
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
