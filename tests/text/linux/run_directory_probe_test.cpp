/*
 * Checks RunDirectory on Linux. It must equal the parent of /proc/self/exe and give the same
 * result on each call. A separately built probe is copied into a fresh temporary directory whose
 * on-disk name the test chooses. It must print that directory in code page 936 bytes, report that
 * entering it worked, and write its store file beside it. RunProbeIn builds the directory, runs
 * the copy through popen, collects stdout and leaves the exit status in status_. Stored reads a
 * file under root_, and Hex formats bytes the way the probe prints them.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "text/run_directory.h"

namespace board {
namespace {

namespace fs = std::filesystem;

TEST(RunDirectoryTest, IsTheDirectoryOfThisExecutable) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(std::string(RunDirectory().View()), exe.parent_path().string());
  EXPECT_EQ(RunDirectory(), RunDirectory());
}

// Runs a copy of the probe from a directory with the given on-disk name.
class RunDirectoryProbeTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = fs::temp_directory_path() / "board-run-XXXXXX";
    // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable
    // std::string; root_ is taken from the filled-in name.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The probe's output lines; exit status in status_.
  std::string RunProbeIn(const std::string& directoryName) {
    const fs::path dir = root_ / directoryName;
    fs::create_directory(dir);
    // copy_file throws when the target exists, so each test runs the probe from one new directory.
    fs::copy_file(BOARD_RUN_DIRECTORY_PROBE, dir / "probe");
    fs::permissions(dir / "probe", fs::perms::owner_all);
    // Single quotes make the shell take the whole path as one word, spaces and non-ASCII bytes
    // included.
    const std::string command = "'" + (dir / "probe").string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    std::array<char, 256> chunk{};
    // fread returns 0 at end of output or on error, which ends the loop; shorter reads are
    // appended as they come.
    for (std::size_t n;
         (n = std::fread(chunk.data(), 1, chunk.size(), pipe));) {
      output.append(chunk.data(), n);
    }
    // pclose gives the wait status, so 0 means the probe exited normally with code 0.
    status_ = ::pclose(pipe);
    return output;
  }
  std::string Stored(const std::string& onDiskName) const {
    std::ifstream in(root_ / onDiskName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Two lowercase digits per byte, high nibble first, matching the probe's %02x; for example, byte
  // 0xB4 gives "b4".
  static std::string Hex(std::string_view bytes) {
    std::string hex;
    for (unsigned char byte : bytes) {
      constexpr std::string_view kDigits = "0123456789abcdef";
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 0xF];
    }
    return hex;
  }

  fs::path root_;
  int status_ = -1;
};

TEST_F(RunDirectoryProbeTest, NonAsciiDirectoryNamesTheStoreBesideIt) {
  // 运行目录, and the store 运行目录存储文本.txt beside it.
  const std::string output =
      RunProbeIn("\xE8\xBF\x90\xE8\xA1\x8C\xE7\x9B\xAE\xE5\xBD\x95");
  // The run directory as the probe should report it: root_, then the directory name in code page
  // 936 bytes.
  const std::string expected =
      root_.string() + "/\xD4\xCB\xD0\xD0\xC4\xBF\xC2\xBC";
  // Three lines: the run directory, 1 for a successful entry, then the current directory's native
  // UTF-8 name, which shows that the probe really moved into the new directory.
  EXPECT_EQ(output,
            Hex(expected) + "\n1\n" +
                Hex(root_.string() +
                    "/\xE8\xBF\x90\xE8\xA1\x8C\xE7\x9B\xAE\xE5\xBD\x95") +
                "\n");
  EXPECT_EQ(status_, 0);
  // The store name is joined straight onto the directory name, so the file lands in root_ beside
  // the directory rather than inside it.
  EXPECT_EQ(Stored("\xE8\xBF\x90\xE8\xA1\x8C\xE7\x9B\xAE\xE5\xBD\x95"
                   "\xE5\xAD\x98\xE5\x82\xA8\xE6\x96\x87\xE6\x9C\xAC.txt"),
            "probe");
}

TEST_F(RunDirectoryProbeTest, DirectoryNameThatIsNotUtf8StillWorks) {
  const std::string output = RunProbeIn("bad\xFF\xC3");
  // Only the last two lines are checked. How the run directory text shows these bytes is left
  // open; entry must succeed and the current directory must be the raw name.
  EXPECT_NE(output.find("\n1\n" + Hex(root_.string() + "/bad\xFF\xC3") + "\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(status_, 0);
  // The store file keeps the invalid bytes as they are, followed by the store name's UTF-8 bytes.
  EXPECT_EQ(Stored("bad\xFF\xC3\xE5\xAD\x98\xE5\x82\xA8\xE6\x96\x87\xE6\x9C\xAC"
                   ".txt"),
            "probe");
}

}  // namespace
}  // namespace board
