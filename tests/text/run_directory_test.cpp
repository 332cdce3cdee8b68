#include "text/run_directory.h"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(DirectoryOfTest, CutsAtTheLastSeparatorThatIsACharacter) {
  EXPECT_EQ(DirectoryOf("/opt/board/app", '/'), Text("/opt/board"));
  EXPECT_EQ(DirectoryOf("/app", '/'), Text());
  EXPECT_EQ(DirectoryOf("app", '/'), Text());
  EXPECT_EQ(DirectoryOf(Text(), '/'), Text());
  EXPECT_EQ(DirectoryOf("a//b", '/'), Text("a/"));
  // B0 2F is one character: its second byte is no separator.
  EXPECT_EQ(DirectoryOf("/x\xB0/app", '/'), Text());
  EXPECT_EQ(DirectoryOf("/d/x\xB0/app", '/'), Text("/d"));
  EXPECT_EQ(DirectoryOf("/d\xB0\xB1/app", '/'), Text("/d\xB0\xB1"));
  EXPECT_EQ(DirectoryOf("/d/\xB0", '/'), Text("/d"));  // a lead byte at the end
}

// Windows paths: the separator is the backslash, which is also the second
// byte of many double-byte characters (here 盶, B1 5C).
TEST(DirectoryOfTest, BackslashInsideADoubleByteCharacterIsNoSeparator) {
  EXPECT_EQ(DirectoryOf("C:\\tools\\app.exe", '\\'), Text("C:\\tools"));
  EXPECT_EQ(DirectoryOf("C:\\app.exe", '\\'), Text("C:"));
  EXPECT_EQ(DirectoryOf("C:\\d\xB1\\\\app.exe", '\\'), Text("C:\\d\xB1\\"));
  EXPECT_EQ(DirectoryOf("C:\\d\\\xB1\\app.exe", '\\'), Text("C:\\d"));
  EXPECT_EQ(DirectoryOf("C:/tools/app.exe", '\\'), Text());
}

}  // namespace
}  // namespace board
