/*
 * Tests the byte-level text functions (replace, find, splice, left and right) on ByteSeq, where
 * positions count from 1 and a miss is -1. One table of replace cases runs through both
 * ReplaceBytes and ReplaceBytesInPieces, so the flat result and the piecewise result must agree.
 * The other tests cover how starts, lengths and counts outside the source are clamped.
 */
#include "message/byte_substitution.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace board {
namespace {

using namespace std::string_literals;

// The "s" literals keep embedded NUL bytes in the std::string passed here, so those bytes are part
// of the test data.
ByteSeq Bytes(const std::string& bytes) { return ByteSeq(bytes); }

struct ReplaceCase {
  std::string source;
  std::string pattern;
  std::string replacement;
  // When start or count is left empty, the search starts at the beginning and every occurrence is
  // replaced, as the rows with {} show.
  std::optional<int> start;
  std::optional<int> count;
  std::string expected;
};

// Lets gtest name a failing case by its source, pattern and replacement.
void PrintTo(const ReplaceCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.source) << " / "
      << ::testing::PrintToString(c.pattern) << " -> "
      << ::testing::PrintToString(c.replacement);
}

class ReplaceBytesTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceBytesTest, GivesExpectedBytes) {
  const ReplaceCase& c = GetParam();
  const ByteSeq source = Bytes(c.source);
  const ByteSeq result = ReplaceBytes(source, Bytes(c.pattern),
                                      Bytes(c.replacement), c.start, c.count);
  EXPECT_EQ(std::string(result.View()), c.expected);
  // ReplaceBytes has to build a new sequence and leave its input as it was.
  EXPECT_EQ(std::string(source.View()), c.source) << "source was changed";
}

// The pieces stand for the same bytes, and every piece that is the
// replacement is the caller's buffer itself, not a copy of it.
TEST_P(ReplaceBytesTest, PiecesJoinToTheSameBytesAndShareTheReplacement) {
  const ReplaceCase& c = GetParam();
  ByteSeq replacement = Bytes(c.replacement);
  replacement.Share();
  const BytePieces pieces = ReplaceBytesInPieces(
      Bytes(c.source), Bytes(c.pattern), replacement, c.start, c.count);
  EXPECT_EQ(std::string(pieces.Join().View()), c.expected);
  // The pieces' total size has to equal the expected length, so no piece is counted twice or left
  // out.
  EXPECT_EQ(pieces.Size(), c.expected.size());
  for (const ByteSeq& piece : pieces.Pieces()) {
    // An empty replacement adds no empty piece: "aXbXcX" with "" and count 2 gives only the pieces
    // of "abcX".
    EXPECT_FALSE(piece.IsEmpty());
    if (piece == replacement) {
      EXPECT_EQ(piece.Data(), replacement.Data());
    }
  }
}

// Start 3 in "aXbXcX" begins at 'b', so only the X's at 4 and 6 change. A start of -7 counts as 1,
// and 99 lies past the end, so nothing changes. Count 0 or -1 replaces nothing, and 9, more than
// the two occurrences, replaces both.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceBytesTest,
    ::testing::Values(
        // Later positions move by the growth of earlier replacements.
        ReplaceCase{"aXbXc", "X", "YY", {}, {}, "aYYbYYc"},
        ReplaceCase{"aYYbYYc", "YY", "X", {}, {}, "aXbXc"},
        // Occurrences do not overlap.
        ReplaceCase{"aXXXb", "XX", "-", {}, {}, "a-Xb"},
        ReplaceCase{"aXbXcX", "X", "", {}, 2, "abcX"},
        ReplaceCase{"aXbXcX", "X", "_", 3, {}, "aXb_c_"},
        ReplaceCase{"aXbXcX", "X", "_", -7, {}, "a_b_c_"},
        ReplaceCase{"aXbXcX", "X", "_", 99, {}, "aXbXcX"},
        ReplaceCase{"aXbX", "X", "_", {}, 0, "aXbX"},
        ReplaceCase{"aXbX", "X", "_", {}, -1, "aXbX"},
        ReplaceCase{"aXbX", "X", "_", {}, 9, "a_b_"},
        ReplaceCase{"abc", "X", "_", {}, {}, "abc"},
        // An empty pattern or source empties the result.
        ReplaceCase{"abc", "", "_", {}, {}, ""},
        ReplaceCase{"", "X", "_", {}, {}, ""},
        // The replacement is inserted verbatim, never searched again.
        ReplaceCase{"aXb", "X", "XX", {}, {}, "aXXb"},
        ReplaceCase{"aXb", "X", "\0\0"s, {}, {}, "a\0\0b"s},
        ReplaceCase{"\0X\0"s, "X", "Y", {}, {}, "\0Y\0"s},
        ReplaceCase{"X", "X", "", {}, {}, ""},
        ReplaceCase{"ab", "abc", "_", {}, {}, "ab"},
        // The response template with an empty body keeps its final CR LF.
        ReplaceCase{"Content-Length: 0\r\n\r\n[data]\r\n",
                    "[data]",
                    "",
                    {},
                    {},
                    "Content-Length: 0\r\n\r\n\r\n"}));

