#include "text/cached_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "tests/support/scratch_directory.h"
#include "tests/text/linux/child_process.h"

namespace board {
namespace {

namespace fs = std::filesystem;
using testing::InChildProcess;
using testing::OnDisk;
using testing::Plant;
using testing::ScratchDirectory;

std::string AsString(const ByteSeq& bytes) { return std::string(bytes.View()); }

// A file named "store" in a fresh directory, read through one CachedFile.
class CachedFileTest : public ::testing::Test {
 protected:
  std::string Read() { return AsString(cache_.Read()); }

  ScratchDirectory dir_;
  fs::path store_ = dir_ / "store";
  CachedFile cache_{dir_.TextOf("store")};
};

struct OutsideChange {
  const char* name;
  // Done before the first read, so that only the change itself can tell.
  std::function<void(const fs::path& dir)> prepare;
  std::function<void(const fs::path& dir)> change;
  const char* expected;
};

void Nothing(const fs::path&) {}

void WriteThrough(const fs::path& file, const char* content) {
  // No O_TRUNC: the bytes are overwritten and the length is set, as two
  // separate changes of one open file.
  const int fd = ::open(file.c_str(), O_WRONLY);
  if (fd < 0) ::_exit(1);
  const auto length = static_cast<off_t>(std::strlen(content));
  const bool done = ::pwrite(fd, content, std::strlen(content), 0) == length &&
                    ::ftruncate(fd, length) == 0;
  ::close(fd);
  if (!done) ::_exit(1);
}

const OutsideChange kOutsideChanges[] = {
    {"written_in_place", Nothing,
     [](const fs::path& dir) { WriteThrough(dir / "store", "new"); }, "new"},
    {"renamed_over", Nothing,
     [](const fs::path& dir) {
       Plant(dir / "fresh", "renamed");
       fs::rename(dir / "fresh", dir / "store");
     },
     "renamed"},
    {"deleted", Nothing, [](const fs::path& dir) { fs::remove(dir / "store"); },
     ""},
    {"truncated", Nothing,
     [](const fs::path& dir) { fs::resize_file(dir / "store", 1); }, "o"},
    // The directory hears nothing of a write through a name elsewhere.
    {"written_through_a_link_in_another_directory",
     [](const fs::path& dir) {
       fs::create_directory(dir / "elsewhere");
       fs::create_hard_link(dir / "store", dir / "elsewhere" / "link");
     },
     [](const fs::path& dir) {
       WriteThrough(dir / "elsewhere" / "link", "linked");
     },
     "linked"},
    {"replaced_by_a_directory", Nothing,
     [](const fs::path& dir) {
       fs::remove(dir / "store");
       fs::create_directory(dir / "store");
     },
     ""},
};

class OutsideChangeTest : public CachedFileTest,
                          public ::testing::WithParamInterface<OutsideChange> {
};

TEST_P(OutsideChangeTest, IsSeenByTheNextRead) {
  Plant(store_, "old");
  GetParam().prepare(dir_.Path());
  ASSERT_EQ(Read(), "old");
  ASSERT_EQ(Read(), "old");
  const fs::path dir = dir_.Path();
  ASSERT_TRUE(InChildProcess([&] {
    GetParam().change(dir);
    return 0;
  }));
  EXPECT_EQ(Read(), GetParam().expected);
  EXPECT_EQ(Read(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutsideChangeTest, ::testing::ValuesIn(kOutsideChanges),
    [](const ::testing::TestParamInfo<OutsideChange>& info) {
      return std::string(info.param.name);
    });

// A descriptor opened before the content was kept still changes it, from
// this very process.
TEST_F(CachedFileTest, SeesAWriteThroughADescriptorOpenedBefore) {
  Plant(store_, "abc");
  const int fd = ::open(store_.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Read(), "abc");
  ASSERT_EQ(::pwrite(fd, "x", 1, 1), 1);
  EXPECT_EQ(Read(), "axc");
  ::close(fd);
}

TEST_F(CachedFileTest, SeesTheLastOfSeveralChangesBetweenTwoReads) {
  EXPECT_EQ(Read(), "");
  Plant(store_, "one");
  Plant(dir_ / "fresh", "two");
  fs::rename(dir_ / "fresh", store_);
  fs::remove(store_);
  Plant(store_, "four");
  EXPECT_EQ(Read(), "four");
  Plant(store_, "five");
  EXPECT_EQ(Read(), "five");
}

int MaxQueuedNotices() {
  int count = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> count;
  return count;
}

// Notices about other files come first, alternating so that the kernel cannot
// merge them: more than one read of notices holds, and then more than the
// queue holds, so that the store's own notice is dropped and only the
// overflow tells.
TEST_F(CachedFileTest, SeesAChangeBehindManyOtherNoticesOrAnOverflow) {
  for (const int others : {2000, MaxQueuedNotices() + 100}) {
    SCOPED_TRACE(others);
    Plant(store_, "before");
    ASSERT_EQ(Read(), "before");
    const int a = ::open((dir_ / "a").c_str(), O_WRONLY | O_CREAT, 0644);
    const int b = ::open((dir_ / "b").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    for (int i = 0; i < others; ++i) {
      ASSERT_EQ(::pwrite(i % 2 ? a : b, "x", 1, 0), 1);
    }
    ::close(a);
    ::close(b);
    Plant(store_, "after");
    EXPECT_EQ(Read(), "after");
  }
}

// A writer's lock makes the read fail; taking the lock off sends no notice,
// so a failure that was kept would stay.
TEST_F(CachedFileTest, AFailedReadIsNotKept) {
  Plant(store_, "one");
  ASSERT_EQ(Read(), "one");
  const int writer = ::open(store_.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  ASSERT_EQ(::pwrite(writer, "two", 3, 0), 3);
  EXPECT_EQ(Read(), "");
  EXPECT_EQ(Read(), "");
  ASSERT_EQ(::flock(writer, LOCK_UN), 0);
  EXPECT_EQ(Read(), "two");
  ::close(writer);
}

// Root reads whatever the permissions say, so the reading process gives up
// root first.
TEST(CachedFilePermissionTest, AFileMadeUnreadableIsNoLongerServed) {
  EXPECT_TRUE(InChildProcess([] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return 10;
    }
    ScratchDirectory dir;
    if (dir.Path().empty()) return 11;
    Plant(dir / "store", "one");
    CachedFile cache(dir.TextOf("store"));
    if (cache.Read().View() != "one") return 12;
    if (::chmod((dir / "store").c_str(), 0) != 0) return 13;
    if (!cache.Read().IsEmpty()) return 14;
    if (::chmod((dir / "store").c_str(), 0644) != 0) return 15;
    if (cache.Read().View() != "one") return 16;
    return 0;
  }));
}

// The watch follows the directory by its path: once it is renamed away, what
// the path leads to is read, and a directory made again under the path is
// watched in its turn.
TEST_F(CachedFileTest, DirectoryRenamedAwayIsNoticed) {
  const fs::path moved = dir_.Path().string() + "-moved";
  Plant(store_, "one");
  ASSERT_EQ(Read(), "one");
  fs::rename(dir_.Path(), moved);
  EXPECT_EQ(Read(), "");
  Plant(moved / "store", "in the moved directory");
  EXPECT_EQ(Read(), "");
  fs::create_directory(dir_.Path());
  Plant(store_, "two");
  EXPECT_EQ(Read(), "two");
  Plant(store_, "three");
  EXPECT_EQ(Read(), "three");
  fs::remove_all(moved);
}

// The watch sees the link, not the file it leads to; a change there, in a
// directory of its own, must still be served.
TEST_F(CachedFileTest, AStoreThatIsALinkIsReadEveryTime) {
  fs::create_directory(dir_ / "real");
  Plant(dir_ / "real" / "file", "one");
  fs::create_symlink(dir_ / "real" / "file", store_);
  ASSERT_EQ(Read(), "one");
  Plant(dir_ / "real" / "fresh", "two");
  fs::rename(dir_ / "real" / "fresh", dir_ / "real" / "file");
  EXPECT_EQ(Read(), "two");
}

// No descriptor is left for the watch, so it cannot be had: then every read
// goes to the file, and even a write through a shared mapping, which no
// watch would report, is served.
TEST_F(CachedFileTest, WithoutAWatchEveryReadGoesToTheFile) {
  Plant(store_, "abcd");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  CachedFile unwatched(dir_.TextOf("store"));
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

  const int fd = ::open(store_.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  void* mapping = ::mmap(nullptr, 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  EXPECT_EQ(AsString(unwatched.Read()), "abcd");
  std::memcpy(mapping, "wxyz", 4);
  EXPECT_EQ(AsString(unwatched.Read()), "wxyz");
  ::munmap(mapping, 4);
  ::close(fd);
}

// A directory that does not exist yet cannot be watched; the file is read
// every time until it can.
TEST(CachedFileLateDirectoryTest, AFileInADirectoryMadeLaterIsFound) {
  ScratchDirectory dir;
  CachedFile cache(ConcatTexts({dir.TextOf("later"), "/store"}));
  EXPECT_TRUE(cache.Read().IsEmpty());
  fs::create_directory(dir / "later");
  EXPECT_TRUE(cache.Read().IsEmpty());
  Plant(dir / "later" / "store", "one");
  EXPECT_EQ(AsString(cache.Read()), "one");
  Plant(dir / "later" / "store", "two");
  EXPECT_EQ(AsString(cache.Read()), "two");
}

}  // namespace
}  // namespace board
