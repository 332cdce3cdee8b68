/*
 * Tests ByteSeq's copy-on-write sharing: after Share, a copy points at the same bytes, and any
 * changing call made on either side detaches only that side. A parameterized test runs each change
 * from the table through every pairing of shared or unshared with copy or original changed. Two
 * plain tests check that Share keeps the buffer in place and that the empty value still has a
 * non-null pointer and is unshared.
 */
#include "text/byte_seq.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace board {
namespace {

using namespace std::string_view_literals;

struct ChangeCase {
  const char* name;
  std::function<void(ByteSeq&)> change;
  std::string_view changed;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ByteSeqSharing : public ::testing::TestWithParam<ChangeCase> {};

// A copy of a shared ByteSeq costs no bytes until one side changes; then only
// that side sees the change, whichever side it is. Unshared, a copy is a copy.
TEST_P(ByteSeqSharing, AChangeReachesOnlyTheSideThatMadeIt) {
  // The embedded zero checks that bytes past a NUL survive copying and detaching.
  const std::string_view original = "ab\0cd"sv;
  for (const bool share : {true, false}) {
    for (const bool changeTheCopy : {true, false}) {
      ByteSeq first(original);
      if (share) first.Share();
      ByteSeq second = first;
      // Equal Data pointers mark sharing; without Share, copy construction must already hold bytes
      // of its own.
      ASSERT_EQ(first.Data() == second.Data(), share);
      ByteSeq& changed = changeTheCopy ? second : first;
      const ByteSeq& kept = changeTheCopy ? first : second;
      GetParam().change(changed);
      EXPECT_EQ(kept.View(), original);
      EXPECT_EQ(changed.View(), GetParam().changed);
      EXPECT_FALSE(changed.IsShared());
    }
  }
}

TEST(ByteSeq, SharingMovesTheBytesWithoutACopy) {
  ByteSeq bytes(std::string(4096, 'x'));
  const unsigned char* before = bytes.Data();
  bytes.Share();
  EXPECT_TRUE(bytes.IsShared());
  // Share must not reallocate: the 4096-byte buffer keeps its address.
  EXPECT_EQ(bytes.Data(), before);
  EXPECT_EQ(bytes.View(), std::string(4096, 'x'));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ByteSeqSharing,
    ::testing::Values(
        ChangeCase{"Append", [](ByteSeq& b) { b.Append("!"sv); }, "ab\0cd!"sv},
        ChangeCase{"MutableData", [](ByteSeq& b) { b.MutableData()[0] = 'x'; },
                   "xb\0cd"sv},
        ChangeCase{"Resize", [](ByteSeq& b) { b.Resize(2); }, "ab"sv},
        ChangeCase{"Clear", [](ByteSeq& b) { b.Clear(); }, ""sv},
        ChangeCase{"Assign", [](ByteSeq& b) { b = ByteSeq("z"sv); }, "z"sv}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteSeq, TheEmptyOneHasData) {
  const ByteSeq empty;
  EXPECT_NE(empty.Data(), nullptr);
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(empty, ByteSeq(""sv));
  EXPECT_FALSE(empty.IsShared());
}

}  // namespace
}  // namespace board
