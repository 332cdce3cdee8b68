#include "text/whole_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/scratch_directory.h"
#include "tests/text/linux/child_process.h"
#include "text/linux/spare_file.h"

namespace board {
namespace {

namespace fs = std::filesystem;
using testing::InChildProcess;
using testing::OnDisk;
using testing::Plant;
using testing::ScratchDirectory;

// One writer for a file named "store", kept across writes as the message
// store keeps it. A write swaps the target with the spare once there is a
// target; the first write into an empty directory leaves no spare.
class WholeFileWriterTest : public ::testing::Test {
 protected:
  bool Write(std::string_view content) {
    const ByteSeq bytes(content);
    return writer_.Write({&bytes, 1});
  }
  bool SameFile(const char* a, const char* b) const {
    return fs::equivalent(dir_ / a, dir_ / b);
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

// The spare keeps nothing of the message it held: a short one is overwritten
// with zero bytes in place, one beyond the limit is cut off.
TEST_F(WholeFileWriterTest, EachWriteLeavesTheMessageAndASpareWithoutTheOld) {
  const std::string longer(SpareFile::kOverwriteLimit + 1, 'L');
  const std::string longest(SpareFile::kOverwriteLimit, 'M');
  Plant(store_, "the message before");
  std::string before = "the message before";
  for (const std::string& message :
       {std::string("first message"), std::string("2nd"), std::string(), longer,
        std::string("after a long one"), longest, std::string("x")}) {
    ASSERT_TRUE(Write(message));
    EXPECT_EQ(OnDisk(store_), message);
    const std::string wiped = before.size() > SpareFile::kOverwriteLimit
                                  ? std::string()
                                  : std::string(before.size(), '\0');
    EXPECT_EQ(OnDisk(spare_), wiped) << "after writing " << message.size();
    EXPECT_EQ(Names(), (std::vector<std::string>{".store.spare", "store"}));
    before = message;
  }
}

TEST_F(WholeFileWriterTest, PartsAreWrittenInOrderAcrossManyVectors) {
  std::vector<ByteSeq> parts;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    const std::string part =
        i % 3 ? std::string(i * 100, char('a' + i % 26)) : std::string();
    parts.emplace_back(part);
    expected += part;
  }
  ASSERT_TRUE(writer_.Write(parts));
  EXPECT_EQ(OnDisk(store_), expected);
}

// What others may do to the spare between two writes; each leaves an open
// descriptor to close after the second write, or -1.
struct Tampering {
  const char* name;
  std::function<int(const fs::path& dir)> tamper;
  // What the spare holds after the second write; nothing when the spare name
  // names no regular file.
  std::optional<std::string_view> spare_after;
};

int Replace(const fs::path& dir) {
  Plant(dir / "foreign", "a foreign file");
  fs::rename(dir / "foreign", dir / ".store.spare");
  return -1;
}

int LinkElsewhere(const fs::path& dir) {
  fs::create_hard_link(dir / ".store.spare", dir / "linked");
  return -1;
}

int Delete(const fs::path& dir) {
  fs::remove(dir / ".store.spare");
  return -1;
}

int ReplaceWithALockedFile(const fs::path& dir) {
  Plant(dir / "locked", "held by another");
  const int fd = ::open((dir / "locked").c_str(), O_RDONLY);
  if (fd >= 0) ::flock(fd, LOCK_EX);
  fs::rename(dir / "locked", dir / ".store.spare");
  return fd;
}

int FillWithJunk(const fs::path& dir) {
  Plant(dir / ".store.spare", "junk longer than any message here");
  return -1;
}

int ReplaceWithALink(const fs::path& dir) {
  Plant(dir / "pointed", "pointed to");
  fs::remove(dir / ".store.spare");
  fs::create_symlink(dir / "pointed", dir / ".store.spare");
  return -1;
}

// "one", the message before "two", wiped from the spare; "zero", the one
// before "one", wiped from a spare that the writer had to let go.
constexpr std::string_view kOneWiped("\0\0\0", 3);
constexpr std::string_view kZeroWiped("\0\0\0\0", 4);

const Tampering kTamperings[] = {
    {"replaced", Replace, kOneWiped},
    {"hard_linked", LinkElsewhere, kZeroWiped},
    {"deleted", Delete, kOneWiped},
    {"replaced_with_a_locked_file", ReplaceWithALockedFile, "held by another"},
    {"filled_with_junk", FillWithJunk, kOneWiped},
    {"replaced_with_a_link", ReplaceWithALink, std::nullopt},
};

class TamperedSpareTest : public WholeFileWriterTest,
                          public ::testing::WithParamInterface<Tampering> {};

TEST_P(TamperedSpareTest, NextWriteStillReplacesOnlyTheTarget) {
  Plant(store_, "zero");
  ASSERT_TRUE(Write("one"));
  ASSERT_EQ(OnDisk(spare_), std::string(4, '\0'));  // "zero", wiped
  const int held = GetParam().tamper(dir_.Path());
  EXPECT_TRUE(Write("two"));
  if (held >= 0) ::close(held);

  EXPECT_EQ(OnDisk(store_), "two");
  if (GetParam().spare_after.has_value()) {
    EXPECT_EQ(OnDisk(spare_), *GetParam().spare_after);
  }
  if (fs::exists(dir_ / "linked")) {
    // The spare it was linked to before it was let go: "zero", wiped.
    EXPECT_EQ(OnDisk(dir_ / "linked"), std::string(4, '\0'));
    EXPECT_FALSE(SameFile("linked", "store"));
  }
  if (fs::exists(dir_ / "pointed")) {
    EXPECT_EQ(OnDisk(dir_ / "pointed"), "pointed to");
  }
  for (const std::string& name : Names()) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
  EXPECT_TRUE(Write("three"));
  EXPECT_EQ(OnDisk(store_), "three");
}

INSTANTIATE_TEST_SUITE_P(Table, TamperedSpareTest,
                         ::testing::ValuesIn(kTamperings),
                         [](const ::testing::TestParamInfo<Tampering>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(WholeFileWriterTest, HeldSpareDoesNotOverrideAnotherOpener) {
  ASSERT_TRUE(Write("one"));
  const int reader = ::open(store_.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(::flock(reader, LOCK_SH), 0);
  EXPECT_FALSE(Write("two"));
  EXPECT_EQ(OnDisk(store_), "one");
  ::close(reader);
  EXPECT_TRUE(Write("three"));
  EXPECT_EQ(OnDisk(store_), "three");
}

// The held spare is shared with a child that runs out of room halfway: the
// target keeps the old message, the cut one is not left in the spare, and the
// parent's next write finds a spare again.
TEST_F(WholeFileWriterTest, FailedWriteThroughAHeldSpareKeepsTheOldMessage) {
  ASSERT_TRUE(Write("old message"));
  ASSERT_TRUE(Write("old message"));
  EXPECT_TRUE(InChildProcess([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return Write("a new message") ? 1 : 0;
  }));
  EXPECT_EQ(OnDisk(store_), "old message");
  EXPECT_EQ(Names(), std::vector<std::string>{"store"});
  EXPECT_TRUE(Write("third"));
  EXPECT_EQ(OnDisk(store_), "third");
}

// A writer killed at any moment, with its spare held from one write to the
// next, leaves the old or the new message, never a part of one.
TEST_F(WholeFileWriterTest, KilledWriterLeavesAWholeMessage) {
  const std::string first(1 << 16, 'a');
  const std::string second((1 << 16) + 123, 'b');
  ASSERT_TRUE(Write(first));
  for (int round = 0; round < 20; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WholeFileWriter writer(dir_.TextOf("store"));
      const ByteSeq messages[] = {ByteSeq(first), ByteSeq(second)};
      for (int i = 0;; ++i) writer.Write({&messages[i % 2], 1});
    }
    ::usleep(static_cast<useconds_t>(1000 + 700 * round));
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string stored = OnDisk(store_);
    ASSERT_TRUE(stored == first || stored == second) << "round " << round;
  }
}

}  // namespace
}  // namespace board