TEST(FindAllBytesTest, FillsNonOverlappingPositionsAfresh) {
  std::vector<int> positions = {42};
  // In "XXXXX" the matches are at 1 and 3, not 2 or 4, and the stale 42 is cleared. Searching
  // "aXbX" from 3 finds only the X at 4, and an empty pattern finds nothing and leaves the vector
  // empty.
  EXPECT_EQ(FindAllBytes(Bytes("XXXXX"), Bytes("XX"), positions), 2);
  EXPECT_EQ(positions, (std::vector<int>{1, 3}));
  EXPECT_EQ(FindAllBytes(Bytes("aXbX"), Bytes("X"), positions, 3), 1);
  EXPECT_EQ(positions, (std::vector<int>{4}));
  EXPECT_EQ(FindAllBytes(Bytes("ab"), Bytes(""), positions), 0);
  EXPECT_TRUE(positions.empty());
}

TEST(FindBytesTest, HandlesStartsOutsideTheSource) {
  const ByteSeq source = Bytes("abcabc");
  EXPECT_EQ(FindBytes(source, Bytes("c"), 1), 3);
  // Start 4 finds the c at 6, and start 7, one past the 6-byte source, finds nothing.
  EXPECT_EQ(FindBytes(source, Bytes("c"), 4), 6);
  EXPECT_EQ(FindBytes(source, Bytes("c"), 7), -1);
  EXPECT_EQ(FindBytes(source, Bytes("c"), INT_MAX), -1);
  // INT_MIN counts as 1, so the first a is found.
  EXPECT_EQ(FindBytes(source, Bytes("a"), INT_MIN), 1);
  // A pattern longer than the source is never found.
  EXPECT_EQ(FindBytes(source, Bytes("abcabcd"), 1), -1);
  EXPECT_EQ(FindBytes(Bytes(""), Bytes("a"), 1), -1);
  // No regard to letter case or double-byte characters.
  EXPECT_EQ(FindBytes(Bytes("A\xB0"
                            "AB"),
                      Bytes("AB"), 1),
            3);
  EXPECT_EQ(FindBytes(Bytes("ab"), Bytes("A"), 1), -1);
}

// SpliceBytes(source, position, length, insert): position 2 and length 2 replace "bc" with X. A
// length that reaches past the end is cut at the end, INT_MAX included. A position past the 5-byte
// source, or a length of 0, changes nothing and inserts nothing.
TEST(SpliceBytesTest, ClampsPositionAndLength) {
  const ByteSeq abc = Bytes("abcde");
  const ByteSeq x = Bytes("X");
  EXPECT_EQ(SpliceBytes(abc, 2, 2, x).View(), "aXde");
  EXPECT_EQ(SpliceBytes(abc, 0, 1, x).View(), "Xbcde");
  EXPECT_EQ(SpliceBytes(abc, 4, 99, x).View(), "abcX");
  EXPECT_EQ(SpliceBytes(abc, 4, INT_MAX, x).View(), "abcX");
  EXPECT_EQ(SpliceBytes(abc, 6, 1, x).View(), "abcde");
  EXPECT_EQ(SpliceBytes(abc, 2, 0, x).View(), "abcde");
  EXPECT_TRUE(SpliceBytes(Bytes(""), 1, 1, x).IsEmpty());
}

// A count past the size gives all three bytes, a count of 0 or less gives nothing, and the NUL
// counts as a byte like any other.
TEST(BytesLeftRightTest, ClampTheCount) {
  const ByteSeq abc = Bytes("a\0c"s);
  EXPECT_EQ(BytesLeft(abc, 2).View(), "a\0"s);
  EXPECT_EQ(BytesRight(abc, 2).View(), "\0c"s);
  EXPECT_EQ(BytesLeft(abc, 9).View(), "a\0c"s);
  EXPECT_EQ(BytesRight(abc, 9).View(), "a\0c"s);
  EXPECT_TRUE(BytesLeft(abc, 0).IsEmpty());
  EXPECT_TRUE(BytesRight(abc, -1).IsEmpty());
  EXPECT_TRUE(BytesLeft(Bytes(""), 3).IsEmpty());
}

}  // namespace
}  // namespace board
