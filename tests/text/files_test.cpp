/*
 * Tests ReadWholeFile and WriteWholeFile in a ScratchDirectory. A read gives empty for a missing
 * file, an empty file, an empty path or a directory, and keeps zero bytes. A write replaces the
 * whole file with its pieces joined, empty pieces included. A write with no path, with a missing
 * directory, or with a directory where the target should be must return false and leave the
 * directory as it was.
 */
#include "text/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace board {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using testing::OnDisk;
using testing::Plant;
using testing::ScratchDirectory;

ByteSeq Bytes(std::string_view bytes) { return ByteSeq(bytes); }

// Every name in the directory, sorted.
std::vector<std::string> Names(const ScratchDirectory& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilesTest, ReadGivesEmptyForMissingEmptyOrNoPath) {
  ScratchDirectory dir;
  EXPECT_TRUE(ReadWholeFile(dir.TextOf("missing")).IsEmpty());
  EXPECT_TRUE(ReadWholeFile(Text()).IsEmpty());
  Plant(dir / "empty", "");
  EXPECT_TRUE(ReadWholeFile(dir.TextOf("empty")).IsEmpty());
  // Reading the directory's own path also yields empty.
  EXPECT_TRUE(ReadWholeFile(PathFromNative(dir.Path().native())).IsEmpty());
  // Reading must never create the file it looks for.
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(FilesTest, ReadKeepsZeroBytes) {
  ScratchDirectory dir;
  Plant(dir / "zeros", "A\0B"sv);
  EXPECT_EQ(ReadWholeFile(dir.TextOf("zeros")), Bytes("A\0B"sv));
}

TEST(FilesTest, WriteReplacesTheWholeFile) {
  ScratchDirectory dir;
  const Text store = dir.TextOf("store");
  Plant(dir / "store", "0123456789");
  EXPECT_TRUE(WriteWholeFile(store, {Bytes("abc")}));
  EXPECT_EQ(OnDisk(dir / "store"), "abc");

  EXPECT_TRUE(WriteWholeFile(store, {Bytes("x"), ByteSeq(), Bytes("\0y"sv)}));
  EXPECT_EQ(OnDisk(dir / "store"), "x\0y"sv);
  EXPECT_EQ(ReadWholeFile(store), Bytes("x\0y"sv));

  // A single empty piece cuts the store down to zero bytes.
  EXPECT_TRUE(WriteWholeFile(store, {ByteSeq()}));
  EXPECT_EQ(fs::file_size(dir / "store"), 0u);
}

TEST(FilesTest, WriteWithoutPathOrDirectoryFailsAndTouchesNothing) {
  ScratchDirectory dir;
  EXPECT_FALSE(WriteWholeFile(Text(), {Bytes("a")}));
  EXPECT_FALSE(WriteWholeFile(dir.TextOf("no/such/dir/file"), {Bytes("a")}));
  EXPECT_TRUE(Names(dir).empty());
}

TEST(FilesTest, FailedReplaceKeepsTheTargetAndLeavesNothingBehind) {
  ScratchDirectory dir;
  fs::create_directory(dir / "taken");
  Plant(dir / "taken" / "inside", "kept");
  EXPECT_FALSE(WriteWholeFile(dir.TextOf("taken"), {Bytes("a")}));
  EXPECT_EQ(OnDisk(dir / "taken" / "inside"), "kept");
  // Only the blocking directory remains: no temporary or spare file is left beside it.
  EXPECT_EQ(Names(dir), std::vector<std::string>{"taken"});
}

}  // namespace
}  // namespace board
