// The Windows suites run once with the ANSI code page of a Chinese Windows and
// once with that of an English one (tests/CMakeLists.txt); this makes sure
// that Wine gave each run the code page it asked for, so that the other tests
// really ran under both.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace board {
namespace {

TEST(AnsiCodePageTest, IsTheOneThisRunAskedFor) {
  const char* asked = std::getenv("BOARD_ANSI_CODE_PAGE");
  if (asked == nullptr) GTEST_SKIP() << "started outside CTest";
  EXPECT_EQ(std::to_string(::GetACP()), asked);
}

}  // namespace
}  // namespace board
